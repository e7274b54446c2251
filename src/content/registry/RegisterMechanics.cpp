// The cube mechanics: rotators, their beams and the turn probe.
#include "content/ComponentRegistry.h"
#include "mechanics/rotator/Beam.h"
#include "mechanics/rotator/RotationTester.h"
#include "mechanics/rotator/RotationTesterSide.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/rotator/RotatorBeam.h"

namespace content {

void RegisterMechanicsComponents(ComponentRegistry& registry) {
  registry.Register<Rotator>("Rotator")
      .Field("rotateTrans", &Rotator::rotateTrans)
      .Field("extraSlow", &Rotator::extraSlow)
      .Field("is180", &Rotator::is180);
  registry.Register<RotatorBeam>("RotatorBeam");
  registry.Register<Beam>("Beam");
  registry.Register<RotationTester>("RotationTester");
  registry.Register<RotationTesterSide>("RotationTesterSide");
}

}  // namespace content

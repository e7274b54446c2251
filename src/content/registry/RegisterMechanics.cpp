// The cube mechanics: rotators, their beams and the turn probe; inner cubes and their openers;
// shape animators and their markers; mover buttons; tumbling cubes and their control buttons;
// portals.
#include "content/ComponentRegistry.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/mover/MoverButton.h"
#include "mechanics/portal/Guzik_Portal.h"
#include "mechanics/portal/PortalWorldMark.h"
#include "mechanics/rotator/Beam.h"
#include "mechanics/rotator/RotationTester.h"
#include "mechanics/rotator/RotationTesterSide.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/rotator/RotatorBeam.h"
#include "mechanics/shapeanimator/ShapeAnimator.h"
#include "mechanics/shapeanimator/ShapeAnimatorFinishPosition.h"
#include "mechanics/shapeanimator/ShapeAnimatorPivot.h"
#include "mechanics/shapeanimator/ShapeAnimatorStartPosition.h"
#include "mechanics/tumbling/Guzik_BoxControl.h"
#include "mechanics/tumbling/Guzik_BoxDirection.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/render/Camera.h"

namespace content {

// Declared only in RegisterAll.cpp, so its signature has to match the declaration there. The type
// aliases further down are local to this function and keep the enumeration tables short.
void RegisterMechanicsComponents(ComponentRegistry& registry) {
  // Three values can be set on the rotator itself. The beam and tester types after it are
  // registered without fields, so a level file can place them but has no key to tune them.
  registry.Register<Rotator>("Rotator")
      .Field("rotateTrans", &Rotator::rotateTrans)
      .Field("extraSlow", &Rotator::extraSlow)
      .Field("is180", &Rotator::is180);
  registry.Register<RotatorBeam>("RotatorBeam");
  // Beam and RotatorBeam are two distinct types with similar names; a file has to use the exact
  // string of the one it means.
  registry.Register<Beam>("Beam");
  registry.Register<RotationTester>("RotationTester");
  registry.Register<RotationTesterSide>("RotationTesterSide");

  // Visible and hidden positions exist twice, once plain and once with the local prefix. All four
  // are independent keys, and setting positionWhenHidden does not fill localPositionWhenHidden.
  // The same goes for isOpened and isInitVisible: registration accepts any combination of the two,
  // so keeping them consistent is up to the level data.
  registry.Register<InnerCube>("InnerCube")
      .Field("moveDelay", &InnerCube::moveDelay)
      .Field("hideDelay", &InnerCube::hideDelay)
      .Field("moveUnits", &InnerCube::moveUnits)
      .Field("inceptionLevel", &InnerCube::inceptionLevel)
      .Field("hiddenScale", &InnerCube::hiddenScale)
      .Field("isOpened", &InnerCube::isOpened)
      .Field("isInitVisible", &InnerCube::isInitVisible)
      .Field("positionWhenVisible", &InnerCube::positionWhenVisible)
      .Field("positionWhenHidden", &InnerCube::positionWhenHidden)
      .Field("localPositionWhenVisible", &InnerCube::localPositionWhenVisible)
      .Field("localPositionWhenHidden", &InnerCube::localPositionWhenHidden)
      .Field("detachAfterStartLevel", &InnerCube::detachAfterStartLevel)
      .Field("parentToDetachTo", &InnerCube::parentToDetachTo);
  // The keys "innerCubes" and "shapeAnimators" are plural and "entangledButton" is singular; each
  // is matched to the member of the same name.
  registry.Register<GuzikInnerCubePress>("GuzikInnerCubePress")
      .Field("innerCubes", &GuzikInnerCubePress::innerCubes)
      .Field("entangledButton", &GuzikInnerCubePress::entangledButton)
      .Field("shapeAnimators", &GuzikInnerCubePress::shapeAnimators);

  using Kind = ShapeAnimator::EAnimationType;
  using Axis = ShapeAnimator::ERotationAxis;
  // moveLoopEase gets no table here, so its names have to come from one registered for its type,
  // as RegisterEngineComponents does for engine::Ease. The two enumeration fields carry their own:
  // "MOVE_LOOP" gives Kind::MOVE_LOOP and "X" gives Axis::X. This Axis is ShapeAnimator's own
  // type, not the LevelAnimator one used by the animation components, so the two tables cannot be
  // shared even though their letters agree.
  registry.Register<ShapeAnimator>("ShapeAnimator")
      .Field("moveLoopEase", &ShapeAnimator::moveLoopEase)
      .Field("animationType", &ShapeAnimator::animationType,
             {{"MOVE", Kind::MOVE}, {"MOVE_LOOP", Kind::MOVE_LOOP}, {"ROTATE", Kind::ROTATE}, {"ROTATE_LOOP", Kind::ROTATE_LOOP}})
      .Field("rotationAxis", &ShapeAnimator::rotationAxis, {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}})
      .Field("rotationAngle", &ShapeAnimator::rotationAngle)
      .Field("loopTime", &ShapeAnimator::loopTime)
      .Field("isReverse", &ShapeAnimator::isReverse)
      .Field("reverseDirection", &ShapeAnimator::reverseDirection);
  // The start, finish and pivot types have no keys of their own, so a level file adds them by name
  // only.
  registry.Register<ShapeAnimatorStartPosition>("ShapeAnimatorStartPosition");
  registry.Register<ShapeAnimatorFinishPosition>("ShapeAnimatorFinishPosition");
  registry.Register<ShapeAnimatorPivot>("ShapeAnimatorPivot");
  registry.Register<MoverButton>("MoverButton")
      .Field("moveStep", &MoverButton::moveStep)
      .Field("activeMovePosition", &MoverButton::activeMovePosition);
  registry.Register<TumblingCube>("TumblingCube").Field("whereAreWe", &TumblingCube::whereAreWe);
  registry.Register<Guzik_BoxControl>("Guzik_BoxControl");
  registry.Register<Guzik_BoxDirection>("Guzik_BoxDirection").Field("left", &Guzik_BoxDirection::left);
  // Both cameras are separate keys, and nothing here requires a file that gives cam1 to give cam2
  // as well.
  registry.Register<Guzik_Portal>("Guzik_Portal")
      .Field("portalType", &Guzik_Portal::portalType)
      .Field("cam1", &Guzik_Portal::cam1)
      .Field("cam2", &Guzik_Portal::cam2);
  registry.Register<PortalWorldMark>("PortalWorldMark");
}

}  // namespace content

// Touch picking, the button and its touch block, cameras and assemblies.
#include "content/registry/RegisterAll.h"
#include "input/Guzik.h"
#include "input/GuzikTouchBlock.h"
#include "input/KeyboardFocus.h"
#include "input/TouchDetector.h"
#include "input/TouchManager.h"
#include "level/AutoRotatePar.h"
#include "level/CameraRatioScript.h"
#include "level/Camera_Manager.h"
#include "level/ParScript.h"
#include "level/SimpleRotator.h"

namespace content {

// Unlike most of the subsystem functions, this one is declared in RegisterAll.h, so code outside
// RegisterAll.cpp can call it to register the input types alone.
void RegisterInputComponents(ComponentRegistry& registry) {
  // guzikType is given no name table here; RegisterCoreEnums supplies the one for EGuzikType.
  registry.Register<Guzik>("Guzik")
      .Field("guzikType", &Guzik::guzikType)
      .Field("pressed", &Guzik::pressed)
      .Field("localUp", &Guzik::localUp);
  registry.Register<GuzikTouchBlock>("GuzikTouchBlock");
  registry.Register<TouchDetector>("TouchDetector").Field("originalScale", &TouchDetector::originalScale);
  registry.Register<TouchManager>("TouchManager");
  registry.Register<KeyboardFocus>("KeyboardFocus").Field("ring", &KeyboardFocus::ring);
  // The three keys are separate fields, not a list, so a fourth would need both a member and a
  // line here.
  registry.Register<Camera_Manager>("Camera_Manager")
      .Field("par1", &Camera_Manager::par1)
      .Field("par2", &Camera_Manager::par2)
      .Field("par3", &Camera_Manager::par3);
  registry.Register<CameraRatioScript>("CameraRatioScript");
  registry.Register<ParScript>("ParScript");
  using Animation = AutoRotatePar::EAnimationType;
  // These names hold for this field only. ShapeAnimator has its own enumeration that spells the
  // similar kind "ROTATE", so "ROTATION" cannot be carried over to it.
  registry.Register<AutoRotatePar>("AutoRotatePar")
      .Field("animationType", &AutoRotatePar::animationType,
             {{"ROTATION", Animation::ROTATION}, {"MOVE", Animation::MOVE}})
      .Field("reverseAnimation", &AutoRotatePar::reverseAnimation)
      .Field("startDelay", &AutoRotatePar::startDelay);
  registry.Register<SimpleRotator>("SimpleRotator").Field("speed", &SimpleRotator::speed);
}

}  // namespace content

#include "features/blackwhite/BlackAndWhiteSwitch.h"

#include "features/blackwhite/BoxScript.h"
#include "input/PickReport.h"
#include "input/TouchDetector.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr const char* kTouchDetectorTemplate = "Prefabs/TouchDetector";
constexpr engine::Vector3 kTouchDetectorScale{1.25f, 0.5f, 1.25f};
constexpr float kShowSeconds = 0.1f;
constexpr const char* kRefusedHidden = "hidden in its inner cube";
constexpr const char* kRefusedLevelComplete = "level complete";
constexpr const char* kRefusedTurning = "turning";

}  // namespace

void BlackAndWhiteSwitch::Awake() {
  engine::Transform& t = transform();
  originalScale = t.localScale();
  // The detector registers itself through SetTouchDetector while it is made.
  if (engine::GameObject* detector = engine().resources().Instantiate(kTouchDetectorTemplate, &t, t.position(), t.rotation()))
    detector->transform().SetLocalScale(kTouchDetectorScale);
  boxes = engine().FindObjectsOfType<BoxScript>();
}

void BlackAndWhiteSwitch::OnClick() { OnMouseDownX(); }

engine::Transform& BlackAndWhiteSwitch::GetTransform() { return transform(); }

void BlackAndWhiteSwitch::SetTouchDetector(TouchDetector* touchDetectorIn) {
  touchDetector = engine::HandleOf(touchDetectorIn);
}

bool BlackAndWhiteSwitch::IsInSight() { return !isHiddenInInnerCube; }

void BlackAndWhiteSwitch::DeactivateInInnerCube() {
  isHiddenInInnerCube = true;
  transform().SetLocalScale(engine::Vector3::Zero());
}

void BlackAndWhiteSwitch::ActivateInInnerCube() {
  isHiddenInInnerCube = false;
  engine().tweens().ScaleLocal(transform(), originalScale, kShowSeconds);
}

void BlackAndWhiteSwitch::OnMouseDownX() {
  // 1. Refused taps, each with its reason for the pick trace.
  auto refuse = [this](const char* reason) { PickReport::Refuse(gameObject(), reason); };
  FloatingAnimation* floating = FloatingAnimation::Get();
  SolutionManager* solution = SolutionManager::Get();
  if (floating && floating->isAnimating) return refuse(PickReport::kLevelMoving);
  if (isHiddenInInnerCube) return refuse(kRefusedHidden);
  if (solution && solution->IsLevelComplete()) return refuse(kRefusedLevelComplete);
  if (block) return refuse(kRefusedTurning);

  // 2. Half a turn about the switch's own up axis.
  block = true;
  engine::Transform& t = transform();
  const engine::Quaternion turned = t.localRotation() * engine::Quaternion::Euler(0, 180, 0);
  engine::Handle<BlackAndWhiteSwitch> self = engine::HandleOf(this);
  engine().tweens().RotateLocal(t, turned, kTurnSeconds).SetLink(gameObject()).OnComplete([self] {
    if (BlackAndWhiteSwitch* s = self.get()) s->UnBlock();
  });

  // 3. Every box to the other colour.
  for (BoxScript* box : boxes) box->SwitchBlackAndWhite();

  // 4. The asked colour of the rules that follow the switch (arrow, shape, order; each flips
  // only its own value, so the order they are told in changes nothing).
  if (solution) solution->SwitchBlackAndWhiteOfFeatures();
}

#include "level/AutoRotatePar.h"

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

void AutoRotatePar::Start() {
  if (reverseAnimation) direction = -direction;
  After(startDelay, [this] { Loop(); });
}

void AutoRotatePar::Loop() {
  if (animationType != EAnimationType::ROTATION) return;
  // Each step turns 5 degrees from the node's current local rotation, linearly over 0.1 s. The
  // steps are the rounds of one endless sequence rather than a chain of separate tweens, so the
  // loop counts as endless (a settled level may keep turning); the call-back at the end of each
  // round makes the next step start from where the node then stands.
  engine::Transform& t = transform();
  stepStart_ = t.localRotation();
  stepFraction_ = 0;
  engine::TweenManager& tweens = engine().tweens();
  engine::Tween step = tweens
                           .To([this] { return stepFraction_; },
                               [this, &t](float f) {
                                 stepFraction_ = f;
                                 t.SetLocalRotation(stepStart_ * engine::Quaternion::AngleAxis(
                                                                     f * kStepDegrees * static_cast<float>(direction),
                                                                     engine::Vector3::Up()));
                               },
                               1.0f, kStepSeconds)
                           .SetEase(engine::Ease::Linear);
  engine::Sequence loop = tweens.Sequence(gameObject());
  loop.Append(step).AppendCallback([this, &t] {
    stepStart_ = t.localRotation();
    stepFraction_ = 0;
  });
  loop.SetLoops(-1);
}

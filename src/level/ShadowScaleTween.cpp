#include "level/ShadowScaleTween.h"

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr float kHiddenScale = 0.01f;
constexpr float kGrowSeconds = 3;
constexpr float kBreatheSeconds = 5;
constexpr float kBreatheDepth = 0.1f;
constexpr float kShrinkSeconds = 2.5f;

}  // namespace

void ShadowScaleTween::Start() {
  myscale = transform().localScale();
  transform().SetLocalScale({kHiddenScale, kHiddenScale, kHiddenScale});
}

void ShadowScaleTween::ScaleIn() {
  engine().tweens().ScaleLocal(transform(), myscale, kGrowSeconds).OnComplete([this] { Breathe(); });
}

void ShadowScaleTween::Breathe() {
  // Two level animators each grow the shadow; one breathing loop is enough.
  breathe_.Kill();
  engine::TweenManager& tweens = engine().tweens();
  engine::Vector3 small = myscale - engine::Vector3(kBreatheDepth, kBreatheDepth, kBreatheDepth);
  breathe_ = tweens.Sequence(gameObject());
  breathe_.Append(tweens.ScaleLocal(transform(), small, kBreatheSeconds))
      .Append(tweens.ScaleLocal(transform(), myscale, kBreatheSeconds))
      .SetLoops(-1);
}

void ShadowScaleTween::EndAnimation() {
  // The breathing would go on under the shrink and on the hidden object.
  breathe_.Kill();
  engine().tweens()
      .ScaleLocal(transform(), {kHiddenScale, kHiddenScale, kHiddenScale}, kShrinkSeconds)
      .OnComplete([this] { gameObject().SetActive(false); });
}

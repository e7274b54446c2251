/*
 * Squeezes the pad along X and Z and then releases it, as two pairs of tweens run one after the
 * other; its height stays untouched.
 */
#include "features/connection/ConnectionLinePodkladka.h"

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

void ConnectionLinePodkladka::Start() { originalLocalPositionY = transform().localPosition().y; }

void ConnectionLinePodkladka::PushInOut() {
  engine::TweenManager& tweens = engine().tweens();
  tweens.ScaleLocalX(transform(), kSqueezedScale, kSqueezeSeconds);
  // Both axes take equally long, so one callback is enough to start the way back.
  tweens.ScaleLocalZ(transform(), kSqueezedScale, kSqueezeSeconds).OnComplete([this] { PushOut(); });
}

void ConnectionLinePodkladka::PushOut() {
  engine::TweenManager& tweens = engine().tweens();
  tweens.ScaleLocalX(transform(), 1, kSqueezeSeconds);
  tweens.ScaleLocalZ(transform(), 1, kSqueezeSeconds);
}

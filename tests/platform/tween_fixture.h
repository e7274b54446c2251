// Shared by the tween tests: an engine, objects, and frames of exactly 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace tweentest {

inline constexpr float kDt = 1.0f / 60;

// The same rotation to float precision (Quaternion::Angle loses ~0.04 degrees to acos near 1).
inline bool SameRotation(engine::Quaternion a, engine::Quaternion b) {
  return std::fabs(engine::Quaternion::Dot(a, b)) > 1 - 1e-6f;
}

// Runs a function in its object's per-frame step (step 4, before the tween step).
struct OnUpdate : engine::Component {
  std::function<void()> fn;
  void Update() override {
    if (fn) fn();
  }
};

class TweenTest : public ::testing::Test {
 protected:
  engine::GameObject& Make(const char* name = "node") { return e.activeScene().CreateObject(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kDt);
  }
  int frame() const { return static_cast<int>(const_cast<engine::Engine&>(e).time().frameCount()); }
  engine::TweenManager& tweens() { return e.tweens(); }

  engine::Engine e;
};

}  // namespace tweentest

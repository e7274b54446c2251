// Game time, the time scale and timed steps ("wait t seconds, then continue").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Handle.h"

namespace engine {

class GameObject;

class Time {
 public:
  // Seconds of game time in the current frame (real delta x time scale).
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return realDelta_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // Game time since start, and real time since start.
  double time() const { return gameTime_; }
  double realTime() const { return realTime_; }
  uint64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // The continuation runs in the first frame after `seconds` of game time have passed,
  // counted from the end of this frame (made between frames: from now, the last frame
  // having ended); seconds <= 0 means the next frame (whatever the time scale). It is
  // dropped when the owner is destroyed.
  void Wait(GameObject& owner, float seconds, std::function<void()> then);
  // Timed steps not yet run, of owners still alive.
  int PendingWaits() const;

 private:
  friend class Engine;
  struct TimedStep {
    std::weak_ptr<LifeToken> owner;
    double remaining;
    bool armed = false;
    bool immediate = false;
    std::function<void()> then;
  };
  void BeginFrame(float realDelta);
  void RunDueSteps();
  void ArmNewSteps();
  void DropAll() { steps_.clear(); }

  float realDelta_ = 0, deltaTime_ = 0, timeScale_ = 1;
  double gameTime_ = 0, realTime_ = 0;
  uint64_t frame_ = 0;
  bool inFrame_ = false;
  int targetFrameRate_ = -1;
  std::vector<TimedStep> steps_;
};

}  // namespace engine

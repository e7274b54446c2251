// PLACEHOLDER until the tween library lands: the frame loop's hooks only.
#pragma once

namespace engine {

class Engine;

class TweenManager {
 public:
  explicit TweenManager(Engine& engine) : engine_(engine) {}
  // Advances every running tween by the frame's game delta (step 5 of the frame).
  void Advance(float gameDelta) {}
  // A finite tween or sequence is still running (endless loops don't count).
  bool HasPendingFinite() const { return false; }
  // Kills every tween without completing it.
  void KillAll() {}

 private:
  Engine& engine_;
};

}  // namespace engine

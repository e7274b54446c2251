#include "platform/time/Time.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace engine {

void Time::Wait(GameObject& owner, float seconds, std::function<void()> then) {
  TimedStep s;
  s.owner = owner.token();
  s.remaining = seconds;
  s.immediate = seconds <= 0;
  s.armed = !inFrame_;
  s.then = std::move(then);
  steps_.push_back(std::move(s));
}

int Time::PendingWaits() const {
  int n = 0;
  for (auto& s : steps_) {
    auto t = s.owner.lock();
    if (t && t->alive) ++n;
  }
  return n;
}

void Time::BeginFrame(float realDelta) {
  inFrame_ = true;
  ++frame_;
  realDelta_ = realDelta;
  deltaTime_ = realDelta * timeScale_;
  gameTime_ += deltaTime_;
  realTime_ += realDelta;
}

void Time::RunDueSteps() {
  // Continuations may add new steps; those are armed at the end of this frame.
  std::vector<TimedStep> due;
  for (auto it = steps_.begin(); it != steps_.end();) {
    auto tok = it->owner.lock();
    if (!tok || !tok->alive) {
      it = steps_.erase(it);
      continue;
    }
    if (it->armed) {
      if (!it->immediate) it->remaining -= deltaTime_;
      // A small tolerance keeps 1/60 s frames from missing a whole-frame deadline by rounding.
      if (it->immediate || (deltaTime_ > 0 && it->remaining <= 1e-6)) {
        due.push_back(std::move(*it));
        it = steps_.erase(it);
        continue;
      }
    }
    ++it;
  }
  for (auto& s : due) {
    auto tok = s.owner.lock();
    if (tok && tok->alive) s.then();
  }
}

void Time::ArmNewSteps() {
  inFrame_ = false;
  for (auto& s : steps_) s.armed = true;
}

}  // namespace engine

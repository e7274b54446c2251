#include "platform/tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

bool TweenState::Alive() const {
  if (!linked) return true;
  auto t = life.lock();
  return t && t->alive;
}

bool TweenState::Halted() const {
  if (killed) return true;
  auto p = parent.lock();
  return p && p->Halted();
}

double TweenState::Span() const {
  if (Endless()) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + RoundLength() * loops;
}

void TweenState::Finish(bool fire) {
  if (completed) return;
  completed = true;
  if (!fire || !onComplete) return;
  // The call-back may kill or drop this tween, or replace its own call-back.
  auto keep = shared_from_this();
  auto callback = onComplete;
  callback();
}

void TweenState::CompleteNow() {
  if (Over()) return;
  auto keep = shared_from_this();
  if (Endless()) {
    EndRound(true);
    killed = true;
    return;
  }
  Goto(Span(), true);
  // A sequence whose item lost its target stops there, without its call-back.
  if (!completed) killed = true;
}

// --- LeafState ---

void LeafState::Goto(double t, bool fire) {
  if (t < delay) return;
  if (!started) {
    started = true;
    Begin();
  }
  double local = t - delay;
  if (!Endless() && local >= static_cast<double>(duration) * loops - kTimeEpsilon) {
    ApplyEnd();
    Finish(fire);
    return;
  }
  if (duration <= 0) {
    ApplyEnd();
    return;
  }
  // Leftover time past a round's end goes into the next round.
  double round = std::floor((local + kTimeEpsilon) / duration);
  double inRound = std::max(0.0, local - round * duration);
  float f = static_cast<float>(inRound / duration);
  Apply(eased ? EaseValue(ease, f, overshoot) : f);
}

void LeafState::Rewind() {
  if (started) ApplyStart();
  completed = false;
}

void LeafState::EndRound(bool fire) {
  if (!started) {
    started = true;
    Begin();
  }
  ApplyEnd();
}

// --- SequenceState ---

void SequenceState::Place(std::shared_ptr<TweenState> tween, double at) {
  Item item;
  item.start = at;
  item.span = tween->Span();
  item.tween = std::move(tween);
  item.tween->nested = true;
  item.tween->parent = weak_from_this();
  lastStart = at;
  timeline = std::max(timeline, at + item.span);
  items.push_back(std::move(item));
}

bool SequenceState::Alive() const {
  if (!TweenState::Alive()) return false;
  for (const Item& item : items)
    if (!item.tween->Alive()) return false;
  return true;
}

void SequenceState::RenderAt(double p, bool fire) {
  auto keep = shared_from_this();
  for (size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    // An item whose target is gone stops the whole sequence before anything touches it.
    if (!item.tween->Alive()) {
      killed = true;
      return;
    }
    double local = p - item.start;
    if (local < 0) {
      // The eased timeline can swing back before an item it has passed.
      if (item.reached) {
        item.tween->Rewind();
        item.reached = false;
        item.last = -1;
      }
      continue;
    }
    double clamped = std::min(local, item.span);
    if (item.reached && clamped == item.last) continue;
    item.reached = true;
    item.last = clamped;
    std::shared_ptr<TweenState> child = item.tween;
    child->Goto(clamped, fire);
    // A call-back may have killed this sequence or destroyed a target.
    if (Halted() || !Alive()) return;
  }
}

void SequenceState::RenderEnd(bool fire) { RenderAt(timeline + kTimeEpsilon, fire); }

bool SequenceState::RewindItems() {
  for (size_t i = items.size(); i-- > 0;) {
    Item& item = items[i];
    if (!item.reached) continue;
    if (!item.tween->Alive()) return false;
    item.tween->Rewind();
    item.reached = false;
    item.last = -1;
  }
  return true;
}

void SequenceState::Goto(double t, bool fire) {
  if (t < delay) return;
  started = true;
  double local = t - delay;
  if (timeline <= 0) {
    RenderAt(0, fire);
    if (!Halted() && Alive() && !Endless()) Finish(fire);
    return;
  }
  bool ending = !Endless() && local >= timeline * loops - kTimeEpsilon;
  int target = ending ? loops - 1 : static_cast<int>(std::floor((local + kTimeEpsilon) / timeline));
  // Each round that ended since the last step: finish it, then restart from the beginning,
  // so the time past the round's end lands in the next round.
  while (round_ < target) {
    RenderEnd(fire);
    if (Halted() || !Alive()) return;
    if (!RewindItems()) {
      killed = true;
      return;
    }
    ++round_;
  }
  if (ending) {
    RenderEnd(fire);
    if (!Halted() && Alive()) Finish(fire);
    return;
  }
  double inRound = std::max(0.0, local - target * timeline);
  float f = static_cast<float>(inRound / timeline);
  double p = timeline * static_cast<double>(EaseValue(ease, f, overshoot));
  RenderAt(std::clamp(p, 0.0, timeline), fire);
}

void SequenceState::Rewind() {
  if (!RewindItems()) killed = true;
  round_ = 0;
  completed = false;
}

void SequenceState::EndRound(bool fire) {
  started = true;
  RenderEnd(fire);
}

}  // namespace engine::detail

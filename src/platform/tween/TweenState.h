// Internal to the tween module: the state behind a Tween handle. Game code uses Tween.h and
// TweenManager.h only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/tween/Ease.h"

namespace engine::detail {

// Slack on "has the end been reached": 1/60 s frames summed in floats miss whole-frame
// deadlines by rounding otherwise.
inline constexpr double kTimeEpsilon = 1e-6;

// One tween or sequence. Its time runs from 0 (made) through the start delay and then
// `loops` rounds of `duration`; Goto(t) puts the value where it belongs at time t.
class TweenState : public std::enable_shared_from_this<TweenState> {
 public:
  virtual ~TweenState() = default;

  // Sets the state for local time t (seconds since the tween was made, delay included);
  // runs the completion call-back when t reaches the end for the first time and fire is set.
  virtual void Goto(double t, bool fire) = 0;
  // Back to the state before the first round (values to their start values); start values
  // already taken are kept, as a restarting loop needs them.
  virtual void Rewind() = 0;
  // Puts the value at the end of the current round (Complete() on an endless tween).
  virtual void EndRound(bool fire) = 0;
  // Its target still exists (the lifetime it is bound to has not ended).
  virtual bool Alive() const;
  // Seconds of one round: the duration, or a sequence's timeline.
  virtual double RoundLength() const { return duration; }
  // Seconds from 0 to the end: delay plus all rounds; infinite for endless loops.
  double Span() const;
  bool Endless() const { return loops < 0; }
  // Gone for good: finished, killed, or its target was destroyed.
  bool Over() const { return completed || killed || !Alive(); }
  // Killed, itself or through the sequence it is in.
  bool Halted() const;
  // Runs the completion call-back once; the tween counts as finished from here on.
  void Finish(bool fire);
  // Jumps to the end with call-backs (an endless one: to the end of its round, then killed).
  void CompleteNow();

  const void* target = nullptr;
  std::weak_ptr<LifeToken> life;
  bool linked = false;
  float delay = 0;
  float duration = 0;
  int loops = 1;
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  std::function<void()> onComplete;

  bool paused = false;
  bool killed = false;
  bool completed = false;
  bool started = false;              // the delay is over and start values are taken
  bool nested = false;               // owned by a sequence, which drives it
  std::weak_ptr<TweenState> parent;  // that sequence
  double elapsed = 0;                // top-level tweens only: time since the first step
};

// A tween of one value: start values are taken when the delay is over, then every step
// applies an eased fraction of one round.
class LeafState : public TweenState {
 public:
  void Goto(double t, bool fire) override;
  void Rewind() override;
  void EndRound(bool fire) override;

  bool eased = true;  // punches ignore eases

 protected:
  // Takes the start value from the target.
  virtual void Begin() = 0;
  // The value at eased fraction e of a round.
  virtual void Apply(float e) = 0;
  // Exactly the end value, and exactly the start value.
  virtual void ApplyEnd() = 0;
  virtual void ApplyStart() = 0;
};

// Items on a timeline, each at its own start time, eased as a whole on top of their own eases.
class SequenceState : public TweenState {
 public:
  struct Item {
    std::shared_ptr<TweenState> tween;
    double start = 0;
    double span = 0;
    bool reached = false;  // the timeline has passed the item's start this round
    double last = -1;      // local time last applied
  };

  void Goto(double t, bool fire) override;
  void Rewind() override;
  void EndRound(bool fire) override;
  // Its own link and every item's target.
  bool Alive() const override;
  double RoundLength() const override { return timeline; }

  // Places a tween at a time on the timeline (it leaves the manager's list for good).
  void Place(std::shared_ptr<TweenState> tween, double at);

  std::vector<Item> items;
  double timeline = 0;   // one round, seconds
  double lastStart = 0;  // start of the item added last (where Join puts the next)

 private:
  void RenderAt(double p, bool fire);
  void RenderEnd(bool fire);
  // Back to the start of the timeline, the items in reverse order; false if an item lost its target.
  bool RewindItems();
  int round_ = 0;
};

// A sequence item that only runs its call-back (onComplete) when the timeline reaches it.
class CallbackState final : public LeafState {
 protected:
  void Begin() override {}
  void Apply(float) override {}
  void ApplyEnd() override {}
  void ApplyStart() override {}
};

}  // namespace engine::detail

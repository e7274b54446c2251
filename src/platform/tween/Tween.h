// Handles to tweens and sequences. The TweenManager (engine.tweens()) makes and owns them; a
// handle is weak: once its tween has finished, been killed, or lost its target, every call on
// it does nothing and IsActive() reads false. Handles are cheap to copy and safe to keep.
#pragma once

#include <functional>
#include <memory>

#include "platform/scene/Handle.h"
#include "platform/tween/Ease.h"

namespace engine {

class GameObject;
class Sequence;
class TweenManager;

namespace detail {
class TweenState;
}

class Tween {
 public:
  // A handle to nothing.
  Tween() = default;

  // Not finished, not killed, and its target still exists (paused tweens are active).
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // Part of a sequence: the sequence drives and controls it.
  bool IsNested() const;

  // Settings; give them right after making the tween, before its first step.
  // Ease of each round; the overshoot stays the library default in force when the tween was made.
  Tween SetEase(Ease ease);
  // Ease with its own overshoot (read by Back eases only).
  Tween SetEase(Ease ease, float overshoot);
  // Seconds of game time before the tween starts and takes its start value.
  Tween SetDelay(float seconds);
  // Rounds, each restarting from the start value; -1 repeats endlessly (and never completes).
  Tween SetLoops(int loops);
  // Runs once when the tween reaches its end (not when killed or when its target is destroyed).
  Tween OnComplete(std::function<void()> callback);
  // The identity that KillTarget and IsTweening match (shortcuts set it to what they change).
  Tween SetTarget(const void* target);
  // Binds the tween to the object's lifetime: it stops silently once the object is destroyed.
  Tween SetLink(const GameObject& object);
  Tween SetLink(std::weak_ptr<LifeToken> life);

  // Control (top-level tweens only; control a sequence, not its items).
  // Stops advancing, keeping the state.
  void Pause();
  // Resumes a paused tween from where it stood.
  void Play();
  void TogglePause();
  // Stops at once, where it stands, without the completion call-back.
  void Kill();
  // Jumps to the end and runs the call-backs, then stops. An endless tween jumps to the end of
  // its round and stops without its own call-back (it never completes).
  void Complete();

  // Seconds of one round (a sequence: its timeline), the start delay, the rounds.
  float duration() const;
  float delay() const;
  int loops() const;
  Ease ease() const;
  float overshoot() const;
  const void* target() const;

  // Same tween (both empty counts as the same).
  friend bool operator==(const Tween& a, const Tween& b) { return a.Lock() == b.Lock(); }

 protected:
  explicit Tween(const std::shared_ptr<detail::TweenState>& state) : state_(state) {}
  std::shared_ptr<detail::TweenState> Lock() const { return state_.lock(); }

 private:
  friend class TweenManager;
  friend class Sequence;
  std::weak_ptr<detail::TweenState> state_;
};

// Items on a timeline, eased as a whole (Linear unless set) on top of their own eases. Build it
// right after making it: items cannot be added once it has started. A tween placed in a
// sequence keeps its own delay, which counts as part of its place on the timeline.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // Places the tween after everything so far.
  Sequence Append(Tween tween);
  // Places the tween at the start of the item added last (at 0 when there is none).
  Sequence Join(Tween tween);
  // Places the tween at a time (seconds from the timeline's start).
  Sequence Insert(float atSeconds, Tween tween);
  // An empty stretch after everything so far.
  Sequence AppendInterval(float seconds);
  // An empty stretch before everything so far (every item moves later).
  Sequence PrependInterval(float seconds);
  // A call-back after everything so far (it runs every round).
  Sequence AppendCallback(std::function<void()> callback);

  // The settings of Tween, returning the sequence; the ease applies to the whole timeline.
  Sequence SetEase(Ease ease);
  Sequence SetEase(Ease ease, float overshoot);
  Sequence SetDelay(float seconds);
  Sequence SetLoops(int loops);
  Sequence OnComplete(std::function<void()> callback);
  Sequence SetTarget(const void* target);
  Sequence SetLink(const GameObject& object);

 private:
  friend class TweenManager;
  explicit Sequence(const std::shared_ptr<detail::TweenState>& state) : Tween(state) {}
  Sequence Place(Tween tween, double at, bool join);
};

}  // namespace engine

/*
 * Implements the handles: calls lock the weak pointer and then read or change the shared state, or
 * fall back to a neutral value when it is gone. Settings and Pause, Play and Kill only store
 * values and flags, while Complete acts within the call. Sequence building goes through Buildable,
 * which refuses a sequence that is over, started or nested, and works on two marks: the timeline's
 * end, used by Append, and the last item's start, used by Join. Setters return another handle to
 * the same state, so calls can be chained.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/GameObject.h"
#include "platform/tween/TweenState.h"

namespace engine {

bool Tween::IsActive() const {
  auto s = Lock();
  return s && !s->Over() && !s->Halted();
}

bool Tween::IsPlaying() const {
  auto s = Lock();
  // When IsActive() is true, the state held in s is not null, so the order of this test matters.
  return IsActive() && !s->paused;
}

bool Tween::IsNested() const {
  auto s = Lock();
  return s && s->nested;
}

Tween Tween::SetEase(Ease ease) {
  if (auto s = Lock()) s->ease = ease;
  return *this;
}

Tween Tween::SetEase(Ease ease, float overshoot) {
  if (auto s = Lock()) {
    s->ease = ease;
    s->overshoot = overshoot;
  }
  return *this;
}

Tween Tween::SetDelay(float seconds) {
  if (auto s = Lock()) {
    assert(!s->nested && "set a tween's delay before placing it in a sequence");
    // Repeats the assert for builds without asserts. A delay given after the start is ignored, and
    // a negative one becomes 0.
    if (!s->nested && !s->started) s->delay = std::max(0.0f, seconds);
  }
  return *this;
}

Tween Tween::SetLoops(int loops) {
  if (auto s = Lock()) {
    assert(!s->nested && "set a tween's loops before placing it in a sequence; loop the sequence instead");
    // Any negative count is stored as -1 and 0 as 1, so -5 repeats endlessly and 0 plays one
    // round.
    if (!s->nested) s->loops = loops < 0 ? -1 : std::max(1, loops);
  }
  return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
  if (auto s = Lock()) s->onComplete = std::move(callback);
  return *this;
}

Tween Tween::SetTarget(const void* target) {
  if (auto s = Lock()) s->target = target;
  return *this;
}

Tween Tween::SetLink(const GameObject& object) { return SetLink(std::weak_ptr<LifeToken>(object.token())); }

Tween Tween::SetLink(std::weak_ptr<LifeToken> life) {
  if (auto s = Lock()) {
    s->life = std::move(life);
    // An expired life looks the same as one never set, so the flag records that the tween was
    // bound.
    s->linked = true;
  }
  return *this;
}

void Tween::Pause() {
  auto s = Lock();
  if (!s) return;
  assert(!s->nested && "pause the sequence, not its items");
  s->paused = true;
}

void Tween::Play() {
  auto s = Lock();
  if (!s) return;
  assert(!s->nested && "play the sequence, not its items");
  s->paused = false;
}

void Tween::TogglePause() {
  auto s = Lock();
  if (!s) return;
  assert(!s->nested && "pause the sequence, not its items");
  s->paused = !s->paused;
}

void Tween::Kill() {
  auto s = Lock();
  if (!s) return;
  assert(!s->nested && "kill the sequence, not its items");
  if (!s->nested) s->killed = true;
}

void Tween::Complete() {
  auto s = Lock();
  if (!s) return;
  assert(!s->nested && "complete the sequence, not its items");
  // The local s keeps the state alive while the call-backs run, even if its owner drops it
  // meanwhile.
  if (!s->nested) s->CompleteNow();
}

float Tween::duration() const {
  auto s = Lock();
  return s ? static_cast<float>(s->RoundLength()) : 0;
}

float Tween::delay() const {
  auto s = Lock();
  return s ? s->delay : 0;
}

int Tween::loops() const {
  auto s = Lock();
  // SetLoops never stores 0.
  return s ? s->loops : 0;
}

Ease Tween::ease() const {
  auto s = Lock();
  return s ? s->ease : Ease::Linear;
}

float Tween::overshoot() const {
  auto s = Lock();
  return s ? s->overshoot : kDefaultOvershoot;
}

const void* Tween::target() const {
  auto s = Lock();
  return s ? s->target : nullptr;
}

// --- Sequence ---

namespace {

// The sequence to build on, or null when it cannot take items any more.
std::shared_ptr<detail::SequenceState> Buildable(const std::shared_ptr<detail::TweenState>& s) {
  // The cast is unchecked. It relies on the private constructor, which lets only Sequence and
  // TweenManager wrap a state as a Sequence.
  auto seq = std::static_pointer_cast<detail::SequenceState>(s);
  if (!seq || seq->Over()) return nullptr;
  assert(!seq->started && "build a sequence right after making it: items cannot be added once it has started");
  assert(!seq->nested && "build a sequence before placing it in another");
  if (seq->started || seq->nested) return nullptr;
  return seq;
}

}  // namespace

Sequence Sequence::Place(Tween tween, double at, bool join) {
  auto seq = Buildable(Lock());
  auto item = tween.Lock();
  // A tween that could not be made (a missing material) leaves nothing to place.
  if (!seq || !item || item->Over()) return *this;
  assert(item != seq && "a sequence cannot contain itself");
  assert(!item->nested && "a tween can be in one sequence only");
  assert(item->elapsed == 0 && !item->started && "place a tween in a sequence right after making it");
  // Without asserts, such an item is left out and the sequence stays as it was.
  if (item == seq || item->nested) return *this;
  if (item->Endless()) {
    assert(false && "an endless tween cannot be in a sequence; loop the sequence instead");
    // An endless item has no end to place later items after, so without asserts it plays one
    // round.
    item->loops = 1;
  }
  seq->Place(item, join ? seq->lastStart : at);
  return *this;
}

Sequence Sequence::Append(Tween tween) {
  auto seq = std::static_pointer_cast<detail::SequenceState>(Lock());
  // The 0 for a dead handle is never used, since Place then returns early.
  return Place(std::move(tween), seq ? seq->timeline : 0, false);
}

Sequence Sequence::Join(Tween tween) { return Place(std::move(tween), 0, true); }

Sequence Sequence::Insert(float atSeconds, Tween tween) {
  return Place(std::move(tween), std::max(0.0f, atSeconds), false);
}

Sequence Sequence::AppendInterval(float seconds) {
  // Only the end moves. With the last item at 1 and the timeline at 3, an interval of 2 makes
  // Append place at 5, while Join still places at 1.
  if (auto seq = Buildable(Lock())) seq->timeline += std::max(0.0f, seconds);
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
  auto seq = Buildable(Lock());
  if (!seq) return *this;
  double d = std::max(0.0f, seconds);
  // Starts, last start and end must shift together. Items at 0 and 1 on a timeline of 3, moved by
  // 2, stand at 2 and 3 on one of 5, and a later Join lands at 3.
  for (auto& item : seq->items) item.start += d;
  seq->lastStart += d;
  seq->timeline += d;
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) {
  auto seq = Buildable(Lock());
  if (!seq) return *this;
  auto item = std::make_shared<detail::CallbackState>();
  // The call-back is the completion of an item of its own, which leaves the sequence's OnComplete
  // free.
  item->onComplete = std::move(callback);
  item->ease = Ease::Linear;
  seq->Place(item, seq->timeline);
  return *this;
}

// This and the setters below hide those of Tween, which return a plain Tween and would end a chain
// before a further Append.
Sequence Sequence::SetEase(Ease ease) {
  Tween::SetEase(ease);
  return *this;
}
Sequence Sequence::SetEase(Ease ease, float overshoot) {
  Tween::SetEase(ease, overshoot);
  return *this;
}
Sequence Sequence::SetDelay(float seconds) {
  Tween::SetDelay(seconds);
  return *this;
}
Sequence Sequence::SetLoops(int loops) {
  Tween::SetLoops(loops);
  return *this;
}
Sequence Sequence::OnComplete(std::function<void()> callback) {
  Tween::OnComplete(std::move(callback));
  return *this;
}
Sequence Sequence::SetTarget(const void* target) {
  Tween::SetTarget(target);
  return *this;
}
// Hides both Tween overloads, so binding a sequence to a bare life token needs a call through
// Tween.
Sequence Sequence::SetLink(const GameObject& object) {
  Tween::SetLink(object);
  return *this;
}

}  // namespace engine

/*
 * Makes tweens and sequences, and steps them by the frame's game delta. Tween shortcuts wrap a
 * getter and setter, or a target, in a state object; Add() stamps it with the defaults, target and
 * lifetime and lists it. Advance() then hands each running top-level state its total elapsed time
 * through Goto(), which does the easing, looping and call-backs. States made during that loop wait
 * in pending_ until Sweep() merges them and drops those that are over or now belong to a sequence.
 * Killing only marks a state, so the list changes size outside the loop alone.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenState.h"

namespace engine {

namespace {

// Not clamped: from 2 to 4 at e = 1.1 this gives 4.2, which lets an overshooting ease run past the
// end value.
float Interpolate(float a, float b, float e) { return a + (b - a) * e; }
Vector3 Interpolate(Vector3 a, Vector3 b, float e) { return a + (b - a) * e; }
Color Interpolate(Color a, Color b, float e) { return Color::Lerp(a, b, e); }
Quaternion Interpolate(Quaternion a, Quaternion b, float e) { return Quaternion::SlerpUnclamped(a, b, e); }

// From the value at the start to a fixed end value.
template <class T>
class ValueState final : public detail::LeafState {
 public:
  ValueState(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}

 protected:
  // Runs once, at the first step after the delay, so changes made to the value during the delay
  // still count. Later rounds reuse start_.
  void Begin() override { start_ = get_(); }
  void Apply(float e) override { set_(Interpolate(start_, end_, e)); }
  // Sets end_ itself, because a + (b - a) * 1 can miss b by a rounding error.
  void ApplyEnd() override { set_(end_); }
  void ApplyStart() override { set_(start_); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_;
};

// Interpolates the angles, not the rotations, so turns past 180 degrees keep their direction.
class TurnState final : public detail::LeafState {
 public:
  TurnState(Transform& t, Vector3 degrees) : transform_(t), degrees_(degrees) {}

 protected:
  void Begin() override { start_ = transform_.localRotation(); }
  // Each step is built from start_ and not from the last step, so rounding errors don't add up. A
  // turn of 250 degrees at e = 0.5 stands at 125.
  void Apply(float e) override { transform_.SetLocalRotation(start_ * Quaternion::Euler(degrees_ * e)); }
  void ApplyEnd() override { transform_.SetLocalRotation(start_ * Quaternion::Euler(degrees_)); }
  void ApplyStart() override { transform_.SetLocalRotation(start_); }

 private:
  // Not owned. Turn() links the state to the transform's object, and Alive() is tested before a
  // step touches it.
  Transform& transform_;
  Vector3 degrees_;
  Quaternion start_;
};

// A path through swings of shrinking size, one per equal slice of the duration, ending at 0.
class PunchState final : public detail::LeafState {
 public:
  // With 5 swings and elasticity 0.5 the offsets are 1, -0.375, 0.5, -0.125 and 0 times the punch:
  // sizes 4/4, 3/4, 2/4 and 1/4, the odd ones turned back and halved. At least 2 swings are
  // needed, since 1 leaves only the zero offset and nothing moves.
  PunchState(Transform& t, Vector3 punch, int swings, float elasticity) : transform_(t) {
    for (int i = 0; i < swings - 1; ++i) {
      float size = static_cast<float>(swings - 1 - i) / static_cast<float>(swings - 1);
      float back = (i % 2 == 0) ? 1.0f : -elasticity;
      offsets_.push_back(punch * (size * back));
    }
    offsets_.push_back(Vector3::Zero());
    // Apply() then gets the plain fraction of the round, which keeps the slices equal in time.
    eased = false;
  }

 protected:
  // A punch begun while another is in mid-swing takes that scale as its start and ends on it.
  // Completing the first one beforehand puts the scale back.
  void Begin() override { start_ = transform_.localScale(); }
  void Apply(float f) override {
    float slices = static_cast<float>(offsets_.size());
    // The fraction can round up to 1 as a float, which would index one past the last offset; the
    // minimum keeps it in the last slice, where u becomes 1. With the 5 offsets above, f = 0.5
    // gives 2.5, so i = 2 and u = 0.5: halfway from -0.375 to 0.5, or 0.0625 of the punch.
    size_t i = std::min(offsets_.size() - 1, static_cast<size_t>(std::max(0.0f, f * slices)));
    Vector3 from = i == 0 ? Vector3::Zero() : offsets_[i - 1];
    float u = f * slices - static_cast<float>(i);
    transform_.SetLocalScale(start_ + Vector3::Lerp(from, offsets_[i], u));
  }
  void ApplyEnd() override { transform_.SetLocalScale(start_); }
  void ApplyStart() override { transform_.SetLocalScale(start_); }

 private:
  Transform& transform_;
  std::vector<Vector3> offsets_;
  Vector3 start_;
};

// A colour property of a material, alive as long as the material is.
class MaterialColorState final : public detail::LeafState {
 public:
  MaterialColorState(const std::shared_ptr<Material>& m, std::string property, Color end)
      : material_(m), property_(std::move(property)), end_(end) {}
  // The weak pointer doesn't keep the material alive; once it expires, the state counts as over
  // and is swept without its call-back. The base test still covers an object the tween is linked
  // to.
  bool Alive() const override { return !material_.expired() && TweenState::Alive(); }

 protected:
  void Begin() override { start_ = Get().GetColor(property_); }
  void Apply(float e) override { Get().SetColor(property_, Color::Lerp(start_, end_, e)); }
  void ApplyEnd() override { Get().SetColor(property_, end_); }
  void ApplyStart() override { Get().SetColor(property_, start_); }

 private:
  // Only called while alive: the manager and sequences check before every step.
  Material& Get() const { return *material_.lock(); }
  std::weak_ptr<Material> material_;
  std::string property_;
  Color start_, end_;
};

// Callers that pass lambdas must name T, as it can't be deduced from a lambda through
// std::function.
template <class T>
std::shared_ptr<detail::TweenState> MakeValue(std::function<T()> get, std::function<void(T)> set, T end) {
  return std::make_shared<ValueState<T>>(std::move(get), std::move(set), end);
}

}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() = default;

// --- Frame ---

void TweenManager::Advance(float gameDelta) {
  // A delta of 0 steps nothing but still sweeps, so states killed or put into a sequence since the
  // last frame leave the list.
  if (gameDelta > 0) {
    advancing_ = true;
    // New tweens go to pending_ meanwhile, so this list keeps its size.
    for (size_t i = 0; i < tweens_.size(); ++i) {
      std::shared_ptr<detail::TweenState> s = tweens_[i];
      // Tested at each state's own turn, because a call-back earlier in this loop may have killed
      // or paused it or destroyed its target. Nested states are stepped by their sequence and
      // would otherwise move twice.
      if (s->nested || s->paused || s->Over()) continue;
      // Goto() takes the total time, delay included, not the delta. With a delay of 0.2 and one
      // round of 0.5 the tween finishes when elapsed reaches 0.7, within kTimeEpsilon.
      s->elapsed += gameDelta;
      s->Goto(s->elapsed, true);
    }
    advancing_ = false;
  }
  Sweep();
}

// Must not run during the loop in Advance(), whose index relies on a fixed list. Dropping a nested
// state here doesn't destroy it, as its sequence holds a shared pointer to it.
void TweenManager::Sweep() {
  auto gone = [](const std::shared_ptr<detail::TweenState>& s) { return s->nested || s->Over(); };
  std::erase_if(tweens_, gone);
  // A state made in a call-back may already be killed or nested by now, so it has to pass the same
  // test before it is listed.
  for (auto& s : pending_)
    if (!gone(s)) tweens_.push_back(std::move(s));
  pending_.clear();
}

// Includes pending_, so a tween made in a call-back can be found and killed in the same step.
// Killed states may still be listed until the next sweep, hence the filter.
std::vector<std::shared_ptr<detail::TweenState>> TweenManager::Live() const {
  std::vector<std::shared_ptr<detail::TweenState>> out;
  for (const auto* list : {&tweens_, &pending_})
    for (const auto& s : *list)
      if (!s->nested && !s->Over()) out.push_back(s);
  return out;
}

// A tween still waiting in its delay counts too.
bool TweenManager::HasPendingFinite() const {
  for (const auto& s : Live())
    if (!s->Endless() && !s->paused) return true;
  return false;
}

// Tweens started by the call-backs of completed ones are not in the copy that KillWhere() goes
// through, so they survive this call.
void TweenManager::KillAll(bool complete) {
  KillWhere([](const detail::TweenState&) { return true; }, complete);
}

int TweenManager::KillWhere(const std::function<bool(const detail::TweenState&)>& matches, bool complete) {
  int n = 0;
  // Live() is a copy: a completed tween's call-back may start new ones meanwhile.
  for (auto& s : Live()) {
    if (!matches(*s)) continue;
    ++n;
    // Completing sets the end value and runs the call-back; an endless tween goes to the end of
    // its round and is then killed. Plain killing leaves the value where it stands.
    if (complete)
      s->CompleteNow();
    else
      s->killed = true;
  }
  // During a step the marked states stay listed and are skipped; the sweep at the end of Advance()
  // removes them.
  if (!advancing_) Sweep();
  return n;
}

void TweenManager::ResetDefaults() {
  defaultEase_ = Ease::OutQuad;
  defaultOvershoot_ = kDefaultOvershoot;
}

// Nothing is read from or written to the target here. That waits for the first step, which leaves
// time to chain settings on the returned handle.
Tween TweenManager::Add(std::shared_ptr<detail::TweenState> state, float duration, const void* target,
                        const GameObject* link) {
  // A negative, infinite or NaN duration becomes 0, and the tween then jumps to its end at the
  // first step after its delay.
  state->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  state->ease = defaultEase_;
  state->overshoot = defaultOvershoot_;
  state->target = target;
  // The flag is needed beside the token: an expired weak pointer looks like one never set, and
  // Alive() must tell a destroyed owner from no owner.
  if (link) {
    state->life = link->token();
    state->linked = true;
  }
  (advancing_ ? pending_ : tweens_).push_back(state);
  return Tween(state);
}

// --- Plain values ---

Tween TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return Add(MakeValue<float>(std::move(get), std::move(set), end), duration, nullptr, nullptr);
}
Tween TweenManager::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration) {
  return Add(MakeValue<Vector3>(std::move(get), std::move(set), end), duration, nullptr, nullptr);
}
Tween TweenManager::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return Add(MakeValue<Color>(std::move(get), std::move(set), end), duration, nullptr, nullptr);
}
Tween TweenManager::To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end,
                       float duration) {
  return Add(MakeValue<Quaternion>(std::move(get), std::move(set), end), duration, nullptr, nullptr);
}

// --- Transforms ---

namespace {

// One axis of a vector property, leaving the other two as they are at each step.
std::function<float()> AxisGetter(std::function<Vector3()> get, int axis) {
  return [get = std::move(get), axis] { return get()[axis]; };
}
std::function<void(float)> AxisSetter(std::function<Vector3()> get, std::function<void(Vector3)> set, int axis) {
  // Reading the whole vector again at each step lets tweens of different axes run together. With
  // (1, 2, 3), axis 1 and v = 5 it writes (1, 5, 3).
  return [get = std::move(get), set = std::move(set), axis](float v) {
    Vector3 p = get();
    p[axis] = v;
    set(p);
  };
}

}  // namespace

Tween TweenManager::Move(Transform& t, Vector3 world, float duration) {
  // The lambdas outlive this call, so they hold a copy of the pointer. The link to the game object
  // stops the tween before that pointer can dangle.
  Transform* p = &t;
  return Add(MakeValue<Vector3>([p] { return p->position(); }, [p](Vector3 v) { p->SetPosition(v); }, world), duration,
             &t, &t.gameObject());
}

// The getter serves twice: for the start value, and in the setter for the two axes left alone.
// Getter and Setter must therefore use the same space, or local coordinates would be written back
// as world ones.
#define CUBEPRESS_AXIS_TWEEN(Name, Getter, Setter, Axis)                                                 \
  Tween TweenManager::Name(Transform& t, float value, float duration) {                                  \
    Transform* p = &t;                                                                                   \
    std::function<Vector3()> get = [p] { return p->Getter(); };                                          \
    std::function<void(Vector3)> set = [p](Vector3 v) { p->Setter(v); };                                 \
    return Add(MakeValue<float>(AxisGetter(get, Axis), AxisSetter(get, set, Axis), value), duration, &t, \
               &t.gameObject());                                                                         \
  }

CUBEPRESS_AXIS_TWEEN(MoveX, position, SetPosition, 0)
CUBEPRESS_AXIS_TWEEN(MoveY, position, SetPosition, 1)
CUBEPRESS_AXIS_TWEEN(MoveZ, position, SetPosition, 2)
CUBEPRESS_AXIS_TWEEN(MoveLocalX, localPosition, SetLocalPosition, 0)
CUBEPRESS_AXIS_TWEEN(MoveLocalY, localPosition, SetLocalPosition, 1)
CUBEPRESS_AXIS_TWEEN(MoveLocalZ, localPosition, SetLocalPosition, 2)
CUBEPRESS_AXIS_TWEEN(ScaleLocalX, localScale, SetLocalScale, 0)
CUBEPRESS_AXIS_TWEEN(ScaleLocalY, localScale, SetLocalScale, 1)
CUBEPRESS_AXIS_TWEEN(ScaleLocalZ, localScale, SetLocalScale, 2)

#undef CUBEPRESS_AXIS_TWEEN

Tween TweenManager::MoveLocal(Transform& t, Vector3 local, float duration) {
  Transform* p = &t;
  return Add(MakeValue<Vector3>([p] { return p->localPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, local),
             duration, &t, &t.gameObject());
}

// Two turns at once on one transform don't add up: each writes the whole rotation from its own
// start, so the one stepped last wins.
Tween TweenManager::Turn(Transform& t, Vector3 degrees, float duration) {
  return Add(std::make_shared<TurnState>(t, degrees), duration, &t, &t.gameObject());
}

Tween TweenManager::RotateLocal(Transform& t, Quaternion local, float duration) {
  Transform* p = &t;
  return Add(
      MakeValue<Quaternion>([p] { return p->localRotation(); }, [p](Quaternion q) { p->SetLocalRotation(q); }, local),
      duration, &t, &t.gameObject());
}

Tween TweenManager::ScaleLocal(Transform& t, Vector3 scale, float duration) {
  Transform* p = &t;
  return Add(MakeValue<Vector3>([p] { return p->localScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, scale),
             duration, &t, &t.gameObject());
}

Tween TweenManager::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
  // The same clean-up as in Add(), needed earlier here because converting an infinite or NaN
  // product to int is undefined.
  float d = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  // Vibrato 10 over 0.5 s gives 5 swings of 0.1 s; over 0.25 s the 2.5 is cut to 2. The minimum of
  // 2 leaves one swing out and one back.
  int swings = std::max(2, static_cast<int>(static_cast<float>(std::max(0, vibrato)) * d));
  float k = std::clamp(elasticity, 0.0f, 1.0f);
  return Add(std::make_shared<PunchState>(t, punch, swings, k), duration, &t, &t.gameObject());
}

// --- Render objects ---

Tween TweenManager::MaterialColor(const std::shared_ptr<Material>& material, const std::string& property, Color end,
                                  float duration) {
  if (!material) return Tween();
  // A material belongs to no game object, so no link is passed and MaterialColorState::Alive()
  // watches the lifetime instead. The raw pointer serves only as an identity for KillTarget() and
  // IsTweening().
  return Add(std::make_shared<MaterialColorState>(material, property, end), duration, material.get(), nullptr);
}

Tween TweenManager::Fade(SpriteRenderer& sprite, float alpha, float duration) {
  SpriteRenderer* r = &sprite;
  // Touches only the alpha, so other code may change the red, green and blue of the tint
  // meanwhile.
  return Add(MakeValue<float>([r] { return r->color.a; }, [r](float a) { r->color.a = a; }, alpha), duration, &sprite,
             &sprite.gameObject());
}

Tween TweenManager::BackgroundColor(Camera& camera, Color end, float duration) {
  Camera* c = &camera;
  return Add(MakeValue<Color>([c] { return c->backgroundColor; }, [c](Color v) { c->backgroundColor = v; }, end),
             duration, &camera, &camera.gameObject());
}

// --- Sequences ---

engine::Sequence TweenManager::Sequence(GameObject& owner) {
  // With both target and link set, KillTarget(&owner) and Kill(owner) each find the sequence. The
  // target of one of its items doesn't, since Live() leaves out nested states.
  engine::Sequence s = Sequence();
  auto state = s.Lock();
  state->target = &owner;
  state->life = owner.token();
  state->linked = true;
  return s;
}

engine::Sequence TweenManager::Sequence() {
  auto state = std::make_shared<detail::SequenceState>();
  // This ease bends the whole timeline on top of the items' own eases. With OutQuad a 2 s sequence
  // would already stand at 1.5 s after 1 s. The duration stays 0 because a sequence's length is
  // its timeline; one left empty, with no delay, finishes at its first step.
  state->ease = Ease::Linear;
  state->overshoot = defaultOvershoot_;
  (advancing_ ? pending_ : tweens_).push_back(state);
  return engine::Sequence(state);
}

// --- Control ---

int TweenManager::KillTarget(const void* target, bool complete) {
  // Plain value tweens carry a null target, so without this test a null argument would kill them
  // all.
  if (target == nullptr) return 0;
  return KillWhere([target](const detail::TweenState& s) { return s.target == target; }, complete);
}

int TweenManager::Kill(const GameObject& object, bool complete) {
  // Compares lifetimes, not targets, so tweens on the transform and on a sprite renderer of the
  // same object both match.
  return KillWhere([&object](const detail::TweenState& s) { return s.linked && s.life.lock() == object.token(); },
                   complete);
}

bool TweenManager::IsTweening(const void* target) const {
  if (target == nullptr) return false;
  for (const auto& s : Live())
    if (s->target == target) return true;
  return false;
}

// A sequence counts as one, however many items it holds.
int TweenManager::ActiveCount() const { return static_cast<int>(Live().size()); }

}  // namespace engine

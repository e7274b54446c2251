// The tween library: every motion and colour change of the game, in game time.
//
//   engine.tweens().MoveLocal(transform, target, 0.5f).SetEase(Ease::InOutBack, 0.9f).SetDelay(0.2f)
//       .OnComplete([this] { ... });
//   Sequence seq = engine.tweens().Sequence(gameObject());
//   seq.Append(engine.tweens().MoveY(transform, y + 0.15f, 5)).Append(engine.tweens().MoveY(transform, y, 5));
//   seq.SetLoops(-1);
//
// A tween takes its start value when its delay is over, reaches its end value exactly, runs its
// completion call-back and is gone. Tweens advance once per frame (step 5) by the game delta, so
// time scale 0 freezes them. A tween made during a frame takes its first step in that frame's
// tween step; one made inside a call-back of that step, in the next frame's.
//
// Targets and lifetimes. Each shortcut's target (the identity KillTarget matches) is what it
// changes: the transform, the sprite renderer, the camera or the material. Shortcuts on a
// transform or component are bound to that object's lifetime, a material tween to the material's:
// once it is destroyed the tween stops silently, without its call-back. A sequence stops silently
// as soon as any of its items has lost its target. Plain value tweens have no target and no
// lifetime until given one (SetTarget, SetLink); their getter and setter must stay valid as long.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace engine {

class Camera;
class GameObject;
class Material;
class SpriteRenderer;
class Transform;

namespace detail {
class TweenState;
}

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // --- Frame hooks (the Engine calls these) ---
  // Advances every running tween by the frame's game delta (step 5 of the frame); 0 does nothing.
  void Advance(float gameDelta);
  // A finite tween or sequence is still playing (endless loops and paused tweens don't count).
  bool HasPendingFinite() const;
  // Kills every tween; with complete, jumps each to its end and runs its call-backs first.
  void KillAll(bool complete = false);

  // --- Defaults, taken by a tween when it is made ---
  // Ease of tweens that set none (OutQuad at start; sequences are always Linear unless set).
  Ease defaultEase() const { return defaultEase_; }
  void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
  // Overshoot of Back eases that are given none (1.70158 at start).
  float defaultOvershoot() const { return defaultOvershoot_; }
  void SetDefaultOvershoot(float overshoot) { defaultOvershoot_ = overshoot; }
  // Both defaults back to the library's own.
  void ResetDefaults();

  // --- Plain values through a getter and a setter (durations in seconds of game time) ---
  Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  // Along the arc from the start rotation to end (end's sign flipped only when the dot product is
  // negative), unclamped: an overshooting ease carries it past end and back.
  Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration);

  // --- Transforms ---
  // World position, and one world axis.
  Tween Move(Transform& t, Vector3 world, float duration);
  Tween MoveX(Transform& t, float world, float duration);
  Tween MoveY(Transform& t, float world, float duration);
  Tween MoveZ(Transform& t, float world, float duration);
  // Local position, and one local axis.
  Tween MoveLocal(Transform& t, Vector3 local, float duration);
  Tween MoveLocalX(Transform& t, float local, float duration);
  Tween MoveLocalY(Transform& t, float local, float duration);
  Tween MoveLocalZ(Transform& t, float local, float duration);
  // Turns by Euler angles (degrees) about the node's own axes: at eased fraction e the local
  // rotation is start * Euler(e * degrees), so a turn of 250 degrees goes the long way round.
  Tween Turn(Transform& t, Vector3 degrees, float duration);
  // Local rotation to a rotation, along the arc and unclamped (as To with a quaternion).
  Tween RotateLocal(Transform& t, Quaternion local, float duration);
  // Local scale, and one axis of it.
  Tween ScaleLocal(Transform& t, Vector3 scale, float duration);
  Tween ScaleLocalX(Transform& t, float scale, float duration);
  Tween ScaleLocalY(Transform& t, float scale, float duration);
  Tween ScaleLocalZ(Transform& t, float scale, float duration);
  // Punch of the local scale by `punch`: out towards start + punch and back, ending exactly at
  // the start; ignores eases. vibrato: swings per second (with 0, or fewer than 2 in all, it goes
  // to start + punch in the first half and back in the second); elasticity 0..1: how far each
  // swing goes back past the start, as a fraction of the swing out. Swings shrink linearly.
  Tween PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

  // --- Render objects ---
  // A colour property of a material ("_Color" is the main colour); a null material makes nothing.
  Tween MaterialColor(const std::shared_ptr<Material>& material, const std::string& property, Color end,
                      float duration);
  // The alpha of a sprite renderer's tint (its opacity).
  Tween Fade(SpriteRenderer& sprite, float alpha, float duration);
  // A camera's background colour.
  Tween BackgroundColor(Camera& camera, Color end, float duration);

  // --- Sequences ---
  // An empty sequence bound to the owner's lifetime (its target is the owner).
  engine::Sequence Sequence(GameObject& owner);
  // An empty sequence with no target and no lifetime.
  engine::Sequence Sequence();

  // --- Control (top-level tweens and sequences; items of a sequence go with it) ---
  // Kills the tweens whose target this is; with complete, jumps them to their ends and runs
  // their call-backs. Returns how many. A null target matches nothing.
  int KillTarget(const void* target, bool complete = false);
  // Kills the tweens bound to the object's lifetime: the shortcuts on its transform and
  // components, its sequences, and whatever was linked to it.
  int Kill(const GameObject& object, bool complete = false);
  // A tween with this target is active (paused ones count).
  bool IsTweening(const void* target) const;
  // Active top-level tweens and sequences (paused ones count).
  int ActiveCount() const;

 private:
  Tween Add(std::shared_ptr<detail::TweenState> state, float duration, const void* target, const GameObject* link);
  void Sweep();
  std::vector<std::shared_ptr<detail::TweenState>> Live() const;
  // Kills (or completes) the live tweens that match; returns how many.
  int KillWhere(const std::function<bool(const detail::TweenState&)>& matches, bool complete);

  Ease defaultEase_ = Ease::OutQuad;
  float defaultOvershoot_ = kDefaultOvershoot;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  // Made during a step: they take their first step in the next one.
  std::vector<std::shared_ptr<detail::TweenState>> pending_;
  bool advancing_ = false;
};

}  // namespace engine

/*
 * Slides the part two levels above the button by one step along the button's forward axis, back
 * and forth on alternate presses. A tap passes the sight check and a row of refusals before the
 * slide changes anything; then the float is paused and isMoving blocks further taps. The end of
 * the slide lifts the pause, places the part exactly and refreshes what depends on its position.
 * The pause is a toggle, so its two calls must stay paired.
 */
#include "mechanics/mover/MoverButton.h"

#include <cmath>

#include "core/AudioConfig.h"
#include "core/LayersAndTags.h"
#include "features/connection/FeatureConnectionsLineManager.h"
#include "input/PickReport.h"
#include "input/SightLine.h"
#include "input/TouchDetector.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Transform;
using engine::Vector3;

constexpr const char* kTouchDetectorTemplate = "Prefabs/TouchDetector";
constexpr const char* kLeverName = "Lever";
constexpr Vector3 kTouchDetectorScale{1.25f, 0.5f, 1.25f};
constexpr float kSquashSeconds = 0.1f;
constexpr float kSightOffset = 0.2f;
constexpr float kSlideVolume = 0.6f;
constexpr float kSlidePitch = 0.8f;

// Why a tap was turned down, as the pick trace writes it.
constexpr const char* kRefusedFloatPause = "float_paused";
constexpr const char* kRefusedMoving = "moving";
constexpr const char* kRefusedNothingToMove = "nothing_to_move";

}  // namespace

// --- Creation ---

void MoverButton::Awake() {
  Transform& t = transform();
  originalScale = t.localScale();
  if (Transform* l = t.Find(kLeverName)) lever = engine::Handle<Transform>(l, l->gameObject().token());
  // Holds the direction of the last slide, which a press flips before use. Starting in position 2
  // gives -1, so the first press slides by +moveStep and the next one by -moveStep.
  direction = activeMovePosition == 2 ? -1.f : 1.f;
  if (Transform* l = lever.get()) l->SetLocalEulerAngles({direction * kLeverAngle, 0, 0});

  // The detector registers itself through SetTouchDetector while it is made.
  if (engine::GameObject* detector = engine().resources().Instantiate(kTouchDetectorTemplate, &t, t.position(), t.rotation()))
    detector->transform().SetLocalScale(kTouchDetectorScale);
}

// --- ITouchable ---

void MoverButton::OnClick() {
  if (!IsVisible()) return PickReport::Refuse(gameObject(), PickReport::kNotVisible);
  OnMouseDownX();
}

Transform& MoverButton::GetTransform() { return transform(); }

void MoverButton::SetTouchDetector(TouchDetector* touchDetectorIn) { touchDetector = engine::HandleOf(touchDetectorIn); }

bool MoverButton::IsInSight() {
  // IsVisible stores its result, so the old value is put back and this query leaves the field
  // unchanged.
  const bool kept = isVisible;
  const bool seen = IsVisible();
  isVisible = kept;
  return seen;
}

// --- Visibility ---

bool MoverButton::IsVisible() {
  Transform& t = transform();
  // The point tested lies 0.2 units from the button's origin along its own up axis.
  isVisible = SightLine::IsClear(engine(), t.position() + kSightOffset * t.up());
  return isVisible;
}

// The part is the button's grandparent, so the button travels with it; a null result makes the tap
// refused.
Transform* MoverButton::Part() {
  Transform* p = transform().parent();
  return p ? p->parent() : nullptr;
}

// --- The slide ---

void MoverButton::OnMouseDownX() {
  engine::Engine& e = engine();
  FloatingAnimation* floating = FloatingAnimation::Get();
  SolutionManager* solution = SolutionManager::Get();
  // 1.
  auto refuse = [this](const char* reason) { PickReport::Refuse(gameObject(), reason); };
  if (floating && floating->IsAnimatingLevelInOut()) return refuse(PickReport::kLevelMoving);
  if (floating && floating->IsFloatPause()) return refuse(kRefusedFloatPause);
  if (isMoving) return refuse(kRefusedMoving);
  Transform* part = Part();
  if (!part) return refuse(kRefusedNothingToMove);

  // 2.
  if (floating) floating->ToggleFloatPause();

  // 3. Press squash.
  Transform& t = transform();
  engine::TweenManager& tweens = e.tweens();
  // The way back aims at the height recorded on waking: a height of 1 goes to 0.5 and returns to
  // 1, in 0.2 s altogether.
  tweens.Sequence(gameObject())
      .Append(tweens.ScaleLocalY(t, t.localScale().y / 2, kSquashSeconds))
      .Append(tweens.ScaleLocalY(t, originalScale.y, kSquashSeconds));

  // 4-5.
  isMoving = true;
  // Remembered by handle, so the arrival corrects the part that was moved and skips it if it is
  // gone.
  movingPart = engine::Handle<Transform>(part, part->gameObject().token());
  if (solution) solution->UpdateRotatorBeamsInUpdate(true);

  // 6-8.
  direction = -direction;
  // The target is fixed in world space at the press, so it holds only while the assembly stays
  // still, which is what the pause is for.
  const Vector3 target = part->position() + t.forward() * (moveStep * direction);
  auto self = engine::HandleOf(this);
  tweens.Move(*part, target, kSlideSeconds).OnComplete([self, target] {
    if (MoverButton* m = self.get()) m->OnMoveComplete(target);
  });

  // 9.
  e.audio().PlaySound(AudioConfig::WYCISKANIE, kSlideVolume, kSlidePitch);

  // 10. The lever swings across, from one lean to the other.
  if (Transform* l = lever.get()) tweens.Turn(*l, {direction * 2 * kLeverAngle, 0, 0}, kLeverSeconds);
}

void MoverButton::OnMoveComplete(Vector3 newPosition) {
  // 1-2.
  isMoving = false;
  if (FloatingAnimation* floating = FloatingAnimation::Get()) floating->ToggleFloatPause();
  // 3. No residue of the easing.
  if (Transform* part = movingPart.get()) part->SetPosition(newPosition);
  movingPart.reset();
  // 4. Everything that depends on the shape of the assembly.
  SolutionManager* solution = SolutionManager::Get();
  // These refreshes come after the exact placement, so they work from the final position and not
  // the tween's last one.
  if (solution) {
    solution->UpdateEdgeDetectionNodes();
    solution->UpdateGuziksVisibility();
  }
  if (FeatureConnectionsLineManager* lines = FeatureConnectionsLineManager::Get()) lines->UpdateNodeConnections();
  if (solution) {
    // The continuous beam update is switched off first, then one last update runs with the part at
    // rest.
    solution->UpdateRotatorBeamsInUpdate(false);
    solution->UpdateRotatorBeams();
  }
}

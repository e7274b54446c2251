/*
 * Moves a cube between its hidden and shown places and keeps its buttons and rotators in step. A
 * click marks the cube as moving, waits for the delay the opener wrote, then slides, scales and
 * switches the contents; the end of the slide clears the mark and lets the next click in. A cube
 * already opened and clicked without a partner skips the delay and slides straight back to its
 * starting position.
 */
#include "mechanics/innercube/InnerCube.h"

#include "core/AudioConfig.h"
#include "core/MathHelper.h"
#include "core/VectorKeeper.h"
#include "features/arrow/FeatureArrowManager.h"
#include "features/order/FratureOrderManager.h"
#include "features/shape/FeatureShapeManager.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/rotator/Rotator.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Transform;
using engine::Vector3;

engine::Handle<Transform> HandleOfTransform(Transform* t) {
  return t ? engine::Handle<Transform>(t, t->gameObject().token()) : engine::Handle<Transform>();
}

Vector3 Uniform(float s) { return {s, s, s}; }

}  // namespace

void InnerCube::Awake() {
  Transform& t = transform();
  if (detachAfterStartLevel) originalParentToDetachOnLevelFinish = HandleOfTransform(t.parent());
  originalPosition = t.localPosition();
  guziki.clear();
  // A nested cube's buttons are that cube's.
  for (Guzik* g : gameObject().GetComponentsInChildren<Guzik>())
    if (g->transform().parent() == &t) guziki.push_back(engine::HandleOf(g));
  rotatory.clear();
  // Unlike the buttons, rotators are taken from the whole subtree, those on nested cubes included.
  for (Rotator* r : gameObject().GetComponentsInChildren<Rotator>()) rotatory.push_back(engine::HandleOf(r));
  hiddenNow = !isInitVisible;
}

void InnerCube::Start() {
  if (isInitVisible) return;
  // Only the scale and the contents change here; the cube stays where the level placed it.
  transform().SetLocalScale(Uniform(hiddenScale));
  for (auto& g : guziki)
    if (Guzik* b = g.get()) b->DeactivateInInnerCube();
  for (auto& r : rotatory)
    if (Rotator* rot = r.get()) rot->DeactivateInInnerCube();
}

void InnerCube::SetButton(GuzikInnerCubePress* button) { guzikWyciskacz = engine::HandleOf(button); }

void InnerCube::OnClick(bool hide, bool isEntangledClick, bool isLast) {
  if (isMoving) return;
  // Set before the delay starts, so a second press during the wait is dropped.
  isMoving = true;
  // For the delayed moves isOpened picks only the delay; the destination comes from hide and
  // isInitVisible.
  if (!isOpened) {
    OpenInnerCubeCO(moveDelay, hide, isEntangledClick, isLast);
  } else if (isEntangledClick) {
    OpenInnerCubeCO(hideDelay, hide, isEntangledClick, isLast);
  } else {
    // The return path: no sound, buttons and rotators stay as they are.
    auto self = engine::HandleOf(this);
    engine()
        .tweens()
        .MoveLocal(transform(), originalPosition, kMoveSeconds)
        .SetEase(moveEasing)
        .OnComplete([self, hide, isLast] {
          if (InnerCube* c = self.get()) c->OnMoveComplete(hide, isLast);
        });
  }
  // Flipped at once, not on arrival; isMoving keeps further clicks out until then.
  isOpened = !isOpened;
}

void InnerCube::OpenInnerCubeCO(float delay, bool hide, bool isEntangledClick, bool isLast) {
  After(delay, [this, hide, isEntangledClick, isLast] { OpenInnerCube(hide, isEntangledClick, isLast); });
}

void InnerCube::OpenInnerCube(bool hide, bool /*isEntangledClick*/, bool isLast) {
  engine::Engine& e = engine();
  Transform& t = transform();
  t.SetLocalScale(Uniform(hiddenScale));
  // For a cube that starts shown the request is reversed: hide false asks for its second state, so
  // effectiveHide becomes true and the cube goes to its hidden place.
  const bool effectiveHide = isInitVisible ? !hide : hide;
  hiddenNow = effectiveHide;
  e.audio().PlaySound(AudioConfig::WYCISKANIE, kSoundVolume, 1);

  auto self = engine::HandleOf(this);
  e.tweens()
      .MoveLocal(t, effectiveHide ? localPositionWhenHidden : localPositionWhenVisible, kMoveSeconds)
      .SetEase(moveEasing)
      .OnComplete([self, effectiveHide, isLast] {
        if (InnerCube* c = self.get()) c->OnMoveCompleteNew(effectiveHide, isLast);
      });

  if (effectiveHide) {
    e.tweens().ScaleLocal(t, Uniform(hiddenScale), kHideScaleSeconds);
  } else {
    // Growth waits 0.1 s and takes 0.08 s, so the cube is full size at 0.18 s, just before the 0.2
    // s slide ends.
    e.tweens().Sequence(gameObject())
        .Append(e.tweens().ScaleLocal(t, Uniform(hiddenScale), 0))
        .AppendInterval(kGrowDelay)
        .Append(e.tweens().ScaleLocal(t, Uniform(1), kGrowSeconds));
  }
  // The contents switch as the slide starts, so buttons on a departing cube already refuse taps
  // during it.
  SetInnerVisible(!effectiveHide);
}

void InnerCube::SetInnerVisible(bool visible) {
  for (auto& g : guziki)
    if (Guzik* b = g.get()) visible ? b->ActivateInInnerCube() : b->DeactivateInInnerCube();
  for (auto& r : rotatory)
    if (Rotator* rot = r.get()) visible ? rot->ActivateInInnerCube() : rot->DeactivateInInnerCube();
}

void InnerCube::OnMoveCompleteNew(bool hide, bool isLast) {
  isMoving = false;
  Transform& t = transform();
  if (hide) {
    // The stored position is written exactly; with moveUnits at 0 the cube keeps the place where
    // the slide left it.
    if (moveUnits != 0) t.SetLocalPosition(localPositionWhenHidden);
    t.SetLocalScale(Uniform(hiddenScale));
    return;
  }
  if (moveUnits != 0) t.SetLocalPosition(localPositionWhenVisible);
  if (isLast) CheckBlackBoxes();
}

void InnerCube::OnMoveComplete(bool hide, bool isLast) {
  isMoving = false;
  Transform& t = transform();
  // Here the arrival point is rounded on each axis instead of being replaced by a stored position.
  if (moveUnits != 0) {
    Vector3 p = t.localPosition();
    t.SetLocalPosition({MathHelper::RoundToPointFive(p.x, 0), MathHelper::RoundToPointFive(p.y, 0),
                        MathHelper::RoundToPointFive(p.z, 0)});
  }
  if (hide)
    t.SetLocalScale(Uniform(hiddenScale));
  else if (isLast)
    CheckBlackBoxes();
}

// Boxes are detected again for the opener's whole list of cubes, not just this one, before the
// managers update their colour rules. A manager that the level does not have is skipped.
void InnerCube::CheckBlackBoxes() {
  if (GuzikInnerCubePress* button = guzikWyciskacz.get()) button->CheckBlackBoxes();
  if (FeatureShapeManager* shape = FeatureShapeManager::Get()) shape->UpdateIsBlackAndWhite();
  if (FratureOrderManager* order = FratureOrderManager::Get()) order->UpdateIsBlackAndWhite();
  if (FeatureArrowManager* arrow = FeatureArrowManager::Get()) arrow->UpdateIsBlackAndWhite();
  if (SolutionManager* solution = SolutionManager::Get()) solution->UpdateEdgeDetectionNodes();
}

void InnerCube::CheckBlackBoxesInGuziki() {
  for (auto& g : guziki)
    if (Guzik* b = g.get()) b->DetectAndSetBlackBox();
}

void InnerCube::DetachFromParent() {
  if (!detachAfterStartLevel) return;
  // The stored local positions are not converted, so later moves read them against the new parent.
  if (Transform* p = parentToDetachTo.get()) transform().SetParent(p, true);
}

void InnerCube::AttachToOriginalParent() {
  if (!detachAfterStartLevel) return;
  if (Transform* p = originalParentToDetachOnLevelFinish.get()) transform().SetParent(p, true);
}

bool InnerCube::IsOnPositionWhenVisible() const {
  return VectorKeeper::IsSameRoundedVector(localPositionWhenVisible, transform().localPosition());
}

// --- Level-authoring tools ---

void InnerCube::StorePositionWhenVisible() {
  positionWhenVisible = transform().position();
  localPositionWhenVisible = transform().localPosition();
}

void InnerCube::StorePositionWhenHidden() {
  positionWhenHidden = transform().position();
  localPositionWhenHidden = transform().localPosition();
}

void InnerCube::RevertToVisiblePosition() {
  transform().SetPosition(positionWhenVisible);
  // Written last, so the local position decides the place if the parent has moved since both were
  // stored.
  transform().SetLocalPosition(localPositionWhenVisible);
}

void InnerCube::RevertToHiddenPosition() {
  transform().SetPosition(positionWhenHidden);
  transform().SetLocalPosition(localPositionWhenHidden);
}

void InnerCube::OnClickInEditor() {
  Transform& t = transform();
  // The step runs along the cube's own up axis in its parent's space: unrotated, a moveUnits of 1
  // raises local y by 1.
  t.SetLocalPosition(t.localPosition() + moveUnits * (t.localRotation() * Vector3::Up()));
}

void InnerCube::MoveToSecondStatePositionInEditor() {
  transform().SetLocalPosition(isInitVisible ? localPositionWhenHidden : localPositionWhenVisible);
  // Buttons are toggled, not set, so a repeated call leaves the cube in place but switches them
  // back.
  ToggleActiveButtonInEditor();
}

void InnerCube::MoveToDefaultStatePositionInEditor() {
  transform().SetLocalPosition(isInitVisible ? localPositionWhenVisible : localPositionWhenHidden);
  ToggleActiveButtonInEditor();
}

void InnerCube::ToggleActiveButtonInEditor() {
  for (auto& g : guziki)
    if (Guzik* b = g.get()) b->isHiddenInInnerCube ? b->ActivateInInnerCubeInEditor() : b->DeactivateInInnerCubeInEditor();
}

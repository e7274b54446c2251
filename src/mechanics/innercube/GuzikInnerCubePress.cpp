/*
 * Turns a press of an opener button into a timed cascade of its inner cubes. On waking it works
 * out a move and a hide delay for each live cube and stores them in the cubes, so a press only has
 * to tell them which way to go. When two openers are paired, pressing one sends its own cubes out,
 * calls the partner's cubes back and releases the partner's button.
 */
#include "mechanics/innercube/GuzikInnerCubePress.h"

#include <algorithm>

#include "core/AudioConfig.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/shapeanimator/ShapeAnimator.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/tween/TweenManager.h"

// Later passes read delays written by earlier ones, so their order matters. With three unlevelled
// cubes that start hidden, a first delay of 0 and a delta of 0.15, the moves become 0, 0.15 and
// 0.30 and the hides 0.30, 0.15 and 0. The last cube in the list is thus the last to appear and
// the first to go.
void GuzikInnerCubePress::ScheduleDelays(std::vector<CubeDelays>& c, float delta) {
  const int n = static_cast<int>(c.size());
  if (n == 0) return;
  int deepest = -1;
  for (int i = 0; i < n; ++i) {
    deepest = std::max(deepest, c[i].level);
    if (i >= 1 && !c[i].visible) c[i].move = c[i].level == -1 ? c[i - 1].move + delta : delta * c[i].level;
  }
  // Unlevelled cubes that start shown are chained from the end of the list, so a last cube of this
  // kind keeps its authored delay.
  for (int i = n - 2; i >= 0; --i)
    if (c[i].visible && c[i].level == -1) c[i].move = c[i + 1].move + delta;
  for (int i = n - 1; i >= 0; --i)
    if (c[i].visible && c[i].level != -1) c[i].move = delta * c[i].level;
  int k = n - 1;
  for (int i = 0; i < n; ++i)
    if (c[i].level == -1) c[i].hide = c[std::max(k--, 0)].move;
  // With a delta of 0.15, levels 0, 1 and 2 hide at 0.30, 0.15 and 0, the deepest first.
  for (int i = 0; i < n; ++i)
    if (c[i].level != -1) c[i].hide = delta * (deepest - c[i].level);
}

void GuzikInnerCubePress::Awake() {
  guzik = gameObject().GetComponent<Guzik>();
  std::vector<CubeDelays> schedule;
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) {
      cube->SetButton(this);
      schedule.push_back({cube->GetInceptionLevel(), cube->IsInitVisible(), cube->GetDelay(), 0});
    }
  ScheduleDelays(schedule, moveDelayDelta);
  // Dead handles are skipped just as when the schedule was filled, so i stays in step with it.
  size_t i = 0;
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) {
      cube->SetDelay(schedule[i].move);
      cube->SetHideDelay(schedule[i].hide);
      ++i;
    }
  isShapeAnimator = !shapeAnimators.empty();
}

void GuzikInnerCubePress::OnClick() {
  SolutionManager* solution = SolutionManager::Get();
  if (solution && solution->IsLevelComplete()) return;
  if (isShapeAnimator) {
    for (auto& h : shapeAnimators)
      if (ShapeAnimator* a = h.get()) a->HandleOnClick();
    if (innerCubes.empty() && guzik) {
      const float back = guzik->PressForever();
      // A wait of zero or less resumes next frame: a plain push button.
      if (!entangledButton.get()) UnPressWithDelayCO(back);
    }
  }
  // The partner's cubes count too, because this press is about to send them back.
  if (IsAnyInnerCubeMoving(true)) return;
  HandleGuzikChainPress(kChainPressDelay);
  if (guzik) guzik->PressForever();
  engine().audio().PlaySound(AudioConfig::CLICK_BRUMEL_2, kGrabVolume, 1);
}

void GuzikInnerCubePress::HandleGuzikChainPress(float delay) {
  After(delay, [this] {
    const size_t n = innerCubes.size();
    GuzikInnerCubePress* partner = entangledButton.get();
    for (size_t i = 0; i < n; ++i)
      if (InnerCube* cube = innerCubes[i].get()) cube->OnClick(false, partner != nullptr, i + 1 == n);
    if (!partner) return;
    // A cube on both lists is already moving by now and ignores this second call.
    partner->OnClickHide();
    // The partner's button is released so that it can be pressed to switch back.
    if (Guzik* other = partner->GetGuzik(); other && other->pressedForever) other->UnPressForever();
  });
}

void GuzikInnerCubePress::UnPressWithDelayCO(float delay) {
  After(delay, [this] {
    if (guzik && guzik->pressedForever) guzik->UnPressForever();
  });
}

void GuzikInnerCubePress::OnClickHide() {
  const size_t n = innerCubes.size();
  for (size_t i = 0; i < n; ++i)
    if (InnerCube* cube = innerCubes[i].get()) cube->OnClick(true, true, i + 1 == n);
}

bool GuzikInnerCubePress::IsAnyInnerCubeMoving(bool checkEntangledButton) const {
  for (const auto& h : innerCubes)
    if (const InnerCube* cube = h.get(); cube && cube->IsMoving()) return true;
  // Passing false stops two openers that name each other from asking in a circle.
  if (checkEntangledButton)
    if (const GuzikInnerCubePress* partner = entangledButton.get()) return partner->IsAnyInnerCubeMoving(false);
  return false;
}

void GuzikInnerCubePress::CheckBlackBoxes() {
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) cube->CheckBlackBoxesInGuziki();
}

std::vector<InnerCube*> GuzikInnerCubePress::GetAllInnerCubes() const {
  std::vector<InnerCube*> out;
  for (const auto& h : innerCubes)
    if (InnerCube* cube = h.get()) out.push_back(cube);
  return out;
}

// --- Level-authoring tools ---

void GuzikInnerCubePress::CallSwitchColorInEditor() {
  if (guzik) guzik->DetectAndSetBlackBox();
}

void GuzikInnerCubePress::CallToggleEntangledButtonsInEditor() {
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) cube->ToggleActiveButtonInEditor();
}

void GuzikInnerCubePress::CallStorePositionWhenVisibleInEditor() {
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) cube->StorePositionWhenVisible();
}

void GuzikInnerCubePress::SwitchToDefaultStateInEditor() {
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) cube->MoveToDefaultStatePositionInEditor();
}

void GuzikInnerCubePress::SwitchToSecondStateInEditor() {
  for (auto& h : innerCubes)
    if (InnerCube* cube = h.get()) cube->MoveToSecondStatePositionInEditor();
}

void GuzikInnerCubePress::OnClickHideInEditor() { OnClickHide(); }

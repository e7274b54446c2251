/*
 * Runs the order puzzle: buttons of each kind are pressed by rising number, and in two-coloured
 * kinds the colours also alternate. HandleGuzikClick settles each touch as a press, an undo, or a
 * mistake that raises the run and starts another. The pressed buttons of a kind sit in its list in
 * press order, and the kind is solved once that list holds as many as the scene has. IsTypeSolved
 * and IsSolved are not plain queries: they can set solved flags and start the completion blink.
 */
#include "features/order/FratureOrderManager.h"

#include <algorithm>

#include "core/AudioConfig.h"
#include "features/order/GuzikOrder.h"
#include "features/shape/BlackAndWhiteHelper.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

namespace {

constexpr float kBlinkStep = 0.1f;

// The colour asked for after a press: the other one than the pressed button's.
int OppositeColour(const GuzikOrder* g) { return BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(g->guzik, false); }

}  // namespace

FratureOrderManager* FratureOrderManager::Get() { return engine::Engine::Current().Singleton<FratureOrderManager>(); }

void FratureOrderManager::Start() {
  engine().SeatSingleton(*this);
  pressedGuziksCircle.clear();
  pressedGuziksBars.clear();
  pressedGuziksPush.clear();
  guziki.clear();
  // A component without a button beside it is a level-data slip; it takes no part in the rules.
  for (GuzikOrder* g : engine().FindObjectsOfType<GuzikOrder>())
    if (g->guzik != nullptr) guziki.push_back(g);
  DetectFeatureBlackAndWhite(EGuzikOrderType::BAR);
  DetectFeatureBlackAndWhite(EGuzikOrderType::CIRCLE);
}

std::vector<GuzikOrder*>* FratureOrderManager::ListOf(EGuzikOrderType type) {
  switch (type) {
    case EGuzikOrderType::BAR:
      return &pressedGuziksBars;
    case EGuzikOrderType::CIRCLE:
      return &pressedGuziksCircle;
    case EGuzikOrderType::PUSH:
      return &pressedGuziksPush;
    // Traps have no run and so no list; IsTypeSolved relies on SolvedFlagOf leaving out the same
    // kind.
    case EGuzikOrderType::PUSH_BACK:
      break;
  }
  return nullptr;
}

bool* FratureOrderManager::SolvedFlagOf(EGuzikOrderType type) {
  switch (type) {
    case EGuzikOrderType::BAR:
      return &isBarsSolved;
    case EGuzikOrderType::CIRCLE:
      return &isCirclesSolved;
    case EGuzikOrderType::PUSH:
      return &isPushSolved;
    case EGuzikOrderType::PUSH_BACK:
      break;
  }
  return nullptr;
}

void FratureOrderManager::HandleGuzikClick(GuzikOrder* g) {
  const EGuzikOrderType t = g->orderType;
  GuzikOrder* const last = lastTouchedGuzik;
  if (IsTypeSolved(t)) return;

  if (last == nullptr) {
    lastTouchedGuzik = g;
  } else if (t == EGuzikOrderType::PUSH_BACK) {
    // A trap: everything unfinished comes up; touching the same trap again only toggles it.
    if (g != last) PopBackLastGuziks();
    g->guzik->PressThis();
    lastTouchedGuzik = g;
    return;
  } else if (last->orderType != t) {
    // Another kind: its run ends and this button starts a new one, whatever its number or colour.
    PopBackLastGuziksOfType(last->orderType);
    g->guzik->PressThis();
    AddGuzikToList(g);
    lastTouchedGuzik = g;
    blackOrWhite = OppositeColour(g);
    return;
  }

  bool released = false;
  GuzikOrder* previous = GetLastGuzikFromList(g);
  // A pressed button with a lower number than the newest press is ignored: with 1, 2, 3 down,
  // touching 1 does nothing.
  if (previous != nullptr && g->order < previous->order && g->guzik->pressed) return;
  if (previous != nullptr && g == previous && g->guzik->pressed) {
    // Undo of the last press.
    RemoveGuzikFromList(g);
    g->guzik->UnPress();
    released = true;
  }

  if (!released) {
    if (!BlackAndWhiteHelper::IsBlackAndWhiteOk(g->guzik, blackOrWhite) || !CanAddToListOfType(g)) {
      // Wrong press: the run comes up and the touched button is the first of a new one.
      PopBackLastGuziksOfType(t);
      // The pop-back has to come first: it sets blackOrWhite to -1 and may raise this very button,
      // which the press then puts down again.
      g->guzik->PressThis();
      AddGuzikToList(g);
      blackOrWhite = OppositeColour(g);
      return;
    }
    if (!g->guzik->pressed) {
      AddGuzikToList(g);
      g->guzik->PressThis();
      blackOrWhite = OppositeColour(g);
      // The button is listed before this test, which compares list sizes; the test also triggers
      // the blink on the run's last press.
      if (!isSolutionReady && IsSolved()) isSolutionReady = true;
      return;
    }
    // Reached, for example, by a pressed button that shares its number with the newest press but
    // is not that press: with 1, 2, 2 down, touching the first 2 takes it out of the middle.
    RemoveGuzikFromList(g);
    g->guzik->PressThis();
  }

  // After a release the run asks for the colour that follows its new last press.
  GuzikOrder* newLast = GetLastGuzikFromList(g);
  blackOrWhite = newLast != nullptr ? OppositeColour(newLast) : -1;
}

bool FratureOrderManager::IsTypeSolved(EGuzikOrderType type) {
  bool* flag = SolvedFlagOf(type);
  if (flag == nullptr) return false;
  if (*flag) return true;
  const auto count = std::count_if(guziki.begin(), guziki.end(), [type](GuzikOrder* g) { return g->orderType == type; });
  // A kind the level lacks is solved silently; left to the next test, 0 == 0 would blink and play
  // the sound for it.
  if (count == 0) {
    *flag = true;
    return true;
  }
  if (static_cast<size_t>(count) == ListOf(type)->size()) {
    *flag = true;
    BlinkOnCompleteOfType(type);
    return true;
  }
  return false;
}

bool FratureOrderManager::IsSolved() {
  if (isSolutionReady) return true;
  // All three are asked, without short-circuit, so that every full run gets its flag now.
  const bool bars = IsTypeSolved(EGuzikOrderType::BAR);
  const bool circles = IsTypeSolved(EGuzikOrderType::CIRCLE);
  const bool push = IsTypeSolved(EGuzikOrderType::PUSH);
  return bars && circles && push;
}

void FratureOrderManager::Check() {
  if (!IsSolved()) return;
  if (SolutionManager* solution = SolutionManager::Get()) solution->SetFeatureSolved(EFeatureType::ORDER);
}

void FratureOrderManager::PopBackLastGuziksOfType(EGuzikOrderType type) {
  // Finished runs stay down. Both tests can also complete a run on the spot, so one that is full
  // but not yet flagged is kept.
  if (IsSolved() || IsTypeSolved(type)) return;
  bool anyReleased = false;
  for (GuzikOrder* g : guziki) {
    // Buttons hidden in an inner cube stay pressed and stay in their list, so the list may not be
    // empty afterwards.
    if (g->orderType != type || !g->guzik->pressed || g->guzik->IsHiddenInInnerCube()) continue;
    g->guzik->UnPress();
    RemoveGuzikFromList(g);
    anyReleased = true;
  }
  if (anyReleased)
    if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCameraError();
  blackOrWhite = -1;
}

void FratureOrderManager::PopBackLastGuziks() {
  PopBackLastGuziksOfType(EGuzikOrderType::BAR);
  PopBackLastGuziksOfType(EGuzikOrderType::CIRCLE);
  PopBackLastGuziksOfType(EGuzikOrderType::PUSH);
  PopBackLastGuziksOfType(EGuzikOrderType::PUSH_BACK);
}

void FratureOrderManager::BlinkOnCompleteOfType(EGuzikOrderType type) {
  if (guziki.empty()) return;
  engine().audio().PlaySound(AudioConfig::GUZIKI_OK, 1);
  if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCamera();
  float delay = 0;
  // The wave follows the order of guziki, not press order: the third button of the kind starts
  // after 0.2 s.
  for (GuzikOrder* g : guziki) {
    if (g->orderType != type) continue;
    g->guzik->Blink(delay);
    delay += kBlinkStep;
  }
}

bool FratureOrderManager::CanAddToListOfType(GuzikOrder* g) {
  std::vector<GuzikOrder*>* list = ListOf(g->orderType);
  if (list == nullptr) return false;
  // Any number may open a run, but a gap shows at the next press: starting at 2 with 1 still up, a
  // touch on 3 is refused.
  if (list->empty()) return true;
  if (g->order < list->back()->order) return false;
  return AreAllButtonsOfOrderPressed(g);
}

bool FratureOrderManager::AreAllButtonsOfOrderPressed(GuzikOrder* g) {
  // Equal numbers do not block each other: in a run of 1, 1, 2 either 1 can go first, but 2 then
  // waits for both.
  for (GuzikOrder* other : guziki)
    if (other->orderType == g->orderType && other->order < g->order && !other->guzik->pressed) return false;
  return true;
}

void FratureOrderManager::AddGuzikToList(GuzikOrder* g) {
  if (std::vector<GuzikOrder*>* list = ListOf(g->orderType)) list->push_back(g);
}

void FratureOrderManager::RemoveGuzikFromList(GuzikOrder* g) {
  std::vector<GuzikOrder*>* list = ListOf(g->orderType);
  if (list == nullptr) return;
  // Erasing keeps the order of the rest, so back() is again the newest remaining press; a button
  // that is not listed changes nothing.
  if (auto it = std::find(list->begin(), list->end(), g); it != list->end()) list->erase(it);
}

GuzikOrder* FratureOrderManager::GetLastGuzikFromList(GuzikOrder* g) {
  std::vector<GuzikOrder*>* list = ListOf(g->orderType);
  return (list == nullptr || list->empty()) ? nullptr : list->back();
}

void FratureOrderManager::UpdateIsBlackAndWhite() {
  DetectFeatureBlackAndWhite(EGuzikOrderType::BAR);
  DetectFeatureBlackAndWhite(EGuzikOrderType::CIRCLE);
}

void FratureOrderManager::DetectFeatureBlackAndWhite(EGuzikOrderType featureTypeIn) {
  bool black = false, white = false;
  for (GuzikOrder* g : guziki) {
    if (g->orderType != featureTypeIn) continue;
    (g->guzik->isBlack ? black : white) = true;
    if (black && white) break;
  }
  if (!(black && white)) return;
  for (GuzikOrder* g : guziki)
    if (g->orderType == featureTypeIn) g->guzik->isFeatureBlackAndWhite = true;
}

void FratureOrderManager::SwitchBlackAndWhite() {
  // A value of -1 stays -1: with no colour asked for, there is nothing to swap.
  if (blackOrWhite == 0)
    blackOrWhite = 1;
  else if (blackOrWhite == 1)
    blackOrWhite = 0;
}

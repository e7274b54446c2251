/*
 * Runs the shape puzzle: a group is pressed without touching another group in between, and
 * two-coloured groups must also alternate colours. Start sorts the buttons into groups and marks
 * the two-coloured ones; each touch then goes through HandleGuzikClick, which presses, releases or
 * pops back by comparing it with lastTouchedGuzikType and blackOrWhite. A group found fully
 * pressed gets its completion flag, and pop-backs leave it alone from then on. Check reads the
 * pressed buttons themselves, not those flags.
 */
#include "features/shape/FeatureShapeManager.h"

#include "core/AudioConfig.h"
#include "features/shape/BlackAndWhiteHelper.h"
#include "features/shape/GuzikShape.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

namespace {

constexpr float kBlinkStep = 0.1f;
constexpr float kFailVolume = 0.5f;

// The colour the next press must have after g was pressed.
int Opposite(const Guzik* g) { return BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(g, false); }
int OwnColour(const Guzik* g) { return BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(g, true); }

}  // namespace

FeatureShapeManager* FeatureShapeManager::Get() { return engine::Engine::Current().Singleton<FeatureShapeManager>(); }

std::vector<GuzikShape*>* FeatureShapeManager::GroupOf(EGuzikShapeType t) {
  switch (t) {
    case EGuzikShapeType::TRIANGLE:
      return &guzikiTriangle;
    case EGuzikShapeType::SQUARE:
      return &guzikiSquare;
    case EGuzikShapeType::CIRCLE:
      return &guzikiCircle;
    case EGuzikShapeType::EMPTY:
      return &guzikiEmpty;
    default:
      return nullptr;
  }
}

bool* FeatureShapeManager::CompleteFlagOf(EGuzikShapeType t) {
  switch (t) {
    case EGuzikShapeType::TRIANGLE:
      return &isTriangleComplete;
    case EGuzikShapeType::SQUARE:
      return &isSquareComplete;
    case EGuzikShapeType::CIRCLE:
      return &isCircleComplete;
    case EGuzikShapeType::EMPTY:
      return &isEmptyComplete;
    default:
      return nullptr;
  }
}

void FeatureShapeManager::Start() {
  engine().SeatSingleton(*this);
  guziki.clear();
  guzikiTriangle.clear();
  guzikiSquare.clear();
  guzikiCircle.clear();
  guzikiEmpty.clear();
  for (GuzikShape* s : engine().FindObjectsOfType<GuzikShape>()) {
    // A shape component without a button beside it is no button at all.
    if (!s->guzik) continue;
    guziki.push_back(s);
    if (auto* group = GroupOf(s->type)) group->push_back(s);
  }
  UpdateIsBlackAndWhite();
}

void FeatureShapeManager::HandleGuzikClick(EGuzikShapeType t, Guzik* g) {
  if (!g) return;
  const EGuzikShapeType last = lastTouchedGuzikType;

  // Another group's run is in progress: it pops back and this touch starts a new run.
  if (last != EGuzikShapeType::NONE && last != t) {
    // A completed group survives this call, so moving on from it costs nothing; only an unfinished
    // one is released.
    PopBackGuziksOfType(last);
    g->PressThis();
    // The scan in SetLastTouchedGuzikType reads pressed states, so it has to follow the press.
    SetLastTouchedGuzikType(t, g);
    blackOrWhite = Opposite(g);
    return;
  }

  const bool ok = BlackAndWhiteHelper::IsBlackAndWhiteOk(g, blackOrWhite);
  if (ok && g->pressed && g->isFeatureBlackAndWhite) {
    // When the pop-back releases g with its group, the toggle in PressThis presses it again as the
    // first of a new run.
    PopBackGuziksOfType(last);
    g->PressThis();
    SetLastTouchedGuzikType(t, g);
    blackOrWhite = Opposite(g);
  } else if (ok) {
    // PressThis toggles, so in a one-coloured group a second touch releases the button.
    g->PressThis();
    SetLastTouchedGuzikType(t, g);
    blackOrWhite = Opposite(g);
    if (CheckSolutionReadyOfGuziki(t)) engine().audio().PlaySound(AudioConfig::GUZIKI_OK, 1);
  } else if (g->pressed) {
    // Takes back a press of an alternating run: after white then black the code asked is 0, so
    // touching the black button mismatches, and after its release 1 is asked again.
    g->UnPress();
    blackOrWhite = OwnColour(g);
    SetLastTouchedGuzikType(t, g);
  } else {
    // With no run in progress a leftover colour can lead here too; popping back NONE does nothing,
    // so the press still starts a run.
    PopBackGuziksOfType(last);
    g->PressThis();
    blackOrWhite = Opposite(g);
    SetLastTouchedGuzikType(t, g);
  }
}

bool FeatureShapeManager::IsGuzikTypeCompleted(EGuzikShapeType t) const {
  switch (t) {
    case EGuzikShapeType::TRIANGLE:
      return isTriangleComplete;
    case EGuzikShapeType::SQUARE:
      return isSquareComplete;
    case EGuzikShapeType::CIRCLE:
      return isCircleComplete;
    case EGuzikShapeType::EMPTY:
      return isEmptyComplete;
    default:
      return false;
  }
}

// A release can leave the group with nothing pressed; the run is then over, and another group can
// start without an error.
void FeatureShapeManager::SetLastTouchedGuzikType(EGuzikShapeType t, Guzik* lastTouchedGuzikIn) {
  bool anyPressed = false;
  if (auto* group = GroupOf(t))
    for (GuzikShape* s : *group)
      if (s->guzik->pressed) anyPressed = true;
  if (anyPressed) {
    lastTouchedGuzikType = t;
    lastTouchedGuzik = lastTouchedGuzikIn;
  } else {
    lastTouchedGuzikType = EGuzikShapeType::NONE;
    lastTouchedGuzik = nullptr;
  }
}

bool FeatureShapeManager::CheckLastGuzikIsTheSameAs(EGuzikShapeType t) const {
  return lastTouchedGuzikType == EGuzikShapeType::NONE || lastTouchedGuzikType == t;
}

bool FeatureShapeManager::CheckSolutionReadyOfGuziki(EGuzikShapeType t) {
  bool* complete = CompleteFlagOf(t);
  if (!complete) return true;  // NONE is no group
  if (*complete) return true;
  // GroupOf is not null here, because both lookups cover the same four types.
  for (GuzikShape* s : *GroupOf(t))
    if (!s->guzik->pressed) return false;
  *complete = true;
  BlinkOnCompleteOfType(t);
  return true;
}

void FeatureShapeManager::BlinkOnCompleteOfType(EGuzikShapeType t) {
  if (SolutionManager* sm = SolutionManager::Get()) sm->BlinkCamera();
  float delay = 0;
  // Walking guziki keeps scene order; the group's first three buttons get delays 0, 0.1 and 0.2.
  for (GuzikShape* s : guziki) {
    if (s->type != t) continue;
    s->guzik->Blink(delay);
    delay += kBlinkStep;
  }
}

void FeatureShapeManager::PopBackGuziksOfType(EGuzikShapeType t) {
  // Also ends the call for NONE, which has no list to walk below.
  if (CheckSolutionReadyOfGuziki(t)) return;
  if (SolutionManager* sm = SolutionManager::Get()) sm->BlinkCameraError();
  engine().audio().PlaySound(AudioConfig::GUZIKI_FAIL, kFailVolume);
  for (GuzikShape* s : *GroupOf(t)) s->guzik->UnPress();
  blackOrWhite = -1;
}

void FeatureShapeManager::PopBackLastGuziks() { PopBackGuziksOfType(lastTouchedGuzikType); }

void FeatureShapeManager::Check() {
  // Includes NONE buttons, which belong to no group.
  for (GuzikShape* s : guziki)
    if (!s->guzik->pressed) return;
  if (SolutionManager* sm = SolutionManager::Get()) sm->SetFeatureSolved(EFeatureType::SHAPE);
}

void FeatureShapeManager::UpdateIsBlackAndWhite() {
  DetectFeatureBlackAndWhite(EGuzikShapeType::CIRCLE);
  DetectFeatureBlackAndWhite(EGuzikShapeType::EMPTY);
  DetectFeatureBlackAndWhite(EGuzikShapeType::SQUARE);
  DetectFeatureBlackAndWhite(EGuzikShapeType::TRIANGLE);
}

// One-coloured groups stay unmarked, so the colour test lets their buttons through in any order.
void FeatureShapeManager::DetectFeatureBlackAndWhite(EGuzikShapeType t) {
  auto* group = GroupOf(t);
  if (!group) return;
  bool black = false, white = false;
  for (GuzikShape* s : *group) {
    (s->guzik->isBlack ? black : white) = true;
    if (black && white) break;
  }
  if (!(black && white)) return;
  for (GuzikShape* s : *group) s->guzik->isFeatureBlackAndWhite = true;
}

// After a white press 1 is asked; once the boxes flip, that button is black, so 0 must be asked
// instead.
void FeatureShapeManager::SwitchBlackAndWhite() {
  if (blackOrWhite == 0)
    blackOrWhite = 1;
  else if (blackOrWhite == 1)
    blackOrWhite = 0;
}

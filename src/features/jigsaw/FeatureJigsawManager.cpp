#include "features/jigsaw/FeatureJigsawManager.h"

#include <algorithm>

#include "core/AudioConfig.h"
#include "features/jigsaw/GuzikJigsaw.h"
#include "features/shape/BlackAndWhiteHelper.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

namespace {

constexpr float kBlinkStep = 0.1f;
constexpr float kFailVolume = 0.5f;

}  // namespace

FeatureJigsawManager* FeatureJigsawManager::Get() { return engine::Engine::Current().Singleton<FeatureJigsawManager>(); }

void FeatureJigsawManager::Start() {
  engine().SeatSingleton(*this);
  guziki.clear();
  // A component without a button beside it is a level-data slip; it takes no part in the rules.
  for (GuzikJigsaw* g : engine().FindObjectsOfType<GuzikJigsaw>())
    if (g->guzik != nullptr) guziki.push_back(g);
  // Only now: inner cubes and the black-and-white switch never re-mark jigsaw types.
  for (int t = 0; t < kBlackAndWhiteTypes; ++t) DetectFeatureBlackAndWhite(t);
}

bool FeatureJigsawManager::IsGuzikTypeCompleted(int guzikType) const {
  return std::find(completed.begin(), completed.end(), guzikType) != completed.end();
}

void FeatureJigsawManager::DetectFeatureBlackAndWhite(int featureTypeIn) {
  bool black = false, white = false;
  for (GuzikJigsaw* g : guziki) {
    if (g->type != featureTypeIn) continue;
    (g->guzik->isBlack ? black : white) = true;
    if (black && white) break;
  }
  if (!(black && white)) return;
  for (GuzikJigsaw* g : guziki)
    if (g->type == featureTypeIn) g->guzik->isFeatureBlackAndWhite = true;
}

void FeatureJigsawManager::HandleGuzikClick(int t, GuzikJigsaw* g) {
  const int last = lastType;
  Guzik* b = g->guzik;
  if (last == -1) {
    lastType = t;
  } else if (last != t) {
    // Another type: the half-done pair comes up and this button starts the next run.
    PopBackGuziksOfType(last);
    b->PressThis();
    lastType = t;
    blackOrWhite = BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(b, false);
    return;
  }

  if (BlackAndWhiteHelper::IsBlackAndWhiteOk(b, blackOrWhite)) {
    lastType = t;
    b->PressThis();
    if (CheckSolutionReadyOfGuziki(t)) engine().audio().PlaySound(AudioConfig::GUZIKI_OK, 1);
  } else {
    // The wrong colour: the pair comes up and the touched half starts it again.
    PopBackGuziksOfType(lastType);
    b->PressThis();
  }
  lastType = t;
  blackOrWhite = BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(b, false);
}

bool FeatureJigsawManager::CheckSolutionReadyOfGuziki(int t) {
  if (IsGuzikTypeCompleted(t)) return true;
  int count = 0;
  for (GuzikJigsaw* g : guziki)
    if (g->type == t && g->guzik->pressed && !g->guzik->unpressOnInnerCubeActivation) ++count;
  if (count != 2) return false;
  completed.push_back(t);
  BlinkOnCompleteOfType(t);
  return true;
}

void FeatureJigsawManager::BlinkOnCompleteOfType(int t) {
  if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCamera();
  float delay = 0;
  for (GuzikJigsaw* g : guziki) {
    if (g->type != t) continue;
    g->guzik->Blink(delay);
    delay += kBlinkStep;
  }
}

void FeatureJigsawManager::PopBackGuziksOfType(int t) {
  if (CheckSolutionReadyOfGuziki(t)) return;
  // The sound comes first and plays even when nothing of the type is down.
  engine().audio().PlaySound(AudioConfig::GUZIKI_FAIL, kFailVolume);
  bool anyOfType = false;
  for (GuzikJigsaw* g : guziki) {
    if (g->type != t) continue;
    g->guzik->UnPress();
    anyOfType = true;
  }
  if (anyOfType)
    if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCameraError();
  blackOrWhite = -1;
}

void FeatureJigsawManager::PopBackLastGuziks() { PopBackGuziksOfType(lastType); }

void FeatureJigsawManager::Check() {
  for (GuzikJigsaw* g : guziki)
    if (!g->guzik->pressed) return;
  if (SolutionManager* solution = SolutionManager::Get()) solution->SetFeatureSolved(EFeatureType::JIGSAW);
}

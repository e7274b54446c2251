#include "features/math/FeatureMathManager.h"

#include <algorithm>
#include <cstdint>

#include "core/AudioConfig.h"
#include "features/math/GuzikMath.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"

namespace {

using Sign = MathObject::MathObjectType;

constexpr float kBlinkStep = 0.1f;
constexpr float kFailVolume = 0.5f;

bool Contains(const std::vector<GuzikMath*>& list, const GuzikMath* g) {
  return std::find(list.begin(), list.end(), g) != list.end();
}

}  // namespace

FeatureMathManager* FeatureMathManager::Get() { return engine::Engine::Current().Singleton<FeatureMathManager>(); }

void FeatureMathManager::Start() {
  engine().SeatSingleton(*this);
  guziki.clear();
  // A component without a button beside it is a level-data slip; it takes no part in the rules.
  for (GuzikMath* g : engine().FindObjectsOfType<GuzikMath>())
    if (g->guzik != nullptr) guziki.push_back(g);
}

bool FeatureMathManager::IsGuzikTypeCompleted(const GuzikMath* guzikMath) const { return Contains(completed, guzikMath); }

void FeatureMathManager::HandleGuzikClick(MathObject m, GuzikMath* g) {
  GuzikMath* const last = lastGuzik;
  engine::AudioManager& audio = engine().audio();

  if (last == g && g->guzik->pressed) {
    // Undo: the last press comes up and the equation walks back by one.
    g->guzik->PressThis();
    RemoveLastFromLists();
    if (inProgress.empty()) return;
    lastGuzik = inProgress.back();
    return;
  }
  if (g->guzik->pressed) {
    // An earlier button of the equation cannot be taken out of its middle.
    audio.PlaySound(AudioConfig::GUZIKI_FAIL, kFailVolume);
    return;
  }

  if (CheckIfClickOrderOk(m, g)) {
    mathObjectsOrder.push_back(m);
    inProgress.push_back(g);
    g->guzik->PressThis();
    const size_t n = mathObjectsOrder.size();
    if (n < 4 || mathObjectsOrder[n - 2].GetSign() != Sign::Equals) {
      lastGuzik = g;
      return;
    }
    if (Calculator() == m.GetNumber()) {
      completed.insert(completed.end(), inProgress.begin(), inProgress.end());
      BlinkOnCompleteOfType();
      mathObjectsOrder.clear();
      inProgress.clear();
      audio.PlaySound(AudioConfig::GUZIKI_OK, 1);
    } else {
      // A wrong result: the equation comes up and its result starts the next one.
      PopBackLastGuziks();
      g->guzik->PressThis();
      mathObjectsOrder.push_back(m);
      inProgress.push_back(g);
      audio.PlaySound(AudioConfig::GUZIKI_FAIL, kFailVolume);
    }
    lastGuzik = g;
    return;
  }

  PopBackLastGuziks();
  if (m.GetSign() == Sign::None) {
    // A number that does not fit starts a new equation, silently.
    g->guzik->PressThis();
    mathObjectsOrder.push_back(m);
    inProgress.push_back(g);
    lastGuzik = g;
    return;
  }
  PressUnpress(g);
  audio.PlaySound(AudioConfig::GUZIKI_FAIL, kFailVolume);
  lastGuzik = g;
}

bool FeatureMathManager::CheckIfClickOrderOk(MathObject m, GuzikMath*) const {
  const size_t n = mathObjectsOrder.size();
  const Sign s = m.GetSign();
  if (n == 0) return s == Sign::None;
  const Sign last = mathObjectsOrder.back().GetSign();
  if (s == Sign::None && last == Sign::None) return false;
  if (s != Sign::None && last != Sign::None) return false;
  return !(s == Sign::Equals && n <= 2);
}

int FeatureMathManager::Calculator() const {
  // Unsigned arithmetic wraps by definition; the conversion back to int is two's complement
  // (C++20), so an overflowing sum wraps instead of being undefined.
  std::uint32_t sum = 0;
  std::uint32_t factor = 1;
  for (const MathObject& e : mathObjectsOrder) {
    if (e.GetSign() == Sign::None) sum += factor * static_cast<std::uint32_t>(e.GetNumber());
    switch (e.GetSign()) {
      case Sign::Plus:
        factor = 1;
        break;
      case Sign::Equals:
        factor = 0;
        break;
      case Sign::Minus:
        factor = static_cast<std::uint32_t>(-1);
        break;
      case Sign::Number:
      case Sign::None:
        break;
    }
  }
  return static_cast<int>(sum);
}

void FeatureMathManager::RemoveLastFromLists() {
  if (!mathObjectsOrder.empty()) mathObjectsOrder.pop_back();
  if (!inProgress.empty()) inProgress.pop_back();
}

void FeatureMathManager::PressUnpress(GuzikMath* g) {
  g->guzik->PressThis();
  engine::Handle<GuzikMath> flashed = engine::HandleOf(g);
  After(kRefusalFlashSeconds, [this, flashed] {
    GuzikMath* button = flashed.get();
    if (button == nullptr) return;
    // The flash only brings the button back up. A touch within the flash may already have
    // released it (undo) or pressed it into an equation; toggling then would leave a button
    // down that no equation holds, or pull one out from under its equation.
    if (!button->guzik->pressed || Contains(inProgress, button) || Contains(completed, button)) return;
    button->guzik->PressThis();
  });
}

void FeatureMathManager::BlinkOnCompleteOfType() {
  if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCamera();
  float delay = 0;
  for (GuzikMath* g : inProgress) {
    g->guzik->Blink(delay);
    delay += kBlinkStep;
  }
}

void FeatureMathManager::PopBackGuziksOfType() {
  bool anyReleased = false;
  for (size_t i = 0; i < mathObjectsOrder.size() && i < inProgress.size(); ++i) {
    inProgress[i]->guzik->UnPress();
    anyReleased = true;
  }
  if (anyReleased)
    if (SolutionManager* solution = SolutionManager::Get()) solution->BlinkCameraError();
}

void FeatureMathManager::PopBackLastGuziks() {
  PopBackGuziksOfType();
  mathObjectsOrder.clear();
  inProgress.clear();
}

bool FeatureMathManager::CheckSolutionReadyOfGuziki(int) const { return false; }

void FeatureMathManager::Check() {
  for (GuzikMath* g : guziki)
    if (!g->guzik->pressed) return;
  if (SolutionManager* solution = SolutionManager::Get()) solution->SetFeatureSolved(EFeatureType::MATH);
}

/*
 * Decides from the active scene's index and the stored progress whether the player may skip
 * forwards, and shows or hides the button to match. The menu's fades use the active scene; a click
 * asks for the next level and then sets both navigation buttons by index, because the active scene
 * has not changed yet.
 */
#include "ui/NextLevelButton.h"

#include "core/AudioConfig.h"
#include "core/PrefsConfig.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"
#include "ui/UIScript.h"

namespace {

// The stored progress read with default 1, as the show tests read it.
int ProgressOrOne(engine::Engine& e) { return e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS, 1); }

// The whole game is finished: the progress has reached the number of scenes.
bool GameFinished(engine::Engine& e) {
  // The default is 0 here, so with nothing stored no build that has a scene counts as finished.
  return e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS, 0) >= e.sceneCountInBuildSettings();
}

}  // namespace

void NextLevelButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void NextLevelButton::FadeIn() {
  engine::Engine& e = engine();
  // With progress 4, level 3 offers the button and level 4 does not. In a finished game of 30
  // scenes the progress is at least 30, so the last level, index 29, offers it too.
  const bool shown = e.activeSceneBuildIndex() < ProgressOrOne(e);
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, shown ? 1.0f : 0.0f, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = shown;
}

void NextLevelButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
}

void NextLevelButton::RefreshButtonState(int levelIndex) {
  engine::Engine& e = engine();
  engine::UiImage* i = image.get();
  if (i) engine::KillFades(*i);
  // The second test matters on leaving the last level of a finished game: with 30 scenes and
  // progress 30, levelIndex is 30, which is not below the progress, yet the button stays.
  if (levelIndex >= ProgressOrOne(e) && !GameFinished(e)) {
    blinkBackLock = true;
    if (i) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
    if (button) button->interactable = false;
  } else {
    if (i) engine::FadeAlpha(*i, 1, InnerImageScript::kFadeSeconds);
    if (button) button->interactable = true;
  }
}

void NextLevelButton::GoToNextLevel() {
  engine::Engine& e = engine();
  if (engine::UiImage* i = image.get()) engine::KillFades(*i);
  e.audio().PlaySound(AudioConfig::CLICK_BRUMEL_2, UIScript::kClickVolume);
  // The load waits for the frame's end, so the active scene is still the level being left.
  const int index = e.activeSceneBuildIndex();
  if (SolutionManager* sm = SolutionManager::Get()) sm->NextLevel();
  // The previous button takes one less than the level it is set for: going from level 3 to 4 it
  // gets 3, and this button gets 4.
  if (UIScript* ui = UIScript::Get()) ui->CallRefreshPrevButtonState(index);
  RefreshButtonState(index + 1);
}

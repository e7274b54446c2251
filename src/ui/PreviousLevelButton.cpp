/*
 * Decides whether the player may go back, and does so on a click. The menu's fade in judges by the
 * active scene; a click asks for the load first and then sets both navigation buttons from the
 * index of the level being left. A finished game makes the levels a ring, which is why each test
 * here also asks whether the game is finished.
 */
#include "ui/PreviousLevelButton.h"

#include "core/AudioConfig.h"
#include "core/PrefsConfig.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"
#include "ui/UIScript.h"

namespace {

constexpr float kPressAlpha = 0.3f;
constexpr float kPressSeconds = 0.15f;
constexpr float kBackInSeconds = 0.05f;

// The whole game is finished: the progress has reached the number of scenes.
bool GameFinished(engine::Engine& e) {
  return e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS, 0) >= e.sceneCountInBuildSettings();
}

}  // namespace

void PreviousLevelButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void PreviousLevelButton::FadeIn() {
  engine::Engine& e = engine();
  engine::UiImage* i = image.get();
  // Level 2 gives 1 and shows the button; level 1 gives 0 and hides it, unless the game is
  // finished.
  if (e.activeSceneBuildIndex() - 1 > 0 || GameFinished(e)) {
    if (i) engine::FadeAlpha(*i, 1, InnerImageScript::kFadeSeconds);
    if (button) button->interactable = true;
  } else {
    if (i) engine::SetAlphaNow(*i, 0);
    if (button) button->interactable = false;
  }
}

void PreviousLevelButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
}

void PreviousLevelButton::RefreshButtonState(int newLevelIndex) {
  engine::Engine& e = engine();
  engine::UiImage* i = image.get();
  if (i) engine::KillFades(*i);
  // The number is one less than the level's build index, so 0 stands for level 1, which has
  // nothing before it until the game is finished.
  if (newLevelIndex <= 0 && !GameFinished(e)) {
    if (i) engine::SetAlphaNow(*i, 0);
    if (button) button->interactable = false;
  } else {
    if (i) engine::FadeAlpha(*i, 1, InnerImageScript::kFadeSeconds);
    if (button) button->interactable = true;
  }
}

void PreviousLevelButton::FadeBackIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 1, kBackInSeconds);
}

void PreviousLevelButton::GoToPreviousLevel() {
  engine::Engine& e = engine();
  if (engine::UiImage* i = image.get())
    engine::FadeAlpha(*i, kPressAlpha, kPressSeconds).OnComplete([h = engine::HandleOf(this)] {
      // The callback runs after this call has returned, so it holds a handle and not the bare
      // pointer; if the button is gone by then, nothing happens.
      if (PreviousLevelButton* self = h.get()) self->FadeBackIn();
    });
  e.audio().PlaySound(AudioConfig::CLICK_BRUMEL_2, UIScript::kClickVolume);
  e.trace().Emit("log", {{"message", "GoToPreviousLevel"}});

  const int index = e.activeSceneBuildIndex();
  const int sceneCount = e.sceneCountInBuildSettings();
  UIScript* ui = UIScript::Get();
  if (GameFinished(e) && index == 1) {
    // A finished game goes round: back from the first level is the last one.
    e.time().SetTimeScale(0);
    // This must come before the two refreshes below, or it would end the fades they start.
    e.tweens().KillAll();
    e.LoadScene(sceneCount - 1);
    // With 30 scenes the load is for index 29, and the next button is set for that same index.
    if (ui) ui->CallRefreshNextButtonState(sceneCount - 1);
    RefreshButtonState(sceneCount - 1);
    return;
  }
  if (SolutionManager* sm = SolutionManager::Get()) sm->PreviousLevel();
  if (ui) ui->CallRefreshNextButtonState(index - 1);
  // Going back from level 3, the next button gets 2 and this one gets 1, both meaning level 2.
  // From level 2 this one gets 0 and hides, unless the game is finished.
  RefreshButtonState(index - 2);
}

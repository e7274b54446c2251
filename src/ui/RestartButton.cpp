/*
 * Passes its click to the level history as a request and keeps no restart logic of its own. The
 * button and picture found at Awake are hidden at Start; the menu's fades then show or hide the
 * picture over time, while clicking switches at once.
 */
#include "ui/RestartButton.h"

#include "level/LevelHistory.h"
#include "platform/Engine.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"

void RestartButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
}

void RestartButton::Start() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void RestartButton::RestartLevel() { engine().service<LevelHistory>().RequestRestart(); }

void RestartButton::FadeIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 1, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = true;
}

void RestartButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
}

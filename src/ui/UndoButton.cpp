/*
 * Passes its click to the level history as an undo request and keeps no record of taps itself.
 * Hidden and blocked at Start, it follows the menu's fades, with clicking switched at once and the
 * picture changing over time.
 */
#include "ui/UndoButton.h"

#include "level/LevelHistory.h"
#include "platform/Engine.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"

void UndoButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
}

void UndoButton::Start() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void UndoButton::UndoLastTap() { engine().service<LevelHistory>().RequestUndo(); }

void UndoButton::FadeIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 1, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = true;
}

void UndoButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
}

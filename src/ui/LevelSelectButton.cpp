/*
 * Finds its button and picture at Awake, hides and blocks them at Start, and then follows the
 * menu: a fade in makes it clickable at once, while the picture is still fading, and a fade out
 * blocks it and closes the grid. A click goes on to the level select, if there is one.
 */
#include "ui/LevelSelectButton.h"

#include "platform/Engine.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"
#include "ui/LevelSelect.h"

void LevelSelectButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
}

void LevelSelectButton::Start() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void LevelSelectButton::ToggleLevelSelect() {
  if (LevelSelect* grid = LevelSelect::Get()) grid->Toggle();
}

void LevelSelectButton::FadeIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 1, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = true;
}

void LevelSelectButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
  if (LevelSelect* grid = LevelSelect::Get()) grid->Close();
}

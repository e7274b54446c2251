/*
 * Shows the menu's own button at half strength from Awake on and hands its click to the menu
 * singleton. The two timed fades change only the picture, so a button faded to nothing still takes
 * the click that closes the menu; the two instant calls also switch clicking off and on.
 */
#include "ui/MenuButton.h"

#include "platform/scene/GameObject.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"
#include "ui/UIScript.h"

void MenuButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, kClosedAlpha);
}

void MenuButton::ToggleMenu() {
  if (UIScript* ui = UIScript::Get()) ui->ToggleMenu();
}

void MenuButton::FadeOutInstant() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void MenuButton::FadeInInstant() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, kClosedAlpha);
  if (button) button->interactable = true;
}

void MenuButton::FadeIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, kClosedAlpha, InnerImageScript::kFadeSeconds);
}

void MenuButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
}

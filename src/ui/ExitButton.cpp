/*
 * Hides the exit button's picture and switches the button off on waking, and quits the application
 * when asked to.
 */
#include "ui/ExitButton.h"

#include "platform/Engine.h"
#include "platform/services/Application.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"

namespace {
constexpr float kBackInSeconds = 0.05f;
}  // namespace

void ExitButton::Awake() {
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
  // SetAlphaNow also stops a running fade, which would otherwise overwrite the zero.
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void ExitButton::ExitGame() { engine().service<engine::Application>().Quit(); }

void ExitButton::FadeBackIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 1, kBackInSeconds);
}

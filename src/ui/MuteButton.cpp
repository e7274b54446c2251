/*
 * Keeps the mute state of the sound bus in step with the stored setting: read and applied at
 * Awake, then flipped, stored and applied at each click. The picture shows the state as full or
 * dimmed strength, but only between the menu's fade in and its fade out.
 */
#include "ui/MuteButton.h"

#include "core/PrefsConfig.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"

namespace {
// Every game sound plays on this bus.
constexpr const char* kSoundBus = "sfx";
}  // namespace

void MuteButton::Awake() {
  engine::Engine& e = engine();
  // Only 1 means muted; anything else (or nothing stored) leaves the sound on.
  isMute = e.prefs().GetInt(PrefsConfig::MUTE_STATE, 0) == 1;
  // Applied here and not at the first opening of the menu, so a stored mute holds without the menu
  // being opened.
  e.audio().SetBusMuted(kSoundBus, isMute);
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
}

void MuteButton::Start() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void MuteButton::ToggleMute() {
  engine::Engine& e = engine();
  isMute = !isMute;
  e.prefs().SetInt(PrefsConfig::MUTE_STATE, isMute ? 1 : 0);
  e.audio().SetBusMuted(kSoundBus, isMute);
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, isMute ? muteAlpha : 1, InnerImageScript::kFadeSeconds);
}

void MuteButton::FadeIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, isMute ? muteAlpha : 1, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = true;
}

void MuteButton::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
}

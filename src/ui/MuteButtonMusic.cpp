/*
 * Keeps the mute state of the first playlist controller in step with a stored setting of its own,
 * apart from the one for sounds. Awake reads and applies it, and each click flips, stores and
 * applies it. The picture shows the state as full or dimmed strength while the menu is open.
 */
#include "ui/MuteButtonMusic.h"

#include "core/PrefsConfig.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/widgets/Ui.h"
#include "ui/InnerImageScript.h"

namespace {

// The game's music is the first playlist controller; a run without music has none.
void ApplyMusicMute(engine::Engine& e, bool muted) {
  engine::PlaylistController* music = e.audio().FirstPlaylistController();
  // Without a controller only the applying is skipped: a click still flips and stores the state,
  // and a later Awake that finds a controller applies it.
  if (!music) return;
  if (muted)
    music->Mute();
  else
    music->Unmute();
}

}  // namespace

void MuteButtonMusic::Awake() {
  engine::Engine& e = engine();
  // Only 1 means muted; anything else (or nothing stored) leaves the music on.
  isMute = e.prefs().GetInt(PrefsConfig::MUTE_STATE_MUSIC, 0) == 1;
  ApplyMusicMute(e, isMute);
  button = gameObject().GetComponent<engine::UiButton>();
  image = InnerImageScript::FindImage(gameObject());
}

void MuteButtonMusic::Start() {
  if (engine::UiImage* i = image.get()) engine::SetAlphaNow(*i, 0);
  if (button) button->interactable = false;
}

void MuteButtonMusic::ToggleMute() {
  engine::Engine& e = engine();
  isMute = !isMute;
  e.prefs().SetInt(PrefsConfig::MUTE_STATE_MUSIC, isMute ? 1 : 0);
  ApplyMusicMute(e, isMute);
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, isMute ? muteAlpha : 1, InnerImageScript::kFadeSeconds);
}

void MuteButtonMusic::FadeIn() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, isMute ? muteAlpha : 1, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = true;
}

void MuteButtonMusic::FadeOut() {
  if (engine::UiImage* i = image.get()) engine::FadeAlpha(*i, 0, InnerImageScript::kFadeSeconds);
  if (button) button->interactable = false;
}

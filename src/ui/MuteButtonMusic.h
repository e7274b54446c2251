// The music toggle of the menu. Its state is the stored setting "mute_state_music" (1: muted), read when
// the toggle is made and written at every click; muted shows as a dimmed picture.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class MuteButtonMusic : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;
  bool isMute = false;
  // The picture's alpha while muted (and the menu open).
  float muteAlpha = 0.4f;

  // Reads the stored state and applies it to the game's playlist controller at once.
  void Awake() override;
  // Hidden and not clickable until the menu opens.
  void Start() override;

  // Click: flips the state, stores it and applies it.
  void ToggleMute();
  void FadeIn();
  void FadeOut();
};

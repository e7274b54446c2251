// The menu's restart button: the level starts again from its drop-in, as R does. Refused (with a log line) in the same cases as the key.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class RestartButton : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;

  void Awake() override;
  // Hidden and not clickable until the menu opens.
  void Start() override;

  void RestartLevel();
  void FadeIn();
  void FadeOut();
};

// The menu's levels button: opens and closes the level select. Hidden and not clickable until the
// menu opens; closing the menu closes the grid too.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class LevelSelectButton : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;

  void Awake() override;
  void Start() override;

  void ToggleLevelSelect();
  void FadeIn();
  void FadeOut();
};

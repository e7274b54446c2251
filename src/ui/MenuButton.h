// The button that opens and closes the menu; shown at half strength while the menu is closed.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class MenuButton : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;

  // The picture's alpha while the menu is closed.
  static constexpr float kClosedAlpha = 0.5f;

  // Looks up the button and its picture and shows it at half strength.
  void Awake() override;

  // Click: opens or closes the menu.
  void ToggleMenu();
  void FadeOutInstant();
  void FadeInInstant();
  void FadeIn();
  void FadeOut();
};

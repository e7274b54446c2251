// The web portal's link of the portal build, unused: it hides and switches itself off when made.
#pragma once

#include "platform/scene/Component.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class vendraLink : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  // Its own image.
  engine::UiImage* image = nullptr;

  // Button not interactable, image transparent, object deactivated.
  void Awake() override;
  // The menu asks for these in the portal build; they do nothing.
  void FadeIn() {}
  void FadeOut() {}
  void Open() {}
};

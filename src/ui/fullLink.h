// A link to the full game, unused in this build: it hides and switches itself off when made.
#pragma once

#include "platform/scene/Component.h"

namespace engine {
class UiButton;
class UiText;
}  // namespace engine

class fullLink : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  // The text below the link.
  engine::UiText* text = nullptr;

  // Text transparent and ignoring the pointer, button not interactable, object deactivated.
  void Awake() override;
  void FadeIn() {}
  void FadeOut() {}
  void Open() {}
};

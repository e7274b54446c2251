// The exit button. Its fades do nothing, so it stays hidden and cannot be clicked.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class ExitButton : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;

  // Looks up the button and its picture, hidden and not interactable.
  void Awake() override;

  // Click: quits the application.
  void ExitGame();
  void FadeIn() {}
  void FadeOut() {}
  // Nothing in the game calls it.
  void FadeBackIn();
};

// The menu's previous-level button: offered on every level after the first, and on the first
// too once the whole game is finished (it then jumps to the last level).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class PreviousLevelButton : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;

  // Looks up the button and its picture, hidden and not interactable.
  void Awake() override;

  // Menu opens: shown after the first level, or on every level once the game is finished.
  void FadeIn();
  void FadeOut();
  // The state for the level whose build index is newLevelIndex + 1.
  void RefreshButtonState(int newLevelIndex);
  // Back to full strength after the press dip.
  void FadeBackIn();
  // Click: goes back one level (from the first level of a finished game, to the last one).
  void GoToPreviousLevel();
};

// The menu's next-level button: offered only for a level the player has already finished (or on
// every level once the whole game is finished); its click skips to the next level.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class UiButton;
class UiImage;
}  // namespace engine

class NextLevelButton : public engine::Component {
 public:
  engine::UiButton* button = nullptr;
  engine::Handle<engine::UiImage> image;
  // Set when a refresh hides the button; nothing reads it.
  bool blinkBackLock = false;

  // Looks up the button and its picture, hidden and not interactable.
  void Awake() override;

  // Menu opens: shown exactly when the active level is below the stored progress.
  void FadeIn();
  void FadeOut();
  // The state for the level with build index levelIndex.
  void RefreshButtonState(int levelIndex);
  // Click: leaves the level forwards and sets both buttons for the next one.
  void GoToNextLevel();
  // Nothing in the game calls it.
  void FadeBackIn() { blinkBackLock = false; }
};

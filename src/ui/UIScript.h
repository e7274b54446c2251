// The overlay menu's singleton: opens and closes the menu.
#pragma once

#include "platform/scene/Component.h"

class NextLevelButton;
class PreviousLevelButton;
class MuteButton;
class MuteButtonMusic;
class MenuButton;
class ExitButton;
class fullLink;
class vendraLink;

class UIScript : public engine::Component {
 public:
  NextLevelButton* nextLevelButton = nullptr;
  PreviousLevelButton* previousLevelButton = nullptr;
  MuteButton* muteButton = nullptr;
  fullLink* fullLinkScript = nullptr;
  vendraLink* vendraGamesScript = nullptr;
  MenuButton* menuButton = nullptr;
  MuteButtonMusic* muteButtonMusic = nullptr;
  ExitButton* exitButton = nullptr;
  bool isVendragames = false;
  bool isMenuVisible = false;

  static UIScript* Get();

  void Awake() override;

  void ToggleMenu();
  bool IsMenuOpened() const { return isMenuVisible; }
  void CallRefreshNextButtonState(int newLevelIndex);
  void CallRefreshPrevButtonState(int newLevelIndex);
  void DisableMenuButton();
  void EnableMenuButton();
};

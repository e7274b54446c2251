// The overlay menu's singleton: opens and closes the menu. It lives on the overlay's root in the
// bootstrap scene and keeps that root (with every button) alive across level loads.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class NextLevelButton;
class PreviousLevelButton;
class MuteButton;
class MuteButtonMusic;
class MenuButton;
class ExitButton;
class fullLink;
class vendraLink;
class LevelNumberText;
class RestartButton;
class UndoButton;
class LevelSelectButton;

class UIScript : public engine::Component {
 public:
  // Level data; weak, since each button is an object of its own.
  engine::Handle<NextLevelButton> nextLevelButton;
  engine::Handle<PreviousLevelButton> previousLevelButton;
  engine::Handle<MuteButton> muteButton;
  engine::Handle<fullLink> fullLinkScript;
  engine::Handle<vendraLink> vendraGamesScript;
  engine::Handle<MenuButton> menuButton;
  engine::Handle<MuteButtonMusic> muteButtonMusic;
  engine::Handle<ExitButton> exitButton;
  // The level's number and the count, shown while the menu is open.
  engine::Handle<LevelNumberText> levelNumberText;
  engine::Handle<RestartButton> restartButton;
  engine::Handle<UndoButton> undoButton;
  engine::Handle<LevelSelectButton> levelSelectButton;
  bool isVendragames = false;
  bool isMenuVisible = false;

  // Volume factor of the "grab" click.
  static constexpr float kClickVolume = 0.5f;

  // The overlay of the loaded scenes, or null when there is none.
  static UIScript* Get();

  void Start() override;

  // Plays the click, flips the menu and fades its buttons in or out; the menu button itself
  // fades the other way and stays interactable.
  void ToggleMenu();
  bool IsMenuOpened() const { return isMenuVisible; }
  void CallRefreshNextButtonState(int newLevelIndex);
  void CallRefreshPrevButtonState(int newLevelIndex);
  void DisableMenuButton();
  void EnableMenuButton();
};

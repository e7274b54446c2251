/*
 * Holds the one flag that says whether the menu is open and sends each change of it to the
 * buttons, whose handles are tested first, so an overlay lacking some of them still works. The
 * navigation buttons do not call each other: each reaches the other through the refresh calls
 * here. Since the overlay outlives a level load, an open menu stays open in the new level, and
 * those calls set its buttons without a new fade in.
 */
#include "ui/UIScript.h"

#include "core/AudioConfig.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "ui/ExitButton.h"
#include "ui/LevelNumberText.h"
#include "ui/LevelSelectButton.h"
#include "ui/MenuButton.h"
#include "ui/MuteButton.h"
#include "ui/MuteButtonMusic.h"
#include "ui/NextLevelButton.h"
#include "ui/PreviousLevelButton.h"
#include "ui/RestartButton.h"
#include "ui/UndoButton.h"
#include "ui/vendraLink.h"

UIScript* UIScript::Get() { return engine::Engine::Current().Singleton<UIScript>(); }

void UIScript::Start() { engine().DontDestroyOnLoad(gameObject()); }

void UIScript::ToggleMenu() {
  engine().audio().PlaySound(AudioConfig::CLICK_BRUMEL_2, kClickVolume);
  // Taken before the flip, since the flag then tells the new state and not the one being left.
  const bool closing = isMenuVisible;
  isMenuVisible = !isMenuVisible;
  if (closing) {
    if (isVendragames)
      if (vendraLink* link = vendraGamesScript.get()) link->FadeOut();
    if (MuteButton* b = muteButton.get()) b->FadeOut();
    if (MuteButtonMusic* b = muteButtonMusic.get()) b->FadeOut();
    if (NextLevelButton* b = nextLevelButton.get()) b->FadeOut();
    if (PreviousLevelButton* b = previousLevelButton.get()) b->FadeOut();
    if (ExitButton* b = exitButton.get()) b->FadeOut();
    if (LevelNumberText* t = levelNumberText.get()) t->FadeOut();
    if (RestartButton* b = restartButton.get()) b->FadeOut();
    if (UndoButton* b = undoButton.get()) b->FadeOut();
    // This one also closes the level grid, so the grid needs no call of its own here.
    if (LevelSelectButton* b = levelSelectButton.get()) b->FadeOut();
    // The menu button goes the other way: back to half strength when the menu closes, and out when
    // it opens.
    if (MenuButton* b = menuButton.get()) b->FadeIn();
  } else {
    if (MuteButton* b = muteButton.get()) b->FadeIn();
    if (MuteButtonMusic* b = muteButtonMusic.get()) b->FadeIn();
    if (isVendragames)
      if (vendraLink* link = vendraGamesScript.get()) link->FadeIn();
    if (NextLevelButton* b = nextLevelButton.get()) b->FadeIn();
    if (PreviousLevelButton* b = previousLevelButton.get()) b->FadeIn();
    if (ExitButton* b = exitButton.get()) b->FadeIn();
    if (LevelNumberText* t = levelNumberText.get()) t->FadeIn();
    if (RestartButton* b = restartButton.get()) b->FadeIn();
    if (UndoButton* b = undoButton.get()) b->FadeIn();
    if (LevelSelectButton* b = levelSelectButton.get()) b->FadeIn();
    if (MenuButton* b = menuButton.get()) b->FadeOut();
  }
}

// Takes the build index of the level to set the button for.
void UIScript::CallRefreshNextButtonState(int newLevelIndex) {
  if (NextLevelButton* b = nextLevelButton.get()) b->RefreshButtonState(newLevelIndex);
}

// Takes one less than that level's build index: 3 sets the button for level 4.
void UIScript::CallRefreshPrevButtonState(int newLevelIndex) {
  if (PreviousLevelButton* b = previousLevelButton.get()) b->RefreshButtonState(newLevelIndex);
}

// Hides the menu button and blocks its click without a fade; an open menu is not closed by it.
void UIScript::DisableMenuButton() {
  if (MenuButton* b = menuButton.get()) b->FadeOutInstant();
}

void UIScript::EnableMenuButton() {
  if (MenuButton* b = menuButton.get()) b->FadeInInstant();
}

// The touch picker and the menu: Escape, and a tap while the menu is open.
#include <gtest/gtest.h>

#include "input/picking_fixture.h"
#include "ui/UIScript.h"

namespace {

using engine::GameObject;
using picktest::PickingTest;
using picktest::TestTouchable;

// Steps the engine one frame at a time and watches UIScript's isMenuVisible, which starts false:
// Escape is down for one frame and up for the next, so the flag must flip on the first and hold on
// the second.
TEST_F(PickingTest, EscapeTogglesTheMenuEachTimeItGoesDown) {
  GameObject& menu = e.activeScene().CreateObject("Menu");
  UIScript& ui = menu.AddComponent<UIScript>();
  Frame();
  for (bool expected : {true, false, true}) {
    e.input().SetKeyDown(engine::Key::Escape, true);
    Frame();
    e.input().SetKeyDown(engine::Key::Escape, false);
    EXPECT_EQ(ui.isMenuVisible, expected);
    Frame();
    EXPECT_EQ(ui.isMenuVisible, expected) << "only the frame Escape goes down toggles";
  }
}

TEST_F(PickingTest, ATapWhileTheMenuIsOpenClosesItAndIsStillPicked) {
  GameObject& menu = e.activeScene().CreateObject("Menu");
  UIScript& ui = menu.AddComponent<UIScript>();
  TestTouchable& button = Touchable("Button", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
  Frame();
  ui.ToggleMenu();
  ASSERT_TRUE(ui.isMenuVisible);
  // The tap lands on the button, so this one press must both hide the menu and count a click.
  TapAt({0, 0, -1});
  EXPECT_FALSE(ui.isMenuVisible);
  EXPECT_EQ(button.clicks, 1);
}

}  // namespace

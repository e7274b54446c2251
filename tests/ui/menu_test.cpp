// The overlay menu of the shipped bootstrap scene: opening and closing, the two sound toggles and
// their stored states across a restart, Escape, the exit button, and taps over widgets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/OverlayDump.h"
#include "core/PrefsConfig.h"
#include "input/Guzik.h"
#include "platform/audio/AudioManager.h"
#include "platform/services/Application.h"
#include "platform/widgets/UiWidgets.h"
#include "ui/LevelNumberText.h"
#include "ui/overlay_fixture.h"

namespace {

using uitest::kHidden;
using uitest::kShown;
using uitest::Look;
using uitest::OverlayTest;

// Drives the overlay menu through OverlayTest: Launch starts a run, Arrive brings it to a level,
// Click or a tap acts, Fades waits for the pictures, and LookOf reads alpha and clickability. The
// menu's open state is checked straight after a click, but looks only after Fades, because they
// change over time. TakeSounds also empties the trace, so calling it before an action limits the
// next list to that action. A second Launch in one test reads the settings the first one stored,
// which is how restarts are tested.
const Look kMenuClosed{0.5f, true};
const Look kMenuOpen{0, true};  // hidden, but it still closes the menu
// A muted toggle is dimmed but still takes clicks, or the player could not turn the sound back on.
const Look kMutedShown{0.4f, true};

// All of these are hidden while the menu is closed. ExitButton is in the list too, though it stays
// hidden in the open menu as well.
const std::vector<std::string> kMenuItems{"MuteButton", "MuteButtonMusic", "NextLevelButton", "PreviousLevelButton",
                                          "ExitButton"};

TEST_F(OverlayTest, TheMenuStartsClosedAndTheMenuButtonOpensAndClosesIt) {
  Launch();
  Arrive();
  EXPECT_FALSE(Menu().IsMenuOpened());
  EXPECT_EQ(LookOf("MenuButton"), kMenuClosed);
  for (const std::string& item : kMenuItems) EXPECT_EQ(LookOf(item), kHidden) << item;
  // Throws away the sounds of starting and arriving, so the next list holds only what the click
  // played.
  TakeSounds();

  Click("MenuButton");
  EXPECT_TRUE(Menu().IsMenuOpened());
  // The text is the sound group and the first three characters of its volume: 0.5 prints as
  // 0.500000 and is cut to 0.5.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"grab 0.5"});
  Fades();
  EXPECT_EQ(LookOf("MenuButton"), kMenuOpen);
  // A first start: sound and music on, both toggles at full strength.
  EXPECT_EQ(LookOf("MuteButton"), kShown);
  EXPECT_EQ(LookOf("MuteButtonMusic"), kShown);
  EXPECT_EQ(LookOf("ExitButton"), kHidden);
  EXPECT_FALSE(e().audio().IsBusMuted("sfx"));
  EXPECT_FALSE(e().audio().FirstPlaylistController()->IsMuted());

  Click("MenuButton");
  EXPECT_FALSE(Menu().IsMenuOpened());
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"grab 0.5"});
  Fades();
  EXPECT_EQ(LookOf("MenuButton"), kMenuClosed);
  for (const std::string& item : kMenuItems) EXPECT_EQ(LookOf(item), kHidden) << item;
}

TEST_F(OverlayTest, EscapeTwiceOpensAndClosesTheMenu) {
  Launch();
  Arrive();
  TakeSounds();
  runner->PressEscape();
  EXPECT_TRUE(Menu().IsMenuOpened());
  Fades();
  EXPECT_EQ(LookOf("MuteButton"), kShown);
  runner->PressEscape();
  EXPECT_FALSE(Menu().IsMenuOpened());
  Fades();
  EXPECT_EQ(LookOf("MuteButton"), kHidden);
  EXPECT_EQ(LookOf("MenuButton"), kMenuClosed);
  // Neither press is followed by a TakeSounds, so both sounds are still in the list: one for
  // opening, one for closing.
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"grab 0.5", "grab 0.5"}));
}

// One row per toggle: the widget to click, the preference it stores, the toggle that must not
// change, and a reader for the mute itself. The reader asks the audio side, not the store, so the
// test can tell a stored value from an applied one.
struct ToggleCase {
  const char* button;
  const char* key;
  const char* other;
  std::function<bool(engine::Engine&)> muted;
  // GoogleTest finds this by argument lookup and names the button in its messages; without it the
  // struct would be printed as raw bytes.
  friend void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.button; }
};

// The two mutes live in different places: sound effects on a bus, music on the first playlist
// controller.
bool SoundMuted(engine::Engine& e) { return e.audio().IsBusMuted("sfx"); }
bool MusicMuted(engine::Engine& e) { return e.audio().FirstPlaylistController()->IsMuted(); }

// OverlayTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MuteToggleTest : public OverlayTest, public ::testing::WithParamInterface<ToggleCase> {};

// Goes through three runs on one settings file: the first mutes, the second starts muted and
// unmutes, the third starts unmuted.
TEST_P(MuteToggleTest, TheStoredStateIsAppliedWhenTheToggleIsMadeAfterARestart) {
  const ToggleCase& c = GetParam();
  Launch();
  Arrive();
  Click("MenuButton");
  Fades();
  Click(c.button);
  EXPECT_EQ(e().prefs().GetInt(c.key), 1);
  EXPECT_TRUE(c.muted(e()));
  EXPECT_TRUE(Menu().IsMenuOpened()) << "a click on a widget leaves the menu open";
  Fades();
  EXPECT_EQ(LookOf(c.button), kMutedShown);
  EXPECT_EQ(LookOf(c.other), kShown) << "the other toggle is left alone";

  // The game again, with what the first run stored: muted from the moment the toggle is made.
  Launch();
  // Checked before Arrive, so the stored mute must be applied while scene 0 is built, not when the
  // menu is first opened.
  EXPECT_TRUE(c.muted(e())) << "before the first frame";
  Arrive();
  EXPECT_EQ(LookOf(c.button), kHidden) << "hidden until the menu opens";
  Click("MenuButton");
  Fades();
  EXPECT_EQ(LookOf(c.button), kMutedShown);

  Click(c.button);
  // The fallback of -1 tells a stored 0 from a missing key: unmuting writes 0 and does not remove
  // the entry.
  EXPECT_EQ(e().prefs().GetInt(c.key, -1), 0);
  EXPECT_FALSE(c.muted(e()));
  Fades();
  EXPECT_EQ(LookOf(c.button), kShown);
  Launch();
  EXPECT_FALSE(c.muted(e()));
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, MuteToggleTest,
    ::testing::Values(ToggleCase{"MuteButton", PrefsConfig::MUTE_STATE, "MuteButtonMusic", SoundMuted},
                      ToggleCase{"MuteButtonMusic", PrefsConfig::MUTE_STATE_MUSIC, "MuteButton", MusicMuted}),
    [](const auto& param) { return std::string(param.param.button); });

// Only the value 1 counts as muted; 2 and -1, which a plain non-zero test would accept, leave both
// toggles on.
TEST_F(OverlayTest, OnlyAStoredOneMutes) {
  for (int stored : {2, -1, 0}) {
    // This run is there only to write the values. The toggles read them when they are made, so a
    // second Launch has to follow.
    Launch();
    e().prefs().SetInt(PrefsConfig::MUTE_STATE, stored);
    e().prefs().SetInt(PrefsConfig::MUTE_STATE_MUSIC, stored);
    Launch();
    EXPECT_FALSE(SoundMuted(e())) << stored;
    EXPECT_FALSE(MusicMuted(e())) << stored;
    Arrive();
    Click("MenuButton");
    Fades();
    EXPECT_EQ(LookOf("MuteButton"), kShown) << stored;
  }
}

TEST_F(OverlayTest, TheExitButtonNeverShowsNorQuits) {
  Launch();
  Arrive();
  for (int round = 0; round < 2; ++round) {
    Click("MenuButton");
    Fades();
    EXPECT_EQ(LookOf("ExitButton"), kHidden);
    // Click requires the step itself to succeed, and it does on this hidden button. What is tested
    // is that the click has no effect: no quit is requested.
    Click("ExitButton");
    EXPECT_FALSE(e().service<engine::Application>().quitRequested());
    Click("MenuButton");
    Fades();
    EXPECT_EQ(LookOf("ExitButton"), kHidden);
  }
}

TEST_F(OverlayTest, ATapOverAWidgetNeverReachesTheLevel) {
  Launch();
  Arrive();
  // TouchableUnder puts a box on the camera ray through that pixel, in front of the level, so a
  // tap that got past the widget would hit it and raise its count.
  uitest::CountingTouchable& underMenu = TouchableUnder(CentreOf("MenuButton"));
  // The sound toggle is hidden while the menu is closed, and still takes the pointer.
  uitest::CountingTouchable& underToggle = TouchableUnder(CentreOf("MuteButton"));
  uitest::CountingTouchable& inTheOpen = TouchableUnder({300, 300});
  runner->Frame();

  Click("MenuButton");
  EXPECT_EQ(underMenu.clicks, 0);
  EXPECT_TRUE(Menu().IsMenuOpened());
  Click("MenuButton");
  EXPECT_EQ(underMenu.clicks, 0);
  EXPECT_FALSE(Menu().IsMenuOpened());
  Fades();

  engine::Vector2 toggle = CentreOf("MuteButton");
  // Taps the pixel instead of naming the widget, so the pointer has to find what lies there.
  runner->TapAt(toggle.x, toggle.y);
  EXPECT_EQ(underToggle.clicks, 0);
  EXPECT_FALSE(Menu().IsMenuOpened());
  EXPECT_FALSE(SoundMuted(e())) << "the hidden toggle is not clickable";

  // The same kind of object out in the open is tapped.
  runner->TapAt(300, 300);
  // Shows that such an object does count taps, so the zeros above mean the widgets held the taps
  // back.
  EXPECT_EQ(inTheOpen.clicks, 1);
}

TEST_F(OverlayTest, ATapWhileTheMenuIsOpenClosesItAndStillReachesTheLevel) {
  Launch();
  Arrive();
  uitest::CountingTouchable& target = TouchableUnder({300, 300});
  Click("MenuButton");
  Fades();
  TakeSounds();
  runner->TapAt(300, 300);
  EXPECT_FALSE(Menu().IsMenuOpened());
  EXPECT_EQ(target.clicks, 1);
  // One sound, from the menu closing: the touchable plays none, and the opening sound was taken
  // before the tap.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"grab 0.5"});
  Fades();
  EXPECT_EQ(LookOf("MuteButton"), kHidden);
  EXPECT_EQ(LookOf("MenuButton"), kMenuClosed);
}

TEST_F(OverlayTest, ATapWhileTheMenuIsOpenStillPressesTheButtonUnderIt) {
  // Launch reads levelFile when it sets up the runner, so it has to be set first.
  levelFile = "shape-pair.json";
  Launch();
  Arrive();
  Click("MenuButton");
  Fades();
  std::string error;
  ASSERT_TRUE(runner->Tap("Triangle A", &error)) << error;
  EXPECT_FALSE(Menu().IsMenuOpened());
  engine::GameObject* button = runner->FindObject("Triangle A");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->GetComponent<Guzik>()->IsPressed());
}

TEST_F(OverlayTest, TheOverlayOutlivesLevelLoads) {
  Launch(3);
  Arrive();
  // The address is kept to show that the same overlay survives the load, not one rebuilt in its
  // place.
  engine::GameObject* overlay = &Menu().gameObject();
  Click("MenuButton");
  e().LoadScene(2);
  runner->Frame();
  ASSERT_TRUE(runner->Settle());
  EXPECT_EQ(e().activeSceneBuildIndex(), 2);
  EXPECT_EQ(&Menu().gameObject(), overlay);
  EXPECT_EQ(e().FindObjectsOfType<UIScript>().size(), 1u);
  // The menu was open before the load, so one click closes it only if the open state was kept too.
  Click("MenuButton");
  EXPECT_FALSE(Menu().IsMenuOpened());
}

// Where am I: the open menu shows the level's number and the count, and keeps it right when the
// level changes under the open menu; closed, it shows nothing.
TEST_F(OverlayTest, TheOpenMenuShowsTheLevelNumberAndTheCount) {
  // The count leaves out the bootstrap scene: 41 scenes are 40 levels. In the same way Launch(3)
  // below makes 4 scenes and shows "1 / 3".
  EXPECT_EQ(LevelNumberText::Caption(7, 41), "7 / 40");
  EXPECT_EQ(LevelNumberText::Caption(0, 41), "");
  Launch(3);
  Arrive();
  engine::GameObject* number = runner->FindObject("LevelNumber");
  ASSERT_NE(number, nullptr);
  engine::UiText* text = number->GetComponent<engine::UiText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->color.a, 0);
  Click("MenuButton");
  Fades();
  EXPECT_EQ(text->text, "1 / 3");
  // An exact comparison, without the small tolerance Look allows, so the fade has to end on 1
  // itself.
  EXPECT_EQ(text->color.a, 1);
  e().LoadScene(2);
  runner->Frame();
  ASSERT_TRUE(runner->Settle());
  // Read through the pointer taken before the load, with no click in between: the open menu has to
  // update its own text.
  EXPECT_EQ(text->text, "2 / 3");
  Click("MenuButton");
  Fades();
  EXPECT_EQ(text->color.a, 0);
}

// The dump's overlay part says, widget by widget, what a player sees and can click.
TEST_F(OverlayTest, TheDumpListsEachWidgetShownAndClickable) {
  Launch();
  Arrive();
  auto path = [](engine::GameObject& o) { return o.HierarchyPath(); };
  std::string closed = app::OverlayDump(path);
  // The whole JSON object is searched for, so the order of its fields and the way numbers are
  // written are fixed here as well.
  EXPECT_NE(closed.find("{\"path\":\"UI/MenuButton/Image\",\"shown\":true,\"alpha\":0.5,\"takesClicks\":true}"),
            std::string::npos)
      << closed;
  EXPECT_NE(closed.find("{\"path\":\"UI/MuteButton/Image\",\"shown\":false,\"alpha\":0,\"takesClicks\":false}"),
            std::string::npos)
      << closed;
  Click("MenuButton");
  Fades();
  std::string open = app::OverlayDump(path);
  EXPECT_NE(open.find("{\"path\":\"UI/MuteButton/Image\",\"shown\":true,\"alpha\":1,\"takesClicks\":true}"),
            std::string::npos)
      << open;
}

TEST_F(OverlayTest, TheUiStepNeedsAShownWidget) {
  Launch();
  Arrive();
  std::string message;
  EXPECT_EQ(RunUiStep("NoSuchWidget", &message), app::kExitExpectation);
  EXPECT_NE(message.find("NoSuchWidget"), std::string::npos) << message;
  // The link switches itself off when made.
  EXPECT_EQ(RunUiStep("FullLink", &message), app::kExitExpectation);
  // A level object is no widget.
  EXPECT_EQ(RunUiStep("SolutionManager", &message), app::kExitExpectation);
  // A path with the parent's name finds the widget as well as a bare name does.
  EXPECT_EQ(RunUiStep("UI/MenuButton", &message), app::kExitOk) << message;
  EXPECT_TRUE(Menu().IsMenuOpened());
}

}  // namespace

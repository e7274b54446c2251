// The menu's next-level and previous-level buttons: when each is offered, where each goes, and
// how both are set for the level they lead to. The build is the shipped bootstrap with six
// levels (N = 7 scenes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PrefsConfig.h"
#include "ui/overlay_fixture.h"

namespace {

using uitest::kHidden;
using uitest::kShown;
using uitest::Look;
using uitest::OverlayTest;

constexpr int kLevels = 6;
constexpr int kScenes = kLevels + 1;
constexpr int kNoProgress = -1;

struct NavigationCase {
  const char* name;
  int progress;         // stored "level_progress", or kNoProgress
  int level;            // the level the run resumes at
  Look next, previous;  // when the menu opens there
  const char* click;    // nullptr: no click
  int arrivesAt;
  Look nextAfter, previousAfter;
  int progressAfter;
  friend void PrintTo(const NavigationCase& c, std::ostream* out) { *out << c.name; }
};

class NavigationTest : public OverlayTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, ButtonsFollowTheStoredProgress) {
  const NavigationCase& c = GetParam();
  Launch(kLevels);
  ASSERT_EQ(e().sceneCountInBuildSettings(), kScenes);
  e().prefs().SetInt(PrefsConfig::LAST_LEVEL, c.level);
  if (c.progress != kNoProgress) e().prefs().SetInt(PrefsConfig::LEVEL_PROGRESS, c.progress);
  Arrive();
  ASSERT_EQ(e().activeSceneBuildIndex(), c.level);

  Click("MenuButton");
  Fades();
  EXPECT_EQ(LookOf("NextLevelButton"), c.next);
  EXPECT_EQ(LookOf("PreviousLevelButton"), c.previous);
  if (!c.click) return;

  TakeSounds();
  e().trace().ClearRecorded();
  Click(c.click);
  std::vector<std::string> sounds = TakeSounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "grab 0.5");
  ASSERT_TRUE(runner->Settle());
  EXPECT_EQ(e().activeSceneBuildIndex(), c.arrivesAt);
  EXPECT_TRUE(Menu().IsMenuOpened()) << "the menu stays open across the jump";
  EXPECT_EQ(LookOf("NextLevelButton"), c.nextAfter);
  EXPECT_EQ(LookOf("PreviousLevelButton"), c.previousAfter);
  EXPECT_EQ(e().prefs().GetInt(PrefsConfig::LEVEL_PROGRESS, kNoProgress), c.progressAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTest,
    ::testing::Values(
        // Next hidden because 1 < 1 is false, previous because 1 - 1 > 0 is false.
        NavigationCase{"FreshStoreLevel1", kNoProgress, 1, kHidden, kHidden, nullptr, 0, {}, {}, 0},
        NavigationCase{"FreshStoreLevel3", kNoProgress, 3, kHidden, kShown, nullptr, 0, {}, {}, 0},
        NavigationCase{"PlayingLevel3", 3, 3, kHidden, kShown, nullptr, 0, {}, {}, 0},
        // Levels 1 to 4 finished: level 4 stays below the progress, level 5 does not.
        NavigationCase{"Progress5Level3Next", 5, 3, kShown, kShown, "NextLevelButton", 4, kShown, kShown, 5},
        NavigationCase{"Progress5Level4Next", 5, 4, kShown, kShown, "NextLevelButton", 5, kHidden, kShown, 5},
        // Skipping forwards raises the progress as finishing would.
        NavigationCase{"Progress4Level3Next", 4, 3, kShown, kShown, "NextLevelButton", 4, kHidden, kShown, 4},
        NavigationCase{"Progress3Level2Previous", 3, 2, kShown, kShown, "PreviousLevelButton", 1, kShown, kHidden, 3},
        // A finished game offers both everywhere and goes round at both ends.
        NavigationCase{"FinishedLevel4", kScenes, 4, kShown, kShown, nullptr, 0, {}, {}, 0},
        NavigationCase{"FinishedLevel1Previous", kScenes, 1, kShown, kShown, "PreviousLevelButton", kScenes - 1, kShown,
                       kShown, kScenes},
        NavigationCase{"FinishedLevel2Previous", kScenes, 2, kShown, kShown, "PreviousLevelButton", 1, kShown, kShown,
                       kScenes},
        NavigationCase{"FinishedLastLevelNext", kScenes, kScenes - 1, kShown, kShown, "NextLevelButton", 1, kShown,
                       kShown, kScenes}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OverlayTest, ThePreviousLevelClickIsLogged) {
  Launch(kLevels);
  e().prefs().SetInt(PrefsConfig::LAST_LEVEL, 2);
  e().prefs().SetInt(PrefsConfig::LEVEL_PROGRESS, 3);
  Arrive();
  Click("MenuButton");
  Fades();
  e().trace().ClearRecorded();
  Click("PreviousLevelButton");
  int logged = 0;
  for (const engine::TraceEvent& ev : e().trace().recorded())
    if (ev.type == "log" && std::get<std::string>(ev.Find("message")->value) == "GoToPreviousLevel") ++logged;
  EXPECT_EQ(logged, 1);
}

TEST_F(OverlayTest, AHiddenNavigationButtonCannotBeClicked) {
  Launch(kLevels);
  e().prefs().SetInt(PrefsConfig::LAST_LEVEL, 1);
  Arrive();
  // With the menu closed, and with it open on the first level of an unfinished game.
  Click("PreviousLevelButton");
  Click("NextLevelButton");
  Click("MenuButton");
  Fades();
  Click("PreviousLevelButton");
  Click("NextLevelButton");
  runner->Frames(3);
  EXPECT_FALSE(e().IsLoadPending());
  EXPECT_EQ(e().activeSceneBuildIndex(), 1);
  EXPECT_EQ(e().prefs().GetInt(PrefsConfig::LEVEL_PROGRESS, kNoProgress), kNoProgress);
}

}  // namespace

// The order rules: runs in rising order, undo, wrong presses, other kinds, push-back traps,
// completion with its blink, black-and-white alternation, and the feature's solved state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/AudioConfig.h"
#include "features/order_math_jigsaw_fixture.h"

namespace {

using features_test::Bar;
using features_test::Circle;
using features_test::KeepOpen;
using features_test::Level;
using features_test::Push;
using features_test::PushBack;
using O = EGuzikOrderType;

// Bars 1, 2, 3, two circles, a push button and two push-back traps.
Level Mixed() {
  return {Bar("B1", 1),    Bar("B2", 2),       Bar("B3", 3),       Circle("C1", 1), Circle("C2", 2),
          Push("P1", 1),   PushBack("X1"),     PushBack("X2"),     KeepOpen()};
}

// Bars 1, 2, 2, 3.
Level Twins() { return {Bar("B1", 1), Bar("B2a", 2), Bar("B2b", 2), Bar("B3", 3), KeepOpen()}; }

// Bars on white (W) and black (K) boxes; circles all white; push buttons of both colours.
Level BlackAndWhite() {
  return {Bar("W1", 1),      Bar("K2", 2, true),     Bar("W3", 3),          Bar("K4", 4, true),
          Circle("CW1", 1),  Circle("CW2", 2),       Push("PW1", 1),        Push("PW2", 2),
          Push("PK3", 3, true), KeepOpen()};
}

struct RunCase {
  const char* name;
  Level (*level)();
  std::vector<std::string> taps;
  std::set<std::string> pressedAfter;
  std::vector<std::string> barsRun;  // pressedGuziksBars, in order
  int askedColour;                   // blackOrWhite after the taps
  int okSounds;                      // "closedline1": the completion blink of a run
  int okFlashes, errorFlashes;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class OrderRuns : public features_test::FeatureFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(OrderRuns, PressedStatesRunAndFeedback) {
  const RunCase& c = GetParam();
  Load(c.level());
  Taps(c.taps);
  EXPECT_EQ(PressedSet(), c.pressedAfter);
  std::vector<std::string> bars;
  for (GuzikOrder* g : Order().pressedGuziksBars) bars.push_back(g->gameObject().name());
  EXPECT_EQ(bars, c.barsRun);
  EXPECT_EQ(Order().blackOrWhite, c.askedColour);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), c.okSounds);
  // The order rules never play the fail sound: their pop-back answers with the flash alone.
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 0);
  EXPECT_EQ(Flashes("ok"), c.okFlashes);
  EXPECT_EQ(Flashes("error"), c.errorFlashes);
}

// All boxes of Mixed and Twins are white: after a press black is asked for (1), -1 with no run.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderRuns,
    ::testing::Values(
        RunCase{"Bars123Complete", Mixed, {"B1", "B2", "B3"}, {"B1", "B2", "B3"}, {"B1", "B2", "B3"}, 1, 1, 1, 0},
        RunCase{"TwinsInOneSequence", Twins, {"B1", "B2a", "B2b", "B3"}, {"B1", "B2a", "B2b", "B3"},
                {"B1", "B2a", "B2b", "B3"}, 1, 1, 1, 0},
        RunCase{"TwinsInTheOther", Twins, {"B1", "B2b", "B2a", "B3"}, {"B1", "B2a", "B2b", "B3"},
                {"B1", "B2b", "B2a", "B3"}, 1, 1, 1, 0},
        // 3 needs both 2s down: the run pops back and 3 starts a new one.
        RunCase{"ThreeBeforeTheSecondTwo", Twins, {"B1", "B2a", "B3"}, {"B3"}, {"B3"}, 1, 0, 0, 1},
        // The first press of a run is taken whatever its number; then 1 is below it.
        RunCase{"WrongFirstPress", Mixed, {"B3", "B1"}, {"B1"}, {"B1"}, 1, 0, 0, 1},
        RunCase{"UndoOfTheLastPress", Mixed, {"B1", "B2", "B2"}, {"B1"}, {"B1"}, 1, 0, 0, 0},
        RunCase{"UndoDownToNothing", Mixed, {"B1", "B1"}, {}, {}, -1, 0, 0, 0},
        RunCase{"EarlierPressedBarDoesNothing", Mixed, {"B1", "B2", "B1"}, {"B1", "B2"}, {"B1", "B2"}, 1, 0, 0, 0},
        // Another kind pops the bars back and starts its own run, whatever its number.
        RunCase{"CirclePopsBackTheBars", Mixed, {"B1", "B2", "C2"}, {"C2"}, {}, 1, 0, 0, 1},
        RunCase{"PushBackReleasesTheRun", Mixed, {"B1", "B2", "X1"}, {"X1"}, {}, -1, 0, 0, 1},
        RunCase{"SamePushBackAgainOnlyToggles", Mixed, {"B1", "X1", "X1"}, {}, {}, -1, 0, 0, 1},
        RunCase{"PushBackReleasesOtherPushBack", Mixed, {"X1", "X2"}, {"X2"}, {}, -1, 0, 0, 1},
        // A complete run is never popped back (the empty circle run's pop-back still resets the colour).
        RunCase{"CompleteRunSurvivesAPushBack", Mixed, {"B1", "B2", "B3", "X1"}, {"B1", "B2", "B3", "X1"},
                {"B1", "B2", "B3"}, -1, 1, 1, 0},
        RunCase{"CompleteRunIgnoresTouches", Mixed, {"B1", "B2", "B3", "B3"}, {"B1", "B2", "B3"},
                {"B1", "B2", "B3"}, 1, 1, 1, 0},
        // Black and white bars alternate: white 1, black 2, white 3, black 4.
        RunCase{"AlternatingBars", BlackAndWhite, {"W1", "K2", "W3", "K4"}, {"W1", "K2", "W3", "K4"},
                {"W1", "K2", "W3", "K4"}, 0, 1, 1, 0},
        // After black 2 white is asked for; black 4 fails the colour test and starts a new run.
        RunCase{"SameColourTwiceStartsANewRun", BlackAndWhite, {"W1", "K2", "K4"}, {"K4"}, {"K4"}, 0, 0, 0, 1},
        // Releasing the last bar asks for the colour after the new last one.
        RunCase{"UndoAsksForTheColourAfterTheNewLast", BlackAndWhite, {"W1", "K2", "K2"}, {"W1"}, {"W1"}, 1, 0, 0,
                0},
        // Push buttons are never marked two-coloured: white after white is fine in the push run.
        RunCase{"PushRunIgnoresColours", BlackAndWhite, {"PW1", "PW2", "PK3"}, {"PW1", "PW2", "PK3"}, {}, 0, 1, 1,
                0}),
    [](const ::testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

using OrderRules = features_test::FeatureFixture;

TEST_F(OrderRules, TwoColouredBarsAndCirclesAreMarkedPushNever) {
  Load(BlackAndWhite());
  for (const char* n : {"W1", "K2", "W3", "K4"}) EXPECT_TRUE(Button(n)->isFeatureBlackAndWhite) << n;
  for (const char* n : {"CW1", "CW2", "PW1", "PW2", "PK3"}) EXPECT_FALSE(Button(n)->isFeatureBlackAndWhite) << n;
  EXPECT_EQ(Order().guziki.size(), 9u);
}

TEST_F(OrderRules, CompletionPlaysOkBlinksTheCameraAndTheBarsTenthsApart) {
  Load(Mixed());
  Taps({"B1", "B2"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("B3");
  EXPECT_TRUE(Order().isBarsSolved);
  ASSERT_EQ(Volumes(AudioConfig::GUZIKI_OK), std::vector<double>{1.0});
  EXPECT_EQ(Flashes("ok"), 1);
  // The bars blink in scene order, 0.1 s (6 frames) apart; nothing else blinks.
  std::vector<int> start = BlinkStartFrames({"B1", "B2", "B3", "C1", "P1"}, 0.5f);
  ASSERT_GT(start[0], 0);
  EXPECT_EQ(start[1] - start[0], 6);
  EXPECT_EQ(start[2] - start[1], 6);
  EXPECT_EQ(start[3], -1);
  EXPECT_EQ(start[4], -1);
}

TEST_F(OrderRules, WrongPressReleasesWithTheErrorFlashAndNoSound) {
  Load(Mixed());
  Taps({"B3"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("B1");
  EXPECT_EQ(Flashes("error"), 1);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 0);
  // B3 comes up, B1 goes down: one release sound and one press sound.
  EXPECT_EQ(Sounds(AudioConfig::QEL_CLICK_BACK), 1);
  EXPECT_EQ(Sounds(AudioConfig::QEL_CLICK_3), 1);
  EXPECT_EQ(Order().lastTouchedGuzik, FeatureOf<GuzikOrder>("B3"));
}

TEST_F(OrderRules, PushBackWithNothingUnfinishedFlashesNothing) {
  Load(Mixed());
  Taps({"B1", "B2", "B3"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("X1");
  EXPECT_TRUE(Pressed("X1"));
  EXPECT_EQ(Flashes("error"), 0);
}

// The whole feature: every kind without buttons counts as solved, silently.
TEST_F(OrderRules, BarsAloneSolveTheFeatureAndLaterTouchesAreIgnored) {
  Load({Bar("B1", 1), Bar("B2", 2), PushBack("X1"), KeepOpen()});
  Taps({"B1", "B2"});
  EXPECT_TRUE(Order().isSolutionReady);
  EXPECT_TRUE(Order().isCirclesSolved);
  EXPECT_TRUE(Order().isPushSolved);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), 1);
  EXPECT_EQ(Count("solved", "feature", "ORDER"), 1);
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  // The trap can be up or down: the feature stays solved and ignores it.
  Touch("X1");
  Touch("B2");
  EXPECT_FALSE(Pressed("X1"));
  EXPECT_TRUE(Pressed("B2"));
  EXPECT_EQ(Count("sound"), 0);
}

// Through the solution manager: a math button while the bars are unfinished pops them back.
TEST_F(OrderRules, MathButtonAfterAnUnfinishedRunPopsItBack) {
  Load({Bar("B1", 1), Bar("B2", 2), Bar("B3", 3), features_test::Num("N", 4), KeepOpen()});
  Taps({"B1", "B2"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("N");
  EXPECT_EQ(PressedSet(), std::set<std::string>{"N"});
  EXPECT_TRUE(Order().pressedGuziksBars.empty());
  EXPECT_EQ(Order().blackOrWhite, -1);
  EXPECT_EQ(Flashes("error"), 1);
  EXPECT_EQ(Solution().activeFeature, EFeatureType::MATH);
  // Back to the bars: the math run pops back in turn, and the bars start again from 1.
  RunSeconds(0.6f);
  Taps({"B1", "B2", "B3"});
  EXPECT_EQ(PressedSet(), (std::set<std::string>{"B1", "B2", "B3"}));
  EXPECT_TRUE(Order().isBarsSolved);
}

TEST_F(OrderRules, FeatureWithNoOrderButtonsIsSolvedAtTheFirstCheck) {
  Load({KeepOpen(), features_test::Piece("J", 0)});
  Touch("J");
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::ORDER));
  EXPECT_EQ(Flashes("ok"), 0);
}

// A pressed button hidden in a closed inner cube survives the pop-back and stays in its run.
TEST_F(OrderRules, HiddenButtonSurvivesThePopBack) {
  Load(Mixed());
  Taps({"B1", "B2"});
  Button("B1")->isHiddenInInnerCube = true;
  Order().PopBackLastGuziksOfType(O::BAR);
  EXPECT_TRUE(Pressed("B1"));
  EXPECT_FALSE(Pressed("B2"));
  ASSERT_EQ(Order().pressedGuziksBars.size(), 1u);
  EXPECT_EQ(Order().pressedGuziksBars[0], FeatureOf<GuzikOrder>("B1"));
  EXPECT_EQ(Order().blackOrWhite, -1);
}

// A feature component on an object without a button is a slip of level data: the rules leave it
// out instead of reaching for a button that is not there.
TEST_F(OrderRules, FeatureComponentsWithoutAButtonTakeNoPart) {
  Load({Bar("B1", 1), features_test::Num("N", 1), features_test::Piece("J", 0), KeepOpen()});
  engine::GameObject& stray = e.activeScene().CreateObject("Stray");
  stray.AddComponent<GuzikOrder>();
  stray.AddComponent<GuzikMath>();
  stray.AddComponent<GuzikJigsaw>();
  Frame();
  Order().Start();
  Math().Start();
  Jigsaw().Start();
  EXPECT_EQ(Order().guziki.size(), 1u);
  EXPECT_EQ(Math().guziki.size(), 1u);
  EXPECT_EQ(Jigsaw().guziki.size(), 1u);
  Taps({"B1", "N", "J"});
  Order().PopBackLastGuziks();
  Solution().CheckSolutionsComplete();
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::ORDER));
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::JIGSAW));
}

TEST_F(OrderRules, SwitchFlipsTheAskedColourAndLeavesAnyAlone) {
  Load(BlackAndWhite());
  Order().SwitchBlackAndWhite();
  EXPECT_EQ(Order().blackOrWhite, -1);
  Touch("W1");
  EXPECT_EQ(Order().blackOrWhite, 1);
  Order().SwitchBlackAndWhite();
  EXPECT_EQ(Order().blackOrWhite, 0);
}

TEST_F(OrderRules, OrderTestTable) {
  Load(Twins());
  FratureOrderManager& m = Order();
  GuzikOrder* b1 = FeatureOf<GuzikOrder>("B1");
  GuzikOrder* b2a = FeatureOf<GuzikOrder>("B2a");
  GuzikOrder* b3 = FeatureOf<GuzikOrder>("B3");
  EXPECT_TRUE(m.CanAddToListOfType(b3));  // an empty run takes anything
  Touch("B1");
  Touch("B2a");
  EXPECT_FALSE(m.CanAddToListOfType(b1));                     // below the last press
  EXPECT_FALSE(m.CanAddToListOfType(b3));                     // B2b is still up
  EXPECT_TRUE(m.CanAddToListOfType(FeatureOf<GuzikOrder>("B2b")));  // same number as the last
  EXPECT_TRUE(m.AreAllButtonsOfOrderPressed(b2a));
  GuzikOrder trap;
  trap.orderType = O::PUSH_BACK;
  EXPECT_FALSE(m.CanAddToListOfType(&trap));
  EXPECT_EQ(m.GetLastGuzikFromList(&trap), nullptr);
}

}  // namespace

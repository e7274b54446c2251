// The jigsaw rules: pairs by type, the pop-back of a half-done pair, black-and-white pairs, a
// type of three, the inner-cube release mark, and the feature's solved state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/AudioConfig.h"
#include "features/order_math_jigsaw_fixture.h"

namespace {

using features_test::KeepOpen;
using features_test::Level;
using features_test::Piece;

// Ordinary pairs of types 0, 3 and 5; a pair of type 7 on a white (W7) and a black (K7) box; a
// type 9 of three buttons.
Level Pairs() {
  return {Piece("A0", 0),        Piece("B0", 0), Piece("A3", 3),  Piece("B3", 3),  Piece("A5", 5),
          Piece("B5", 5),        Piece("W7", 7), Piece("K7", 7, true), Piece("A9", 9), Piece("B9", 9),
          Piece("C9", 9),        KeepOpen()};
}

struct PairCase {
  const char* name;
  std::vector<std::string> taps;
  std::set<std::string> pressedAfter;
  std::vector<int> completed;
  int lastType;
  int okSounds, failSounds;  // "closedline1" at 1, "collapse multi" at 0.5
  int okFlashes, errorFlashes;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class JigsawPairs : public features_test::FeatureFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(JigsawPairs, PressedStatesAndFeedback) {
  const PairCase& c = GetParam();
  Load(Pairs());
  Taps(c.taps);
  EXPECT_EQ(PressedSet(), c.pressedAfter);
  EXPECT_EQ(Jigsaw().completed, c.completed);
  EXPECT_EQ(Jigsaw().lastType, c.lastType);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), c.okSounds);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), c.failSounds);
  for (double v : Volumes(AudioConfig::GUZIKI_OK)) EXPECT_DOUBLE_EQ(v, 1.0);
  for (double v : Volumes(AudioConfig::GUZIKI_FAIL)) EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_EQ(Flashes("ok"), c.okFlashes);
  EXPECT_EQ(Flashes("error"), c.errorFlashes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JigsawPairs,
    ::testing::Values(
        PairCase{"FirstTouchOnlyPresses", {"A3"}, {"A3"}, {}, 3, 0, 0, 0, 0},
        PairCase{"PairCompletes", {"A0", "B0"}, {"A0", "B0"}, {0}, 0, 1, 0, 1, 0},
        PairCase{"CompletePairIgnoresTouches", {"A0", "B0", "A0"}, {"A0", "B0"}, {0}, 0, 1, 0, 1, 0},
        PairCase{"OtherTypePopsBackTheHalf", {"A3", "A5"}, {"A5"}, {}, 5, 0, 1, 0, 1},
        // After a complete pair the next type starts without a pop-back.
        PairCase{"NextPairAfterACompleteOne", {"A0", "B0", "A3", "B3"}, {"A0", "B0", "A3", "B3"}, {0, 3}, 3, 2, 0,
                 2, 0},
        PairCase{"PressedHalfOfAnOrdinaryPairIsReleased", {"A3", "A3"}, {}, {}, 3, 0, 0, 0, 0},
        // White then black: the pair completes.
        PairCase{"BlackAndWhitePairAlternates", {"W7", "K7"}, {"W7", "K7"}, {7}, 7, 1, 0, 1, 0},
        // The pressed white half asks for black: touching it again fails the colour test, the pair
        // pops back and the touched half goes down again.
        PairCase{"PressedBlackAndWhiteHalfCannotBeReleased", {"W7", "W7"}, {"W7"}, {}, 7, 0, 1, 0, 1},
        // A type of three completes with two; the third can no longer be pressed.
        PairCase{"TypeOfThreeCompletesWithTwo", {"A9", "B9", "C9"}, {"A9", "B9"}, {9}, 9, 1, 0, 1, 0},
        PairCase{"ThirdOfThreeBeforeCompletionCountsToo", {"A9", "C9"}, {"A9", "C9"}, {9}, 9, 1, 0, 1, 0}),
    [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

using JigsawRules = features_test::FeatureFixture;

TEST_F(JigsawRules, OnlyTwoColouredTypesUpToFifteenAreMarked) {
  Load({Piece("W7", 7), Piece("K7", 7, true), Piece("W15", 15), Piece("K15", 15, true), Piece("W16", 16),
        Piece("K16", 16, true), Piece("W2", 2), Piece("V2", 2), KeepOpen()});
  for (const char* n : {"W7", "K7", "W15", "K15"}) EXPECT_TRUE(Button(n)->isFeatureBlackAndWhite) << n;
  // Type 16 is beyond the marked range: it works as an ordinary pair.
  for (const char* n : {"W16", "K16", "W2", "V2"}) EXPECT_FALSE(Button(n)->isFeatureBlackAndWhite) << n;
  Taps({"W16", "W16"});
  EXPECT_FALSE(Pressed("W16"));
}

TEST_F(JigsawRules, CompletionBlinksBothHalvesATenthApart) {
  Load(Pairs());
  Taps({"A0"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("B0");
  std::vector<int> start = BlinkStartFrames({"A0", "B0", "A3"}, 0.5f);
  ASSERT_GT(start[0], 0);
  EXPECT_EQ(start[1] - start[0], 6);
  EXPECT_EQ(start[2], -1);
}

// The pop-back plays its sound before anything else, releases, then flashes; the flash only
// when the type has buttons at all.
TEST_F(JigsawRules, PopBackSoundsReleasesAndFlashesInThatOrder) {
  Load(Pairs());
  Taps({"A3"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("A5");
  std::vector<std::string> order;
  for (const engine::TraceEvent& ev : e.trace().recorded()) {
    if (ev.type == "flash") order.push_back("flash");
    if (ev.type != "sound") continue;
    const std::string group = std::get<std::string>(ev.Find("group")->value);
    if (group == AudioConfig::GUZIKI_FAIL) order.push_back("fail");
    if (group == AudioConfig::QEL_CLICK_BACK) order.push_back("release");
    if (group == AudioConfig::QEL_CLICK_3) order.push_back("press");
  }
  // Both type-3 buttons are released (pressed or not), then the flash, then A5 goes down.
  EXPECT_EQ(order, (std::vector<std::string>{"fail", "release", "release", "flash", "press"}));
}

TEST_F(JigsawRules, PopBackOfATypeWithoutButtonsSoundsButDoesNotFlash) {
  Load(Pairs());
  Jigsaw().PopBackGuziksOfType(42);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 1);
  EXPECT_EQ(Flashes("error"), 0);
  EXPECT_EQ(Jigsaw().blackOrWhite, -1);
}

TEST_F(JigsawRules, ButtonMarkedToComeUpWithItsInnerCubeDoesNotCount) {
  Load(Pairs());
  Guzik* a = Button("A0");
  a->pressed = true;
  a->unpressOnInnerCubeActivation = true;
  Jigsaw().lastType = 0;
  Touch("B0");
  EXPECT_TRUE(Jigsaw().completed.empty());
  EXPECT_FALSE(Jigsaw().CheckSolutionReadyOfGuziki(0));
  a->unpressOnInnerCubeActivation = false;
  EXPECT_TRUE(Jigsaw().CheckSolutionReadyOfGuziki(0));
  EXPECT_EQ(Jigsaw().completed, std::vector<int>{0});
}

TEST_F(JigsawRules, SolutionManagerPopBackReleasesTheHalfPair) {
  Load({Piece("A0", 0), Piece("B0", 0), features_test::Bar("Bar", 1), features_test::Bar("Bar2", 2), KeepOpen()});
  Taps({"A0"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("Bar");  // another feature: the solution manager pops the jigsaw run back
  EXPECT_FALSE(Pressed("A0"));
  EXPECT_TRUE(Pressed("Bar"));
  EXPECT_EQ(Volumes(AudioConfig::GUZIKI_FAIL), std::vector<double>{0.5});
  EXPECT_EQ(Flashes("error"), 1);
}

TEST_F(JigsawRules, FeatureSolvedWhenEveryJigsawButtonIsDown) {
  Load({Piece("A0", 0), Piece("B0", 0), Piece("A1", 1), Piece("B1", 1), KeepOpen()});
  Taps({"A0", "B0", "A1"});
  EXPECT_FALSE(Solution().IsFeatureSolved(EFeatureType::JIGSAW));
  RunSeconds(0.6f);
  Touch("B1");
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::JIGSAW));
  EXPECT_EQ(Count("solved", "feature", "JIGSAW"), 1);
}

TEST_F(JigsawRules, TypeOfThreeKeepsTheFeatureUnsolved) {
  Load({Piece("A9", 9), Piece("B9", 9), Piece("C9", 9), KeepOpen()});
  Taps({"A9", "B9", "C9"});
  EXPECT_FALSE(Pressed("C9"));
  EXPECT_FALSE(Solution().IsFeatureSolved(EFeatureType::JIGSAW));
}

}  // namespace

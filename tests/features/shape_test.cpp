// The shape rules: runs, completion, pop-backs, NONE buttons and black-and-white groups.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/AudioConfig.h"
#include "features/shape/BlackAndWhiteHelper.h"
#include "level/solution_fixture.h"

namespace {

using rules_test::BoxPlan;
using rules_test::ButtonPlan;
using rules_test::LevelPlan;
using rules_test::Row;
using T = EGuzikShapeType;

// Three triangles, two squares, one circle of its own and a free button.
LevelPlan Groups() {
  LevelPlan l;
  l.boxes = Row(7);
  // The third field is the index of the box the button sits on, so Row(7) must offer indices 0 to
  // 6. The listing order also matters: the blink test expects T1, T2 and T3 to punch in it.
  l.buttons = {{"T1", T::TRIANGLE, 0}, {"T2", T::TRIANGLE, 1}, {"T3", T::TRIANGLE, 2}, {"S1", T::SQUARE, 3},
               {"S2", T::SQUARE, 4},   {"C1", T::CIRCLE, 5},   {"N1", T::NONE, 6}};
  return l;
}

// Triangles on black (TB) and white (TW) boxes, and an all-white square group.
LevelPlan BlackAndWhite() {
  LevelPlan l;
  l.boxes = Row(6);
  l.boxes[0].black = true;
  l.boxes[1].black = true;
  l.buttons = {{"TB1", T::TRIANGLE, 0}, {"TB2", T::TRIANGLE, 1}, {"TW1", T::TRIANGLE, 2},
               {"TW2", T::TRIANGLE, 3}, {"S1", T::SQUARE, 4},    {"S2", T::SQUARE, 5}};
  return l;
}

// One row of the table: a level, the touches played on it in order, and the state expected
// afterwards. A button missing from pressedAfter is expected to be up.
struct RunCase {
  const char* name;
  LevelPlan (*level)();
  std::vector<const char*> touches;
  std::set<std::string> pressedAfter;
  T runAfter;           // lastTouchedGuzikType
  // The colour the next press in a marked group must have: 0 for white, 1 for black, -1 for
  // either. Touching TW1, TB1, TW2, TB2 moves it through 1, 0, 1, 0, so the completed run ends on
  // 0.
  int askedColour;      // blackOrWhite
  int okSounds;         // "closedline1"
  int failSounds;       // "collapse multi"
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ShapeRuns : public rules_test::RulesFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ShapeRuns, PressedStateRunAndSounds) {
  const RunCase& c = GetParam();
  Load(c.level());
  for (const char* t : c.touches) Touch(t);
  // Checks all buttons of the level, not just the touched ones, so a button wrongly left down
  // fails as surely as one that was not pressed. count() is 0 or 1 because pressedAfter is a set.
  for (Guzik* g : e.FindObjectsOfType<Guzik>())
    EXPECT_EQ(g->pressed, c.pressedAfter.count(g->gameObject().name()) == 1) << g->gameObject().name();
  EXPECT_EQ(Shapes().lastTouchedGuzikType, c.runAfter);
  EXPECT_EQ(Shapes().blackOrWhite, c.askedColour);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), c.okSounds);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), c.failSounds);
}

// Buttons on white boxes ask for black next (1); "blackOrWhite" only matters in marked groups.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeRuns,
    ::testing::Values(
        RunCase{"RunCompletes", Groups, {"T1", "T2", "T3"}, {"T1", "T2", "T3"}, T::TRIANGLE, 1, 1, 0},
        RunCase{"OtherGroupPopsBackTheRun", Groups, {"T1", "T2", "S1"}, {"S1"}, T::SQUARE, 1, 0, 1},
        RunCase{"OnlyPressedButtonReleasedLeavesNoRun", Groups, {"T1", "T1"}, {}, T::NONE, 1, 0, 0},
        RunCase{"OneOfSeveralReleasedAlone", Groups, {"T1", "T2", "T1"}, {"T2"}, T::TRIANGLE, 1, 0, 0},
        RunCase{"CompleteGroupIsNotPoppedBack", Groups, {"T1", "T2", "T3", "S1"}, {"T1", "T2", "T3", "S1"},
                T::SQUARE, 1, 1, 0},
        RunCase{"NoneTogglesAndSoundsEachTouch", Groups, {"N1", "N1", "N1"}, {"N1"}, T::NONE, 1, 3, 0},
        RunCase{"NoneDuringRunPopsItBack", Groups, {"T1", "T2", "N1"}, {"N1"}, T::NONE, 1, 0, 1},
        RunCase{"SquaresComplete", Groups, {"S2", "S1"}, {"S1", "S2"}, T::SQUARE, 1, 1, 0},
        // Black and white: after a black press white is asked for (0), after a white one black (1).
        RunCase{"BlackThenWhite", BlackAndWhite, {"TB1", "TW1"}, {"TB1", "TW1"}, T::TRIANGLE, 1, 0, 0},
        RunCase{"SecondBlackStartsANewRun", BlackAndWhite, {"TB1", "TB2"}, {"TB2"}, T::TRIANGLE, 0, 0, 1},
        RunCase{"PressedBlackWhenBlackAskedRestartsWithIt", BlackAndWhite, {"TB1", "TW1", "TB1"}, {"TB1"},
                T::TRIANGLE, 0, 0, 1},
        RunCase{"PressedBlackWhenWhiteAskedIsReleased", BlackAndWhite, {"TB1", "TW1", "TB2", "TB1"},
                {"TW1", "TB2"}, T::TRIANGLE, 1, 0, 0},
        RunCase{"AlternatingRunCompletes", BlackAndWhite, {"TW1", "TB1", "TW2", "TB2"},
                {"TW1", "TB1", "TW2", "TB2"}, T::TRIANGLE, 0, 1, 0},
        // The square group is all white: no alternation is asked of it.
        RunCase{"OneColourGroupIgnoresTheColour", BlackAndWhite, {"S1", "S2"}, {"S1", "S2"}, T::SQUARE, 1, 1, 0}),
    [](const ::testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

using ShapeRules = rules_test::RulesFixture;

TEST_F(ShapeRules, GroupsAreCollectedAndTwoColouredGroupsMarked) {
  Load(BlackAndWhite());
  EXPECT_EQ(Shapes().guziki.size(), 6u);
  EXPECT_EQ(Shapes().guzikiTriangle.size(), 4u);
  EXPECT_EQ(Shapes().guzikiSquare.size(), 2u);
  EXPECT_TRUE(Button("TB1")->isBlack);
  EXPECT_FALSE(Button("TW1")->isBlack);
  // The mark belongs to the group, not to the box colour: black and white triangles both get it,
  // because their group holds both colours.
  for (const char* n : {"TB1", "TB2", "TW1", "TW2"}) EXPECT_TRUE(Button(n)->isFeatureBlackAndWhite) << n;
  for (const char* n : {"S1", "S2"}) EXPECT_FALSE(Button(n)->isFeatureBlackAndWhite) << n;
}

TEST_F(ShapeRules, CompletionFlagsBlinksCameraAndPlaysOkOnce) {
  Load(Groups());
  Touch({"T1", "T2"});
  EXPECT_FALSE(Shapes().isTriangleComplete);
  EXPECT_EQ(Count("flash"), 0);
  Touch("T3");
  EXPECT_TRUE(Shapes().isTriangleComplete);
  EXPECT_EQ(Count("flash", "kind", "ok"), 1);
  auto ok = SoundEvents(AudioConfig::GUZIKI_OK);
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_DOUBLE_EQ(rules_test::Number(*ok[0], "volume"), 1.0);
}

// The completed group's sprites punch 0.1 s apart, in the order the manager collected them.
TEST_F(ShapeRules, CompletionBlinksTheGroupATenthApart) {
  Load(Groups());
  // T1 is touched last although it was listed first. If the blink followed the touches, T2 would
  // start before T1, so this order tells the two apart.
  Touch({"T2", "T3"});
  Frames(5);
  Touch("T1");
  const std::vector<int> starts = PunchStarts({"T1", "T2", "T3", "S1"}, 30);
  // PunchStarts gives -1 for a button that did not punch, as for S1 below. T1 must have a real
  // start, or the differences taken from it would mean nothing.
  ASSERT_GE(starts[0], 1);
  EXPECT_LE(starts[0], 2);
  // The gap of 0.1 s is 6 frames at 60 frames per second, so T3 follows T1 by 12. One frame either
  // way is tolerated.
  EXPECT_NEAR(starts[1] - starts[0], 6, 1);
  EXPECT_NEAR(starts[2] - starts[0], 12, 1);
  EXPECT_EQ(starts[3], -1);  // another group does not blink
}

TEST_F(ShapeRules, TouchOnCompleteGroupChangesNothingAndPlaysNothing) {
  Load(Groups());
  Touch({"T1", "T2", "T3"});
  e.trace().ClearRecorded();
  Touch("T2");
  EXPECT_TRUE(Pressed("T2"));
  EXPECT_EQ(Count("sound"), 0);
  EXPECT_EQ(Count("flash"), 0);
}

TEST_F(ShapeRules, PopBackReleasesTheRunWithErrorFlashAndHalfVolumeFail) {
  Load(Groups());
  Touch({"T1", "T2"});
  e.trace().ClearRecorded();
  Touch("S1");
  EXPECT_EQ(Count("flash", "kind", "error"), 1);
  auto fails = SoundEvents(AudioConfig::GUZIKI_FAIL);
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_DOUBLE_EQ(rules_test::Number(*fails[0], "volume"), 0.5);
  // Every button of the group is released, pressed or not: three release sounds, one press.
  EXPECT_EQ(Sounds(AudioConfig::QEL_CLICK_BACK), 3);
  EXPECT_EQ(Sounds(AudioConfig::QEL_CLICK_3), 1);
}

// A group of one pressed as the first touch after another group's run is not complete yet; its
// next pop-back completes it (and leaves it pressed).
TEST_F(ShapeRules, OneButtonGroupCompletesAtItsNextPopBack) {
  Load(Groups());
  Touch({"T1", "C1"});
  EXPECT_TRUE(Pressed("C1"));
  EXPECT_FALSE(Shapes().isCircleComplete);
  EXPECT_EQ(Shapes().lastTouchedGuzikType, T::CIRCLE);
  RunSeconds(0.6f);  // the pop-back's error flash is over
  e.trace().ClearRecorded();
  // S1 would pop back the circle run. As its one button is down, the group is flagged complete
  // instead, with the OK flash and no fail sound.
  Touch("S1");
  EXPECT_TRUE(Shapes().isCircleComplete);
  EXPECT_TRUE(Pressed("C1"));
  EXPECT_TRUE(Pressed("S1"));
  EXPECT_EQ(Count("flash", "kind", "ok"), 1);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 0);
}

TEST_F(ShapeRules, OneButtonGroupTouchedAgainBeforeItsPopBackIsReleased) {
  Load(Groups());
  // The second touch of C1 meets a group that is not flagged complete, so it works as an ordinary
  // release. Compare T2 in the finished triangle group, where the touch changes nothing.
  Touch({"T1", "C1", "C1"});
  EXPECT_FALSE(Pressed("C1"));
  EXPECT_FALSE(Shapes().isCircleComplete);
  EXPECT_EQ(Shapes().lastTouchedGuzikType, T::NONE);
}

// The pop-back through another feature goes through the same rule.
TEST_F(ShapeRules, OneButtonGroupCompletesWhenAnotherFeaturePopsItBack) {
  Load(Groups());
  Touch({"T1", "C1"});
  // Reports a click for ORDER without touching any button, which makes the shape feature pop back
  // its run just as a touch on another group does.
  Solution().HandleGuzikClick(EFeatureType::ORDER);
  EXPECT_TRUE(Shapes().isCircleComplete);
  EXPECT_TRUE(Pressed("C1"));
}

TEST_F(ShapeRules, FeatureSolvedExactlyWhenEveryShapeButtonIsDown) {
  Load(Groups());
  Touch({"T1", "T2", "T3", "S1", "S2", "C1"});
  EXPECT_FALSE(Solution().IsFeatureSolved(EFeatureType::SHAPE));
  Touch("N1");
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::SHAPE));
  EXPECT_EQ(Count("solved", "feature", "SHAPE"), 1);
}

TEST_F(ShapeRules, ManagerWithoutShapeButtonsIsSolvedAtTheFirstAcceptedTouch) {
  LevelPlan l;
  l.boxes = Row(1);
  l.buttons = {{"Plain", T::NONE, 0, "right", false}};
  Load(l);
  EXPECT_FALSE(Solution().IsFeatureSolved(EFeatureType::SHAPE));
  Touch("Plain");
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::SHAPE));
}

TEST_F(ShapeRules, SwitchFlipsTheAskedColourAndLeavesAnyAlone) {
  Load(BlackAndWhite());
  Shapes().SwitchBlackAndWhite();
  EXPECT_EQ(Shapes().blackOrWhite, -1);
  Touch("TW1");
  EXPECT_EQ(Shapes().blackOrWhite, 1);
  Shapes().SwitchBlackAndWhite();
  EXPECT_EQ(Shapes().blackOrWhite, 0);
  Shapes().SwitchBlackAndWhite();
  EXPECT_EQ(Shapes().blackOrWhite, 1);
}

TEST_F(ShapeRules, PopBackOfABlackAndWhiteRunAsksForAnyColourAgain) {
  Load(BlackAndWhite());
  Touch({"TB1", "TW1"});
  // Called directly, with no new button pressed, so the asked colour can be seen at -1 before the
  // next press sets it.
  Shapes().PopBackLastGuziks();
  EXPECT_EQ(Shapes().blackOrWhite, -1);
  EXPECT_FALSE(Pressed("TB1"));
  EXPECT_FALSE(Pressed("TW1"));
  // The run is still recorded; a new first press of either colour is allowed.
  Touch("TB2");
  EXPECT_TRUE(Pressed("TB2"));
  // The one fail sound comes from the pop-back above. TB2 adds none, because -1 accepts a black
  // button and no second pop-back follows.
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 1);
}

struct ColourCase {
  bool marked, black;
  int asked;
  bool ok;
};

TEST(BlackAndWhiteHelperTest, IsBlackAndWhiteOkTable) {
  engine::Engine e;
  rules_test::RegisterTouchDetector(e);
  engine::GameObject& o = e.activeScene().CreateObject("g");
  Guzik& g = o.AddComponent<Guzik>();
  const ColourCase cases[] = {
      {true, false, -1, true}, {true, true, -1, true},  {true, false, 0, true},  {true, true, 0, false},
      {true, false, 1, false}, {true, true, 1, true},   {false, true, 0, true},  {false, false, 1, true},
      {true, true, 7, true},
  };
  // In these rows a press is refused when the button is marked and either 0 is asked and it is
  // black, or 1 is asked and it is white. -1 accepts both colours, and 7, which is neither code,
  // does not refuse a black one.
  for (const ColourCase& c : cases) {
    g.isFeatureBlackAndWhite = c.marked;
    g.isBlack = c.black;
    EXPECT_EQ(BlackAndWhiteHelper::IsBlackAndWhiteOk(&g, c.asked), c.ok)
        << "marked " << c.marked << " black " << c.black << " asked " << c.asked;
  }
  EXPECT_TRUE(BlackAndWhiteHelper::IsBlackAndWhiteOk(nullptr, 0));
  g.isBlack = true;
  // With false the helper gives the colour to ask for after a press, the opposite one: 0 for a
  // black button. With true it gives the button's own colour, 1, which matches the table row where
  // releasing TB1 leaves black asked.
  EXPECT_EQ(BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(&g, false), 0);
  EXPECT_EQ(BlackAndWhiteHelper::GetBlackOrWhiteFromGuzik(&g, true), 1);
}

}  // namespace

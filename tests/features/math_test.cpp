// The math rules: equations built left to right, their evaluation, wrong results, refusals with
// their flash and sounds, undo, and sums that overflow a 32-bit int.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/AudioConfig.h"
#include "features/order_math_jigsaw_fixture.h"

namespace {

using features_test::KeepOpen;
using features_test::Level;
using features_test::Num;
using features_test::Op;
using features_test::Sign;

// Enough buttons for 2 + 3 = 5, 2 + 3 + 4 = 9, 2 - 5 = 3, and a sign "Number" button (#).
Level Buttons() {
  return {Num("2", 2),          Op("+", Sign::Plus),   Num("3", 3),        Op("=", Sign::Equals),
          Num("5", 5),          Op("+b", Sign::Plus),  Num("4", 4),        Num("9", 9),
          Op("-", Sign::Minus), Op("#", Sign::Number), KeepOpen()};
}

struct EquationCase {
  const char* name;
  std::vector<std::string> taps;
  std::set<std::string> pressedAfter;  // once the refusal flash is over
  std::vector<std::string> inProgress;
  size_t completed;
  int okSounds, failSounds;  // "closedline1" at 1, "collapse multi" at 0.5
  int okFlashes, errorFlashes;
};

void PrintTo(const EquationCase& c, std::ostream* os) { *os << c.name; }

class Equations : public features_test::FeatureFixture, public ::testing::WithParamInterface<EquationCase> {};

TEST_P(Equations, PressedStatesListsAndFeedback) {
  const EquationCase& c = GetParam();
  Load(Buttons());
  Taps(c.taps);
  RunSeconds(0.2f);
  EXPECT_EQ(PressedSet(), c.pressedAfter);
  std::vector<std::string> inProgress;
  for (GuzikMath* g : Math().inProgress) inProgress.push_back(g->gameObject().name());
  EXPECT_EQ(inProgress, c.inProgress);
  EXPECT_EQ(Math().mathObjectsOrder.size(), Math().inProgress.size());
  EXPECT_EQ(Math().completed.size(), c.completed);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), c.okSounds);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), c.failSounds);
  for (double v : Volumes(AudioConfig::GUZIKI_OK)) EXPECT_DOUBLE_EQ(v, 1.0);
  for (double v : Volumes(AudioConfig::GUZIKI_FAIL)) EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_EQ(Flashes("ok"), c.okFlashes);
  EXPECT_EQ(Flashes("error"), c.errorFlashes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Equations,
    ::testing::Values(
        EquationCase{"TwoPlusThreeIsFive", {"2", "+", "3", "=", "5"}, {"2", "+", "3", "=", "5"}, {}, 5, 1, 0, 1, 0},
        EquationCase{"TwoPlusThreePlusFourIsNine",
                     {"2", "+", "3", "+b", "4", "=", "9"},
                     {"2", "+", "3", "+b", "4", "=", "9"},
                     {},
                     7,
                     1,
                     0,
                     1,
                     0},
        // 2 - 5 is -3: all come up and the 3 starts the next equation.
        EquationCase{"WrongResult", {"2", "-", "5", "=", "3"}, {"3"}, {"3"}, 0, 0, 1, 0, 1},
        // Nothing to release; the operator flashes and comes back up.
        EquationCase{"OperatorFirst", {"+"}, {}, {}, 0, 0, 1, 0, 0},
        EquationCase{"TwoNumbersStartANewEquationSilently", {"2", "3"}, {"3"}, {"3"}, 0, 0, 0, 0, 1},
        EquationCase{"EqualsTooEarly", {"2", "="}, {}, {}, 0, 0, 1, 0, 1},
        EquationCase{"TwoOperators", {"2", "+", "="}, {}, {}, 0, 0, 1, 0, 1},
        EquationCase{"WalkTheEquationBack", {"2", "+", "3", "3", "+", "2"}, {}, {}, 0, 0, 0, 0, 0},
        EquationCase{"EarlierPressedButtonOnlySounds", {"2", "+", "3", "+"}, {"2", "+", "3"}, {"2", "+", "3"}, 0, 0,
                     1, 0, 0},
        EquationCase{"CorrectEquationIgnoresTouches", {"2", "+", "3", "=", "5", "+", "5"}, {"2", "+", "3", "=", "5"},
                     {}, 5, 1, 0, 1, 0},
        // "Number" counts as an operator that adds nothing: 2 # 3 = 5 holds.
        EquationCase{"NumberSignAddsNothing", {"2", "#", "3", "=", "5"}, {"2", "#", "3", "=", "5"}, {}, 5, 1, 0, 1,
                     0},
        EquationCase{"NumberSignCannotStart", {"#"}, {}, {}, 0, 0, 1, 0, 0},
        EquationCase{"NumberSignCannotFollowEquals", {"2", "+", "3", "=", "#"}, {}, {}, 0, 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<EquationCase>& p) { return std::string(p.param.name); });

using MathRules = features_test::FeatureFixture;

TEST_F(MathRules, CorrectEquationBlinksItsButtonsTenthsApartAfterTheCameraFlash) {
  Load(Buttons());
  Taps({"2", "+", "3", "="});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("5");
  EXPECT_EQ(Flashes("ok"), 1);
  EXPECT_EQ(Volumes(AudioConfig::GUZIKI_OK), std::vector<double>{1.0});
  std::vector<int> start = BlinkStartFrames({"2", "+", "3", "=", "5", "4"}, 0.8f);
  ASSERT_GT(start[0], 0);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(start[i] - start[i - 1], 6) << i;
  EXPECT_EQ(start[5], -1);
}

TEST_F(MathRules, RefusedOperatorGoesDownAndComesBackAfterATenth) {
  Load(Buttons());
  Touch("+");
  EXPECT_TRUE(Pressed("+"));
  EXPECT_EQ(Math().lastGuzik, FeatureOf<GuzikMath>("+"));
  EXPECT_TRUE(Math().inProgress.empty());
  Frames(4);
  EXPECT_TRUE(Pressed("+"));
  Frames(6);
  EXPECT_FALSE(Pressed("+"));
}

// A touch during the flash must not leave the button down with no equation holding it (the
// flash brings the button up only when it is still down and unclaimed).
TEST_F(MathRules, UndoDuringTheRefusalFlashLeavesTheButtonUp) {
  Load(Buttons());
  Touch("+");
  Touch("+");  // lastGuzik is the flashing button and it is down: the undo releases it
  EXPECT_FALSE(Pressed("+"));
  RunSeconds(0.3f);
  EXPECT_FALSE(Pressed("+"));
  EXPECT_TRUE(Math().inProgress.empty());
}

TEST_F(MathRules, ButtonTakenIntoAnEquationDuringItsFlashStaysDown) {
  Load(Buttons());
  Touch("+");
  Touch("+");  // up again (undo)
  Touch("2");
  Touch("+");  // now accepted after the 2
  RunSeconds(0.3f);
  EXPECT_TRUE(Pressed("+"));
  ASSERT_EQ(Math().inProgress.size(), 2u);
  EXPECT_EQ(Math().inProgress[1], FeatureOf<GuzikMath>("+"));
}

TEST_F(MathRules, UndoKeepsTheLastButtonWhenTheEquationIsEmpty) {
  Load(Buttons());
  Taps({"2", "+", "+", "2"});
  EXPECT_EQ(Math().lastGuzik, FeatureOf<GuzikMath>("2"));
  EXPECT_TRUE(Math().inProgress.empty());
  // The next touch of the 2 presses it again as a fresh start.
  Touch("2");
  EXPECT_TRUE(Pressed("2"));
  ASSERT_EQ(Math().inProgress.size(), 1u);
}

TEST_F(MathRules, OrderTestTable) {
  Load(Buttons());
  FeatureMathManager& m = Math();
  const MathObject two(2, Sign::None), plus(7, Sign::Plus), eq(0, Sign::Equals), hash(0, Sign::Number);
  EXPECT_EQ(plus.GetNumber(), 0);  // only number buttons keep their number
  EXPECT_TRUE(m.CheckIfClickOrderOk(two, nullptr));
  EXPECT_FALSE(m.CheckIfClickOrderOk(plus, nullptr));
  EXPECT_FALSE(m.CheckIfClickOrderOk(hash, nullptr));
  m.mathObjectsOrder = {two};
  EXPECT_FALSE(m.CheckIfClickOrderOk(two, nullptr));
  EXPECT_TRUE(m.CheckIfClickOrderOk(plus, nullptr));
  EXPECT_FALSE(m.CheckIfClickOrderOk(eq, nullptr));
  EXPECT_TRUE(m.CheckIfClickOrderOk(hash, nullptr));
  m.mathObjectsOrder = {two, plus};
  EXPECT_FALSE(m.CheckIfClickOrderOk(eq, nullptr));
  EXPECT_TRUE(m.CheckIfClickOrderOk(two, nullptr));
  m.mathObjectsOrder = {two, plus, two};
  EXPECT_TRUE(m.CheckIfClickOrderOk(eq, nullptr));
  m.mathObjectsOrder.clear();
}

struct SumCase {
  std::vector<MathObject> entries;
  int value;
};

TEST_F(MathRules, CalculatorReadsLeftToRightAndWrapsOnOverflow) {
  Load(Buttons());
  using M = MathObject;
  const M plus(0, Sign::Plus), minus(0, Sign::Minus), eq(0, Sign::Equals), hash(0, Sign::Number);
  const SumCase cases[] = {
      {{M(2, Sign::None), plus, M(3, Sign::None), eq, M(5, Sign::None)}, 5},
      {{M(2, Sign::None), minus, M(5, Sign::None), eq, M(3, Sign::None)}, -3},
      {{M(10, Sign::None), minus, M(3, Sign::None), plus, M(4, Sign::None)}, 11},
      {{M(-4, Sign::None), minus, M(-6, Sign::None)}, 2},
      {{M(2, Sign::None), hash, M(3, Sign::None)}, 5},
      // Past the top of a 32-bit int the sum wraps as two's complement does.
      {{M(INT_MAX, Sign::None), plus, M(1, Sign::None)}, INT_MIN},
      {{M(INT_MIN, Sign::None), minus, M(1, Sign::None)}, INT_MAX},
      {{M(0, Sign::None), minus, M(INT_MIN, Sign::None)}, INT_MIN},
      {{M(INT_MAX, Sign::None), plus, M(INT_MAX, Sign::None)}, -2},
  };
  for (const SumCase& c : cases) {
    Math().mathObjectsOrder = c.entries;
    EXPECT_EQ(Math().Calculator(), c.value);
  }
  Math().mathObjectsOrder.clear();
}

// The same wrap decides a level: INT_MAX + 1 = INT_MIN is a correct equation.
TEST_F(MathRules, OverflowingEquationIsJudgedByTheWrappedSum) {
  Load({Num("max", INT_MAX), Op("+", Sign::Plus), Num("1", 1), Op("=", Sign::Equals), Num("min", INT_MIN),
        KeepOpen()});
  Taps({"max", "+", "1", "=", "min"});
  EXPECT_EQ(Math().completed.size(), 5u);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), 1);
}

TEST_F(MathRules, FeatureSolvedWhenEveryMathButtonIsDown) {
  Load({Num("2", 2), Op("+", Sign::Plus), Num("3", 3), Op("=", Sign::Equals), Num("5", 5), KeepOpen()});
  Taps({"2", "+", "3", "="});
  EXPECT_FALSE(Solution().IsFeatureSolved(EFeatureType::MATH));
  Touch("5");
  EXPECT_TRUE(Solution().IsFeatureSolved(EFeatureType::MATH));
  EXPECT_EQ(Count("solved", "feature", "MATH"), 1);
}

TEST_F(MathRules, PopBackLastGuziksReleasesTheEquationAndKeepsTheLastButton) {
  Load(Buttons());
  Taps({"2", "+", "3"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Math().PopBackLastGuziks();
  EXPECT_EQ(PressedSet(), std::set<std::string>{});
  EXPECT_TRUE(Math().inProgress.empty());
  EXPECT_TRUE(Math().mathObjectsOrder.empty());
  EXPECT_EQ(Math().lastGuzik, FeatureOf<GuzikMath>("3"));
  EXPECT_EQ(Flashes("error"), 1);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 0);
  // With nothing in progress there is nothing to release and no flash.
  RunSeconds(0.6f);
  Math().PopBackLastGuziks();
  EXPECT_EQ(Flashes("error"), 1);
}

// Through the solution manager: an order button while an equation is being built releases it.
TEST_F(MathRules, OrderButtonAfterAnUnfinishedEquationPopsItBack) {
  Load({Num("2", 2), Op("+", Sign::Plus), Num("3", 3), features_test::Bar("Bar", 1), KeepOpen()});
  Taps({"2", "+"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("Bar");
  EXPECT_EQ(PressedSet(), std::set<std::string>{"Bar"});
  EXPECT_TRUE(Math().inProgress.empty());
  EXPECT_EQ(Math().lastGuzik, FeatureOf<GuzikMath>("+"));
  EXPECT_EQ(Flashes("error"), 1);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 0);
}

TEST_F(MathRules, MathObjectIsMadeFromTheLevelDataBeforeTheFirstFrame) {
  Load(Buttons());
  GuzikMath* five = FeatureOf<GuzikMath>("5");
  EXPECT_EQ(five->mathObject.GetSign(), Sign::None);
  EXPECT_EQ(five->mathObject.GetNumber(), 5);
  EXPECT_EQ(FeatureOf<GuzikMath>("-")->mathObject.GetSign(), Sign::Minus);
  EXPECT_EQ(Math().guziki.size(), 10u);
}

}  // namespace

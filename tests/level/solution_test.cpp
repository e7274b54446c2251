// The solution manager: the active-feature rule, completion, the finish sweep, camera flashes
// and the refresh hubs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AudioConfig.h"
#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "level/solution_fixture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Random.h"

namespace {

using rules_test::ButtonPlan;
using rules_test::LevelPlan;
using rules_test::Row;
using T = EGuzikShapeType;
using F = EFeatureType;

// Builds small levels in code, loads them through the bootstrap and drives the solution manager,
// either through button touches or by calling it directly, then reads button state, colours and
// trace events. Load clears the trace, so the counts start from a level that is ready to play.
// This plan is the usual one: three triangles that form a single shape, so two touches leave an
// unfinished run and the third solves the level. With an order manager the level has a second
// feature to solve. The sweep tests use the larger plans further down.
LevelPlan Triangles(bool orderManager = false) {
  LevelPlan l;
  l.boxes = Row(3);
  l.buttons = {{"T1", T::TRIANGLE, 0}, {"T2", T::TRIANGLE, 1}, {"T3", T::TRIANGLE, 2}};
  l.orderManager = orderManager;
  return l;
}

// --- The active-feature rule ---

struct RuleCase {
  // One row of the rule table: the kinds that follow an unfinished shape run, whether the run is
  // released, and the active feature after the last of them.
  const char* name;
  std::vector<F> touches;  // kinds handed to HandleGuzikClick after a shape run of T1, T2
  bool runPoppedBack;
  F activeAfter;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ActiveFeatureRule : public rules_test::RulesFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ActiveFeatureRule, PopsBackTheShapeRunOnlyWhenAnotherFeatureFollowsIt) {
  const RuleCase& c = GetParam();
  Load(Triangles());
  // Two of the three triangles leave a run that is neither solved nor failed, which is the state
  // the rule acts on.
  Touch({"T1", "T2"});
  ASSERT_EQ(Solution().activeFeature, F::SHAPE);
  // Calling the manager directly runs the active-feature rule without pressing a further button.
  // Kinds that have no entry in this level are accepted as well.
  for (F kind : c.touches) EXPECT_TRUE(Solution().HandleGuzikClick(kind));
  // The two checks together rule out a half-released run: T1 and T2 must either both be up or both
  // be down.
  EXPECT_EQ(!Pressed("T1") && !Pressed("T2"), c.runPoppedBack);
  EXPECT_EQ(Pressed("T1") && Pressed("T2"), !c.runPoppedBack);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), c.runPoppedBack ? 1 : 0);
  EXPECT_EQ(Solution().activeFeature, c.activeAfter);
}

// Popping back depends on the feature active just before the touch. In
// OpenerInBetweenPreventsThePopBack the opener leaves T1 and T2 pressed and becomes active, so
// ORDER then follows the opener, not SHAPE, and releases nothing. In PopBackHappensOnce ORDER
// releases the run with one fail sound, and the later SHAPE adds no second one.
INSTANTIATE_TEST_SUITE_P(
    Table, ActiveFeatureRule,
    ::testing::Values(RuleCase{"OrderPopsBack", {F::ORDER}, true, F::ORDER},
                      RuleCase{"MathPopsBack", {F::MATH}, true, F::MATH},
                      RuleCase{"PlainButtonPopsBack", {F::NONE}, true, F::NONE},
                      RuleCase{"SameFeatureKeepsTheRun", {F::SHAPE}, false, F::SHAPE},
                      RuleCase{"OpenerKeepsTheRun", {F::INNER_CUBE_OPENER}, false, F::INNER_CUBE_OPENER},
                      RuleCase{"OpenerInBetweenPreventsThePopBack", {F::INNER_CUBE_OPENER, F::ORDER}, false,
                               F::ORDER},
                      RuleCase{"PopBackHappensOnce", {F::ORDER, F::SHAPE}, true, F::SHAPE}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

using SolutionManagerTest = rules_test::RulesFixture;

TEST_F(SolutionManagerTest, FirstTouchOfAnotherFeatureChangesNothing) {
  Load(Triangles());
  // SHAPE is active from the start, before any touch, so ORDER already counts as a change of
  // feature here. With nothing pressed there is no run to release, hence no sound and no flash.
  EXPECT_EQ(Solution().activeFeature, F::SHAPE);
  EXPECT_TRUE(Solution().HandleGuzikClick(F::ORDER));
  EXPECT_EQ(Count("flash"), 0);
  EXPECT_EQ(Count("sound"), 0);
  EXPECT_EQ(Solution().activeFeature, F::ORDER);
}

TEST_F(SolutionManagerTest, TouchOfASolvedFeatureAnswersFalseAndKeepsTheActiveFeature) {
  Load(Triangles(/*orderManager=*/true));
  // SHAPE stays unsolved, so the level is not complete and the refusal below comes from the ORDER
  // entry alone.
  Solution().SetFeatureSolved(F::ORDER);
  Touch("T1");
  EXPECT_FALSE(Solution().HandleGuzikClick(F::ORDER));
  EXPECT_EQ(Solution().activeFeature, F::SHAPE);
  // A refused touch must not release the run either, although ORDER differs from the active
  // feature.
  EXPECT_TRUE(Pressed("T1"));
}

TEST_F(SolutionManagerTest, EntriesFollowTheRulesObjectsOfTheScene) {
  Load(Triangles(/*orderManager=*/true));
  const auto& list = Solution().featuresOnLevelComplete;
  // Each rules object in the scene adds one entry, which starts as unsolved. Completion is judged
  // from this list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, F::SHAPE);
  EXPECT_EQ(list[1].first, F::ORDER);
  EXPECT_FALSE(list[0].second);
  EXPECT_FALSE(list[1].second);
}

// --- Completion ---

TEST_F(SolutionManagerTest, FinishStartsOnceWhatever_IsReportedAgain) {
  Load(Triangles());
  Solution().SetFeatureSolved(F::ORDER);  // no entry: only the completion test runs
  EXPECT_FALSE(Solution().IsLevelComplete());
  Solution().SetFeatureSolved(F::SHAPE);
  EXPECT_TRUE(Solution().IsLevelComplete());
  Solution().SetFeatureSolved(F::SHAPE);
  Solution().SetFeatureSolved(F::JIGSAW);
  Solution().CheckSolutionsComplete();
  EXPECT_EQ(Count("complete"), 1);
  // Of the four reports made, a single one leaves a "solved" event: ORDER and JIGSAW have no entry
  // here, and the second SHAPE finds its entry already set.
  EXPECT_EQ(Count("solved"), 1);
  EXPECT_EQ(Count("solved", "feature", "SHAPE"), 1);
  EXPECT_EQ(Sounds(AudioConfig::FINISHED_NEW), 1);
}

TEST_F(SolutionManagerTest, LevelWithoutRulesObjectsIsCompleteAtTheFirstReport) {
  LevelPlan l;
  l.shapeManager = false;
  Load(l);
  // With an empty list no feature is left unsolved, so the completion test passes as soon as a
  // report runs it, even a report for a kind the level does not have.
  EXPECT_TRUE(Solution().featuresOnLevelComplete.empty());
  Solution().SetFeatureSolved(F::JIGSAW);
  EXPECT_TRUE(Solution().IsLevelComplete());
}

TEST_F(SolutionManagerTest, SolvedLevelBlocksNothingButRefusesEveryKindWithAnEntry) {
  Load(Triangles());
  Touch({"T1", "T2", "T3"});
  ASSERT_TRUE(Solution().IsLevelComplete());
  // SHAPE is refused because its entry is solved. ORDER has no entry, so it is still accepted on a
  // finished level.
  EXPECT_FALSE(Solution().HandleGuzikClick(F::SHAPE));
  EXPECT_TRUE(Solution().HandleGuzikClick(F::ORDER));
}

// --- The finish sweep and the move-out ---

// Twelve visible buttons, one hidden in an inner cube and one on a face turned away.
LevelPlan Twelve() {
  // Boxes 0 to 11 carry one button each, B0 to B11, and box 12 carries the other two. "Hidden" is
  // an ordinary visible button until a test calls DeactivateInInnerCube on it.
  LevelPlan l;
  l.boxes = Row(13);
  for (int i = 0; i < 12; ++i) l.buttons.push_back({"B" + std::to_string(i), T::TRIANGLE, i});
  l.buttons.push_back({"Hidden", T::SQUARE, 12});
  l.buttons.push_back({"Away", T::SQUARE, 12, "back-left"});
  return l;
}

TEST_F(SolutionManagerTest, SweepTakesATenthPerShownVisibleButton) {
  Load(Twelve());
  Button("Hidden")->DeactivateInInnerCube();
  // Fourteen buttons less Hidden and Away leave twelve, and 12 x 0.1 s = 1.2 s. The return value
  // is the length of the sweep.
  EXPECT_NEAR(Solution().BlinkOutOnLevelFinish(), 1.2f, 1e-5f);
  EXPECT_TRUE(Button("B0")->isVisible);
  EXPECT_TRUE(Button("Hidden")->isVisible);  // visible, but not blinked: it is shrunk away
  EXPECT_FALSE(Button("Away")->isVisible);
  auto finish = SoundEvents(AudioConfig::FINISHED_NEW);
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_DOUBLE_EQ(rules_test::Number(*finish[0], "volume"), 1.5);
}

TEST_F(SolutionManagerTest, MoveOutStartsWhenTheSweepEnds) {
  Load(Twelve());
  Button("Hidden")->DeactivateInInnerCube();
  Solution().SetFeatureSolved(F::SHAPE);
  ASSERT_TRUE(Solution().IsLevelComplete());
  const uint64_t solvedFrame = e.time().frameCount();
  // No level animation in this scene: the move-out goes straight to the next level.
  int loadedAt = -1;
  // The limit of 120 frames is 2 s, well past the expected 1.2 s. If the level never changes,
  // loadedAt stays -1 and the lower bound below fails.
  for (int i = 1; i <= 120 && loadedAt < 0; ++i) {
    Frame();
    if (e.activeSceneBuildIndex() == 2) loadedAt = static_cast<int>(e.time().frameCount() - solvedFrame);
  }
  // 1.2 s is 72 frames; the wait counts from the end of the frame it was made in.
  EXPECT_GE(loadedAt, 72);
  EXPECT_LE(loadedAt, 73);
}

// Each blinked button asks for its finish colour with a click whose pitch rises with its delay.
TEST_F(SolutionManagerTest, SweepClicksRiseATenthApart) {
  Load(Twelve());
  Button("Hidden")->DeactivateInInnerCube();
  Solution().SetFeatureSolved(F::SHAPE);
  // The twelfth button has a delay of 1.1 s, so 1.5 s covers the whole sweep. The move-out to the
  // next level falls in this time too, but the recorded events stay in the trace.
  RunSeconds(1.5f);
  auto clicks = SoundEvents(AudioConfig::CLICK_BRUMEL_2);
  // Exactly twelve also shows that Hidden and Away make no click. The pitch is 1 plus a fifth of
  // the delay: 1.0 for the first button, 1.02 for the second, 1.22 for the last.
  ASSERT_EQ(clicks.size(), 12u);
  for (size_t i = 0; i < clicks.size(); ++i)
    EXPECT_NEAR(rules_test::Number(*clicks[i], "pitch"), 1.0 + 0.1 * static_cast<double>(i) / 5.0, 1e-4) << i;
}

// Four buttons whose left-to-right order differs from their bottom-to-top order.
LevelPlan Scattered() {
  // From left to right the x values -2.5, 0, 2.5 and 5 give D, A, B, C; from bottom to top the y
  // values -2, 0, 0.8 and 2.5 give B, A, D, C. As the two differ, the result shows which axis was
  // used for sorting.
  LevelPlan l;
  l.boxes = {{{0, 0, 0}}, {{2.5f, -2, 0}}, {{5, 2.5f, 0}}, {{-2.5f, 0.8f, 0}}};
  l.buttons = {{"A", T::TRIANGLE, 0}, {"B", T::TRIANGLE, 1}, {"C", T::TRIANGLE, 2}, {"D", T::TRIANGLE, 3}};
  return l;
}

// The sweep order and each button's colour come from the seeded random service: first the order
// (0, 1 left to right; 2 right to left; 3 top to bottom; 4 bottom to top), then one colour per button.
TEST_F(SolutionManagerTest, SweepOrderAndColoursFollowTheRandomService) {
  // Indexed by the number drawn. Rows 0 and 1 are the same, which is why the loop below does not
  // wait for a seed that draws 1.
  const std::vector<std::vector<std::string>> orders = {
      {"D", "A", "B", "C"}, {"D", "A", "B", "C"}, {"C", "B", "A", "D"}, {"C", "D", "A", "B"}, {"B", "A", "D", "C"}};
  const engine::Color colours[] = {ColorHelper::hexToColor(ColorConfig::BLINK_OUT_RED),
                                   ColorHelper::hexToColor(ColorConfig::BLINK_OUT_YELLOW),
                                   ColorHelper::hexToColor(ColorConfig::BLINK_OUT_GREEN)};
  std::vector<bool> seen(5, false);
  for (uint64_t seed = 1; seed <= 40 && !(seen[0] && seen[2] && seen[3] && seen[4]); ++seed) {
    // A second generator with the same seed gives the same numbers as the engine's, so the test
    // can predict the sweep. It must draw in the same order as the sweep does: the order first,
    // then a colour for each button in sweep order.
    engine::Random probe(seed);
    const int r = probe.Range(0, 5);
    // An order that has been checked is skipped before the costly load, so each of them is played
    // once at most.
    if (seen[static_cast<size_t>(r)]) continue;
    seen[static_cast<size_t>(r)] = true;
    SCOPED_TRACE("seed " + std::to_string(seed) + " order " + std::to_string(r));
    Load(Scattered());
    // Seeded after Load, since any number drawn while the level starts would shift the sequence
    // away from the probe's.
    e.random().Seed(seed);
    // The sweep alone: without the move-out the level stays while the colours settle.
    EXPECT_NEAR(Solution().BlinkOutOnLevelFinish(), 0.4f, 1e-5f);
    const std::vector<std::string>& expected = orders[static_cast<size_t>(r)];
    // Forty frames are enough for the last button, which starts at about frame 19, to settle on
    // its colour before it is read.
    const std::vector<int> starts = PunchStarts({"A", "B", "C", "D"}, 40);
    for (size_t k = 0; k < expected.size(); ++k) {
      // PunchStarts answers in the order A, B, C, D and not in sweep order, so the letter is
      // turned into an index.
      const size_t index = static_cast<size_t>(expected[k][0] - 'A');
      // A tenth of a second is six frames, so the expected starts are 1, 7, 13 and 19. A button
      // that never starts reports -1, which is outside the tolerance even for the first.
      EXPECT_NEAR(starts[index], 1 + 6 * static_cast<int>(k), 1) << expected[k];
      // The draw gives 1, 2 or 3, and the subtraction turns it into an index of the colour table.
      const engine::Color want = colours[probe.Range(1, 4) - 1];
      EXPECT_EQ(Sprite(expected[k]).sprite->sharedMaterial()->color(), want) << expected[k];
    }
  }
  EXPECT_TRUE(seen[0] && seen[2] && seen[3] && seen[4]);
}

TEST_F(SolutionManagerTest, LastSceneOfTheBuildUnlocksTheAchievement) {
  Load(Triangles());
  Solution().SetFeatureSolved(F::SHAPE);
  // Load makes scenes 0, 1 and 2, so scene 1 is not the last and finishing it unlocks nothing.
  EXPECT_EQ(Count("achievement"), 0);
  // Three visible buttons make a sweep of 0.3 s, so half a second is enough to reach scene 2.
  RunSeconds(0.5f);
  ASSERT_EQ(e.activeSceneBuildIndex(), 2);  // the last scene
  RunSeconds(0.1f);
  // Scene 2 has a solution manager of its own, so the instance is fetched again after the load.
  SolutionManager::Get()->SetFeatureSolved(F::SHAPE);
  ASSERT_EQ(Count("achievement"), 1);
  EXPECT_EQ(Count("achievement", "name", "VEVU_RUVA"), 1);
}

// --- Camera flashes ---

struct FlashCase {
  // One row: the kind of flash, when the second request comes, and whether that request starts a
  // flash of its own.
  const char* name;
  bool error;
  float secondAfter;  // seconds after the first request
  bool secondStarts;
};

void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class CameraFlash : public rules_test::RulesFixture, public ::testing::WithParamInterface<FlashCase> {};

// A request made during a flash is dropped, not queued, so the trace shows one flash for two
// requests. Afterwards the background must be back at its first colour, whether one flash ran or
// two.
TEST_P(CameraFlash, RequestWhileOneRunsIsDropped) {
  const FlashCase& c = GetParam();
  Load(Triangles());
  engine::Camera* cam = Camera_Manager::Get()->GetActiveCamera();
  const engine::Color base = cam->backgroundColor;
  auto flash = [&] { c.error ? Solution().BlinkCameraError() : Solution().BlinkCamera(); };
  flash();
  RunSeconds(c.secondAfter);
  flash();
  EXPECT_EQ(Count("flash", "kind", c.error ? "error" : "ok"), c.secondStarts ? 2 : 1);
  RunSeconds(1.0f);
  EXPECT_FALSE(Solution().blinking);
  EXPECT_EQ(cam->backgroundColor, base);
}

// The rows close in on the length of each kind: an ok flash still runs at 0.45 s and is over by
// 0.6 s, an error flash still runs at 0.25 s and is over by 0.4 s.
INSTANTIATE_TEST_SUITE_P(Table, CameraFlash,
                         ::testing::Values(FlashCase{"OkAt0_3", false, 0.3f, false},
                                           FlashCase{"OkAt0_45", false, 0.45f, false},
                                           FlashCase{"OkAt0_6", false, 0.6f, true},
                                           FlashCase{"ErrorAt0_25", true, 0.25f, false},
                                           FlashCase{"ErrorAt0_4", true, 0.4f, true}),
                         [](const ::testing::TestParamInfo<FlashCase>& p) { return std::string(p.param.name); });

TEST_F(SolutionManagerTest, FlashGoesToItsColourThenBack) {
  Load(Triangles());
  engine::Camera* cam = Camera_Manager::Get()->GetActiveCamera();
  const engine::Color base = cam->backgroundColor;
  Solution().BlinkCameraError();
  // Six frames in, the background has reached the error colour to within 0.02 while the flash
  // still counts as running.
  RunSeconds(0.1f);
  const engine::Color error = ColorHelper::hexToColor(ColorConfig::BLINK_COLOR_CAMERA_ERROR);
  EXPECT_NEAR(cam->backgroundColor.r, error.r, 0.02f);
  EXPECT_NEAR(cam->backgroundColor.g, error.g, 0.02f);
  EXPECT_TRUE(Solution().blinking);
  RunSeconds(0.3f);
  EXPECT_FALSE(Solution().blinking);
  EXPECT_EQ(cam->backgroundColor, base);
  // The manager keeps the colour from before the flash here. If it held a colour from the middle
  // of a flash, the camera would not return to its own background.
  EXPECT_EQ(Solution().colorOiginal, base);
}

// --- Refresh hubs ---

TEST_F(SolutionManagerTest, HubsRefreshButtonsAndAssemblies) {
  Load(Twelve());
  // Clearing the flag on all buttons first means that a true value afterwards can only come from
  // the refresh.
  for (Guzik* g : e.FindObjectsOfType<Guzik>()) g->isVisible = false;
  Solution().UpdateGuziksVisibility();
  EXPECT_TRUE(Button("B5")->isVisible);
  EXPECT_FALSE(Button("Away")->isVisible);
  engine::Transform& par = e.FindObjectOfType<ParScript>()->transform();
  const engine::Vector3 authored = par.localPosition();
  // Moves the assembly off its place, so that the refresh has something to put right; it must
  // return to the authored position exactly.
  par.SetLocalPosition(authored + engine::Vector3{0, 3, 0});
  Solution().RecalculateParsPosition();
  EXPECT_EQ(par.localPosition(), authored);
  // Kinds this build does not have: the calls have nothing to reach.
  Solution().UpdateRotatorBeams();
  Solution().UpdateEdgeDetectionNodes();
  Solution().TryDetachInnerCubesFromParent();
  EXPECT_TRUE(Solution().rotatorBeams.empty());
}

TEST_F(SolutionManagerTest, UnusedHelpersAnswerAsDeclared) {
  Load(Triangles());
  Solution().SetActiveFeatureType(F::NONE);
  // With no active feature, ORDER counts as the same.
  EXPECT_TRUE(Solution().CheckLastFeatureIsTheSameAs(F::ORDER));
  Solution().SetActiveFeatureType(F::ORDER);
  EXPECT_TRUE(Solution().CheckLastFeatureIsTheSameAs(F::ORDER));
  // The opener matches although ORDER is active, in line with the rule table above, where an
  // opener touch does not break a run.
  EXPECT_TRUE(Solution().CheckLastFeatureIsTheSameAs(F::INNER_CUBE_OPENER));
  EXPECT_FALSE(Solution().CheckLastFeatureIsTheSameAs(F::SHAPE));
}

}  // namespace

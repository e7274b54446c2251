// The arrow rules: runs along the circle from its starting arrow, undo of the run's end, wrong
// arrows, the other circle, completion with its blink, black-and-white circles, double arrows;
// and the path search: boxes end paths, bends at free and taken edge nodes, the segment bound
// and hits at equal distance.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/AudioConfig.h"
#include "features/arrow_fixture.h"

namespace {

using arrow_test::Arrow;
using arrow_test::ArrowAt;
using arrow_test::ArrowLevel;
using arrow_test::BoxAt;
using arrow_test::kNX;
using arrow_test::kNY;
using arrow_test::kNZ;
using arrow_test::kX;
using arrow_test::kY;
using arrow_test::kZ;
using C = EGuzikArrowType;

// Four arrows on the tops of a 2 x 2 slab, A -> B -> C -> D -> A; A starts. `bw`: B and D on
// black boxes. A second slab far off carries circle two (E -> F -> G -> H) when asked.
ArrowLevel SquareOf(bool bw, bool secondCircle) {
  ArrowLevel l;
  l.boxes = {{0, 0, 0}, {1, 0, 0, bw}, {1, 0, 1}, {0, 0, 1, bw}};
  l.arrows = {Arrow("A", 0, kY, kX, true), Arrow("B", 1, kY, kZ), Arrow("C", 2, kY, kNX), Arrow("D", 3, kY, kNZ)};
  if (secondCircle) {
    l.boxes.insert(l.boxes.end(), {{6, 0, 0}, {7, 0, 0}, {7, 0, 1}, {6, 0, 1}});
    l.arrows.insert(l.arrows.end(), {Arrow("E", 4, kY, kX, true, 1, C::CIRCLE_TWO), Arrow("F", 5, kY, kZ, false, 1, C::CIRCLE_TWO),
                                     Arrow("G", 6, kY, kNX, false, 1, C::CIRCLE_TWO),
                                     Arrow("H", 7, kY, kNZ, false, 1, C::CIRCLE_TWO)});
  }
  return l;
}
ArrowLevel Square() { return SquareOf(false, false); }
ArrowLevel SquareBw() { return SquareOf(true, false); }
ArrowLevel TwoCircles() { return SquareOf(false, true); }

// Four arrows around one box: top, right side, bottom, left side, each pointing over the next
// edge.
ArrowLevel AroundOneBox() {
  ArrowLevel l;
  l.boxes = {{0, 0, 0}};
  l.arrows = {Arrow("A", 0, kY, kX, true), Arrow("B", 0, kX, kNY), Arrow("C", 0, kNY, kNX), Arrow("D", 0, kNX, kY)};
  return l;
}

// A row of three tops: A, a double arrow, points over B at C; B points at C, C back at B.
ArrowLevel DoubleRow() {
  ArrowLevel l;
  l.boxes = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  l.arrows = {Arrow("A", 0, kY, kX, true, 2), Arrow("B", 1, kY, kX), Arrow("C", 2, kY, kNX)};
  return l;
}

using ArrowTest = arrow_test::ArrowFixture;

struct RunCase {
  const char* name;
  ArrowLevel (*level)();
  std::vector<std::string> taps;
  std::set<std::string> pressedAfter;
  std::vector<std::string> runOne, runTwo;
  std::set<std::string> highlighted;  // at most the run's end
  std::string last;                   // lastTouchedArrow, "" for none
  bool circleOneSolved;
  int okSounds, okFlashes, errorFlashes;
};

class ArrowRuns : public arrow_test::ArrowFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ArrowRuns, PressedRunsHighlightAndFeedback) {
  const RunCase& c = GetParam();
  LoadArrows(c.level());
  Taps(c.taps);
  EXPECT_EQ(PressedSet(), c.pressedAfter);
  EXPECT_EQ(Run(C::CIRCLE_ONE), c.runOne);
  EXPECT_EQ(Run(C::CIRCLE_TWO), c.runTwo);
  EXPECT_EQ(Highlighted(), c.highlighted);
  EXPECT_EQ(LastName(), c.last);
  EXPECT_EQ(Arrows().isArrowsCircleOneSolved, c.circleOneSolved);
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_OK), c.okSounds);
  // Arrow pop-backs answer with the flash alone.
  EXPECT_EQ(Sounds(AudioConfig::GUZIKI_FAIL), 0);
  EXPECT_EQ(Flashes("ok"), c.okFlashes);
  EXPECT_EQ(Flashes("error"), c.errorFlashes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrowRuns,
    ::testing::Values(
        // A circle with no arrows (circle two here) is solved without a sound of its own.
        RunCase{"SquareInOrder", Square, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {}, {}, "",
                true, 1, 1, 0},
        RunCase{"FirstTouchIsTakenAnywhere", Square, {"C"}, {"C"}, {"C"}, {}, {"C"}, "C", false, 0, 0, 0},
        RunCase{"RunNotFromTheStartGoesOn", Square, {"B", "C", "D"}, {"B", "C", "D"}, {"B", "C", "D"}, {}, {"D"}, "D",
                false, 0, 0, 0},
        // ... but the starting arrow always starts anew, so such a run never completes.
        RunCase{"StartingArrowStartsAnew", Square, {"B", "C", "D", "A"}, {"A"}, {"A"}, {}, {"A"}, "A", false, 0, 0, 1},
        RunCase{"UndoMovesTheHighlightBack", Square, {"A", "B", "B"}, {"A"}, {"A"}, {}, {"A"}, "A", false, 0, 0, 0},
        RunCase{"UndoOfTheOnlyArrowLeavesNoRun", Square, {"C", "C"}, {}, {}, {}, {}, "", false, 0, 0, 0},
        RunCase{"AfterThatAnyArrowIsFirst", Square, {"C", "C", "A"}, {"A"}, {"A"}, {}, {"A"}, "A", false, 0, 0, 0},
        // The starting arrow is never an undo: touching it again starts its run anew.
        RunCase{"StartingArrowTwice", Square, {"A", "A"}, {"A"}, {"A"}, {}, {"A"}, "A", false, 0, 0, 1},
        RunCase{"WrongArrowStartsANewRun", Square, {"A", "B", "D"}, {"D"}, {"D"}, {}, {"D"}, "D", false, 0, 0, 1},
        RunCase{"OtherCircleReleasesTheRun", TwoCircles, {"A", "B", "F"}, {"F"}, {}, {"F"}, {"F"}, "F", false, 0, 0, 1},
        RunCase{"BothCircles", TwoCircles, {"A", "B", "C", "D", "E", "F", "G", "H"},
                {"A", "B", "C", "D", "E", "F", "G", "H"}, {"A", "B", "C", "D"}, {"E", "F", "G", "H"}, {}, "", true, 2, 2, 0},
        RunCase{"BlackAndWhiteInOrder", SquareBw, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {},
                {}, "", true, 1, 1, 0},
        RunCase{"AroundTheEdgesOfOneBox", AroundOneBox, {"A", "B", "C", "D"}, {"A", "B", "C", "D"}, {"A", "B", "C", "D"},
                {}, {}, "", true, 1, 1, 0},
        RunCase{"AroundTheEdgesWrongArrow", AroundOneBox, {"A", "C"}, {"C"}, {"C"}, {}, {"C"}, "C", false, 0, 0, 1},
        RunCase{"DoubleArrowPointsOverOne", DoubleRow, {"A", "C"}, {"A", "C"}, {"A", "C"}, {}, {"C"}, "C", false, 0, 0, 0},
        RunCase{"DoubleArrowMissesTheNext", DoubleRow, {"A", "B"}, {"B"}, {"B"}, {}, {"B"}, "B", false, 0, 0, 1},
        RunCase{"DoubleArrowCircle", DoubleRow, {"A", "C", "B"}, {"A", "B", "C"}, {"A", "C", "B"}, {}, {}, "", true, 1, 1,
                0}),
    [](const ::testing::TestParamInfo<RunCase>& p) { return std::string(p.param.name); });

TEST_F(ArrowTest, CompletionBlinksTheCircleATenthApartAndReportsTheFeature) {
  LoadArrows(Square());
  Taps({"A", "B", "C"});
  RunSeconds(0.6f);
  e.trace().ClearRecorded();
  Touch("D");
  EXPECT_EQ(Highlighted(), std::set<std::string>{});
  EXPECT_EQ(Volumes(AudioConfig::GUZIKI_OK), std::vector<double>{1});
  EXPECT_EQ(Count("solved", "feature", "ARROW"), 1);
  // (D's own start is hidden by the punch of its highlight, shown in the same touch.)
  const std::vector<int> starts = BlinkStartFrames({"A", "B", "C"}, 0.6f);
  ASSERT_EQ(starts.size(), 3u);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 6) << i;
  // A touch on a solved circle changes nothing.
  Touch("B");
  EXPECT_TRUE(Pressed("B"));
}

TEST_F(ArrowTest, AWrongColourInABlackAndWhiteCircleRestartsTheRun) {
  LoadArrows(SquareBw());
  ASSERT_TRUE(Button("A")->isFeatureBlackAndWhite);
  Touch("A");
  EXPECT_EQ(Arrows().blackOrWhite, 1);
  // As if the boxes had turned: the next arrow (black) is now the wrong colour.
  Arrows().SwitchBlackAndWhite();
  RunSeconds(0.6f);
  Touch("B");
  EXPECT_EQ(PressedSet(), std::set<std::string>{"B"});
  EXPECT_EQ(Run(C::CIRCLE_ONE), std::vector<std::string>{"B"});
  EXPECT_EQ(Arrows().blackOrWhite, 0);
  EXPECT_EQ(Flashes("error"), 1);
}

TEST_F(ArrowTest, AnotherFeaturesTouchPopsTheRunBack) {
  LoadArrows(Square());
  Taps({"A", "B"});
  RunSeconds(0.6f);
  Touch("Keep");
  EXPECT_EQ(PressedSet(), std::set<std::string>{"Keep"});
  EXPECT_EQ(Run(C::CIRCLE_ONE), std::vector<std::string>{});
  EXPECT_EQ(Highlighted(), std::set<std::string>{});
  EXPECT_EQ(Flashes("error"), 1);
}

TEST_F(ArrowTest, ArrowsHiddenInAnInnerCubeSwitchTheirPointOff) {
  LoadArrows(Square());
  Guzik* b = Button("B");
  engine::BoxCollider* point = ArrowOf("B")->GetRaycastPoint()->boxCollider;
  ASSERT_NE(point, nullptr);
  b->DeactivateInInnerCube();
  EXPECT_FALSE(point->enabled);
  b->ActivateInInnerCube();
  EXPECT_TRUE(point->enabled);
}

// --- Path search ---

// L on the first top of a row points along it at K on the third; K points back.
ArrowLevel Row(bool wall, bool nodes) {
  ArrowLevel l;
  l.boxes = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (wall) l.boxes.push_back({1, 1, 0});
  l.edgeNodes = nodes;
  l.arrows = {Arrow("L", 0, kY, kX, true), Arrow("K", 2, kY, kNX)};
  return l;
}

// L on a top points at a wall; K stands on that wall, `gap` boxes further on.
ArrowLevel Wall(int gap) {
  ArrowLevel l;
  for (int x = 0; x <= gap + 1; ++x) l.boxes.push_back({x, 0, 0});
  l.boxes.push_back({gap + 1, 1, 0});
  l.arrows = {Arrow("L", 0, kY, kX, true), Arrow("K", static_cast<int>(l.boxes.size()) - 1, kNX, kY)};
  return l;
}

struct LinkCase {
  const char* name;
  ArrowLevel level;
  bool linked;  // K goes down after L as the next arrow
};

class ArrowLinks : public arrow_test::ArrowFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ArrowLinks, TheTouchedArrowFollowsTheRunsEnd) {
  LoadArrows(GetParam().level);
  Taps({"L", "K"});
  if (GetParam().linked) {
    EXPECT_EQ(Run(C::CIRCLE_ONE), (std::vector<std::string>{"L", "K"}));
    EXPECT_EQ(Flashes("error"), 0);
  } else {
    EXPECT_EQ(Run(C::CIRCLE_ONE), std::vector<std::string>{"K"});
    EXPECT_EQ(Flashes("error"), 1);
  }
}

ArrowLevel NodeAhead(float distance) {
  ArrowLevel l = Row(false, false);
  // On K's way to L, `distance` from K's ray-cast point, and high enough that the ray from the
  // pressed L (its point sits lower) passes under it.
  l.extraNodes = {{{2.0f - distance, 0.6f, 0}}};
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrowLinks,
    ::testing::Values(LinkCase{"AcrossTheTops", Row(false, true), true},
                      LinkCase{"AcrossTheTopsWithoutNodes", Row(false, false), true},
                      // No node before the wall: the box ends the path.
                      LinkCase{"ABoxEndsThePath", Row(true, false), false},
                      // The path restarts at its own node: one that near is not a bend.
                      LinkCase{"ANodeNearTheOriginIsIgnored", NodeAhead(0.15f), true},
                      LinkCase{"AFartherNodeBendsThePath", NodeAhead(0.4f), false},
                      // A taken node right before a wall turns the path up the wall ...
                      LinkCase{"UpTheWall", Wall(0), true},
                      // ... and taken nodes between coplanar tops, far from any wall, do not.
                      LinkCase{"UpAFartherWall", Wall(1), true}, LinkCase{"UpAWallFurtherStill", Wall(3), true}),
    [](const ::testing::TestParamInfo<LinkCase>& p) { return std::string(p.param.name); });

// K floats with four free nodes around it that lead its path round for ever.
ArrowLevel EndlessPath() {
  ArrowLevel l;
  l.boxes = {{10, 0, 0}};
  l.edgeNodes = false;
  l.arrows = {Arrow("L", 0, kY, kX, true), Arrow("K", -1, kY, kX)};
  const float h = 0.605f;  // the height of K's ray-cast point
  l.extraNodes = {{{0.15f, h, 0}}, {{2, h, 0}}, {{2, h - 1, 0}}, {{0.15f, h - 1, 0}}};
  return l;
}

TEST_F(ArrowTest, APathThatNeverEndsIsCutAndItsTouchRefusedAndLoggedOnce) {
  LoadArrows(EndlessPath());
  Taps({"L", "K"});
  EXPECT_TRUE(Arrows().PathBoundHit());
  EXPECT_EQ(PressedSet(), std::set<std::string>{"L"});
  EXPECT_EQ(Run(C::CIRCLE_ONE), std::vector<std::string>{"L"});
  EXPECT_EQ(Highlighted(), std::set<std::string>{"L"});
  EXPECT_EQ(Arrows().blackOrWhite, 1);
  EXPECT_EQ(Flashes("error"), 0);
  RunSeconds(0.6f);
  Touch("K");
  EXPECT_EQ(PressedSet(), std::set<std::string>{"L"});
  EXPECT_EQ(Count("log"), 1);
}

// At the wall's foot a node marked free lies exactly where the taken one does; whichever the
// physics reports first, the taken one (a box stands there) decides, so the path climbs.
class ArrowEqualDistance : public arrow_test::ArrowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ArrowEqualDistance, TheTakenNodeDecidesWhateverTheHitOrder) {
  ArrowLevel l = Wall(0);
  l.extraNodes = {arrow_test::EdgeNodeOf({1, 0, 0}, kNX, kY)};
  l.extraNodesFirst = GetParam();
  LoadArrows(l);
  for (EdgeDetectorNode* n : e.FindObjectsOfType<EdgeDetectorNode>())
    if (n->gameObject().name() == "HandNode") n->isFree = true;
  Taps({"L", "K"});
  EXPECT_EQ(Run(C::CIRCLE_ONE), (std::vector<std::string>{"L", "K"}));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ArrowEqualDistance, ::testing::Bool());

}  // namespace

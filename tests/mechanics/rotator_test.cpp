// Rotators on a real level: refused taps, the turn's time, ease and end, the snap back onto the
// grid, the probe that predicts wall colours, the refreshes at the end and inner-cube hiding.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "core/VectorKeeper.h"
#include "features/connection/ConnectionLineNode.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "level/FloatingAnimation.h"
#include "mechanics/edge/EdgeDetectorNode.h"
#include "mechanics/rotator/RotationTester.h"
#include "mechanics/rotator/RotationTesterSide.h"
#include "mechanics/rotator_fixture.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using rotator_test::RotatorLevelTest;

bool SameRotation(Quaternion a, Quaternion b, float eps = 1e-6f) { return std::fabs(Quaternion::Dot(a, b)) > 1 - eps; }

// A position in the assembly's own box axes.
Vector3 InPar(Transform& par, Transform& t) { return par.InverseTransformPoint(t.position()); }

bool NearGrid(Vector3 v, float eps) {
  return std::fabs(v.x - std::round(v.x)) < eps && std::fabs(v.y - std::round(v.y)) < eps &&
         std::fabs(v.z - std::round(v.z)) < eps;
}

TEST_F(RotatorLevelTest, TapsWhileAPartTurnsAreIgnoredOnTheSameAndOnEveryOtherRotator) {
  Open();
  Rotator& main = R("Main");
  Rotator& other = R("GoUp");
  FloatingAnimation& floating = *FloatingAnimation::Get();
  Tap("Main");
  ASSERT_TRUE(main.IsRotating());
  EXPECT_TRUE(floating.IsFloatPause());
  EXPECT_EQ(Count("sound", "rotate_new"), 1);
  // Remembered so that a second turn, which would put another pivot here, shows up below.
  engine::GameObject* pivot = main.newParent.get();
  ASSERT_NE(pivot, nullptr);

  ClearTrace();
  Tap("Main");
  Tap("GoUp");
  // Both taps are turned down at picking because the float is paused, so they never test the
  // rotators. The direct OnClick calls that follow go past picking and reach the rotators' own
  // guard.
  EXPECT_EQ(PickResults(), (std::vector<std::string>{"float_paused", "float_paused"}));
  main.OnClick();
  other.OnClick();
  EXPECT_FALSE(other.IsRotating());
  EXPECT_EQ(main.newParent.get(), pivot);
  EXPECT_EQ(Count("sound", "rotate_new"), 0) << "no second turn started";

  FinishTurn(main);
  // One pause toggle pair per turn: the float runs again.
  EXPECT_FALSE(floating.IsFloatPause());
  EXPECT_TRUE(floating.floatSequenceTween.IsPlaying());
  Tap("GoUp");
  EXPECT_TRUE(other.IsRotating());
  FinishTurn(other);
}

TEST_F(RotatorLevelTest, RotatorsFacingAwayOrBehindABoxAreNotVisibleAndIgnoreTaps) {
  Open();
  struct Case {
    const char* name;
    bool visible;
  };
  for (const Case& c : {Case{"Main", true}, Case{"GoUp", true}, Case{"Nothing", true}, Case{"Away", false},
                        Case{"Behind", false}}) {
    SCOPED_TRACE(c.name);
    Rotator& r = R(c.name);
    EXPECT_EQ(r.IsVisible(), c.visible);
    // Visible rotators are not clicked: a turn would pause the float and play the sound, and the
    // checks for the hidden ones after them would then fail.
    if (c.visible) continue;
    r.OnClick();
    EXPECT_FALSE(r.IsRotating());
    EXPECT_FALSE(FloatingAnimation::Get()->IsFloatPause());
    EXPECT_EQ(Count("sound", "rotate_new"), 0);
  }
}

TEST_F(RotatorLevelTest, TurnLastsAndOvershootsAsItsKindSaysAndEndsExactlyOnStartTimesAngle) {
  struct Case {
    bool is180, extraSlow;
    float seconds, overshoot;
  };
  // At 60 frames a second these last 30, 45, 36 and 51 frames. Only the slow half turn has the
  // smaller overshoot.
  for (const Case& c : {Case{false, false, 0.5f, 0.9f}, Case{false, true, 0.75f, 0.9f}, Case{true, false, 0.6f, 0.9f},
                        Case{true, true, 0.85f, 0.6f}}) {
    SCOPED_TRACE(std::string(c.is180 ? "half" : "quarter") + (c.extraSlow ? ", extra slow" : ""));
    // Opens the level afresh for each case, so the part begins unturned and no setting carries
    // over from the case before.
    Open();
    Rotator& r = R("Main");
    r.is180 = c.is180;
    r.rotationAngle = c.is180 ? 180 : 90;
    r.extraSlow = c.extraSlow;
    Transform& part = Node("G");
    const Quaternion partBefore = part.rotation();
    const Quaternion start = r.transform().rotation();

    // Outside a frame, so frame k of the turn has advanced it k/60 s.
    r.OnClick();
    ASSERT_TRUE(r.IsRotating());
    EXPECT_FLOAT_EQ(e().tweens().defaultOvershoot(), c.overshoot);
    Transform& pivot = r.newParent.get()->transform();
    // Rounded, not cut, because a float quotient just under 30 would otherwise become 29 and the
    // loop would stop a frame early.
    const int frames = static_cast<int>(std::lround(c.seconds / kFrame));
    bool overshot = false;
    for (int k = 1; k < frames; ++k) {
      Frames(1);
      ASSERT_TRUE(r.IsRotating()) << "frame " << k;
      // A turn by an angle: the half turn goes the way its sign says, and the ease overshoots.
      float eased = engine::EaseValue(engine::Ease::InOutBack, k * kFrame / c.seconds, c.overshoot);
      // The pivot starts with the rotator's own rotation, and multiplying on the right turns it
      // about its local up axis. Halfway through a quarter turn, at frame 15 of 30, the ease gives
      // 0.5 and the pivot should stand at 45 degrees.
      EXPECT_TRUE(SameRotation(pivot.rotation(), start * Quaternion::Euler(0, eased * r.rotationAngle, 0), 1e-5f))
          << "frame " << k;
      overshot = overshot || eased > 1;
    }
    // Guards the test itself: without a frame where the ease passes 1, the checks above would not
    // have covered the overshoot.
    EXPECT_TRUE(overshot);
    Frames(1);
    EXPECT_FALSE(r.IsRotating());
    // The part stands turned by exactly the angle about the rotator's up axis.
    const Quaternion turn = start * Quaternion::Euler(0, r.rotationAngle, 0) * start.Inverse();
    // The part's rotation is in world space, so the local turn is wrapped in start and its inverse
    // to make it a world turn about the rotator's up axis, then applied from the left.
    EXPECT_TRUE(SameRotation(part.rotation(), turn * partBefore));
    EXPECT_EQ(part.parent(), &Node("Par"));
    // A slow half turn leaves its overshoot as the library default.
    EXPECT_FLOAT_EQ(e().tweens().defaultOvershoot(), c.overshoot);
  }
}

// Repeats the turn so that an error too small to see in one would pile up if the end of a turn did
// not snap it away.
TEST_F(RotatorLevelTest, FourHundredQuarterTurnsLeaveEveryBoxExactlyOnTheGrid) {
  Open();
  Rotator& r = R("Main");
  Transform& par = Node("Par");
  Transform& g = Node("G");
  std::vector<Transform*> boxes = {&Node("B"), &Node("C")};
  const Vector3 gPosition = g.localPosition();
  const Quaternion gRotation = g.localRotation();
  std::vector<Vector3> world;
  for (Transform* b : boxes) world.push_back(b->position());

  for (int turn = 1; turn <= 400; ++turn) {
    r.OnClick();
    ASSERT_TRUE(r.IsRotating()) << "turn " << turn;
    FinishTurn(r);
    for (Transform* b : boxes) ASSERT_TRUE(NearGrid(InPar(par, *b), 1e-5f)) << "turn " << turn << ": " << InPar(par, *b).ToString();
    Vector3 p = g.localPosition();
    // The part's own position may lie on half cells. Halves are exact in a float, so doubling must
    // give a whole number with no tolerance: 1.5 gives 3, while 1.500001 fails.
    ASSERT_TRUE(p.x * 2 == std::round(p.x * 2) && p.y * 2 == std::round(p.y * 2) && p.z * 2 == std::round(p.z * 2))
        << "turn " << turn << ": " << p.ToString();
  }
  // A hundred full rounds: every stored value is back, to the bit.
  EXPECT_EQ(g.localPosition(), gPosition);
  EXPECT_EQ(g.localRotation(), gRotation);
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->position(), world[i]);
}

TEST_F(RotatorLevelTest, TheProbeIsMadeAndDestroyedEvenWhenThePartHoldsNoPressedSprites) {
  Open();
  Rotator& r = R("GoUp");
  // Precondition: the part has no sprite that needs a predicted colour, yet the probe must still
  // be made and cleaned up.
  ASSERT_EQ(Object("Outer").GetComponentsInChildren<PressedCubeSpriteScript>().size(), 0u);
  r.OnClick();
  engine::GameObject* pivot = r.newParent.get();
  ASSERT_NE(pivot, nullptr);
  RotationTester* probe = pivot->GetComponentInChildren<RotationTester>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->transform().parent(), &pivot->transform());
  // The probe hangs on the pivot and so turns with it, while its zero scale keeps it from being
  // seen.
  EXPECT_EQ(probe->transform().localScale(), Vector3::Zero());
  EXPECT_EQ(probe->gameObject().GetComponentsInChildren<RotationTesterSide>().size(), 6u);
  FinishTurn(r);
  // FinishTurn returns on the frame the turn ends; one more lets the destroyed pivot and probe
  // leave the scene before the search.
  Frames(1);
  EXPECT_TRUE(e().FindObjectsOfType<RotationTester>().empty());
  EXPECT_TRUE(e().FindObjectsOfType<RotationTesterSide>().empty());
  EXPECT_EQ(r.newParent.get(), nullptr);
}

TEST_F(RotatorLevelTest, PressedSpritesOnTheTurningPartTakeTheirNewWallWhileItTurns) {
  Open();
  PressedCubeSpriteScript& sprite = *Object("On C").GetComponentInChildren<PressedCubeSpriteScript>();
  PressedCubeSpriteScript& still = *Object("Under C").GetComponentInChildren<PressedCubeSpriteScript>();
  const engine::Color light = ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_BLUE);
  const engine::Color normal = ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_WHITE);
  auto shown = [](PressedCubeSpriteScript& s) { return s.sprite->sharedMaterial()->color(); };
  ASSERT_EQ(sprite.currentColor, light);
  ASSERT_EQ(shown(sprite), light);

  // On C faces the lit right wall and will face the bottom; Under C goes from hidden +Z to the right wall.
  R("Main").OnClick();
  // The new colour is decided within OnClick, before the part has moved. The material follows
  // later, so currentColor and the shown colour differ for a while.
  EXPECT_EQ(sprite.currentColor, normal);
  EXPECT_EQ(still.currentColor, light);
  // Eight frames are 0.133 s, just short of the start. Sixteen are 0.267 s, just past the end at
  // 0.25 s.
  Frames(8);  // the colour change starts at 0.15 s
  EXPECT_EQ(shown(sprite), light);
  Frames(8);  // and takes 0.1 s
  EXPECT_EQ(shown(sprite), normal);
  EXPECT_EQ(shown(still), light);
  FinishTurn(R("Main"));
  EXPECT_TRUE(VectorKeeper::IsSameRoundedVector(sprite.lastForwardPosition, {0, -0.7f, -0.7f}))
      << sprite.lastForwardPosition.ToString();
}

TEST_F(RotatorLevelTest, AtTheEndOfATurnButtonsTurnedIntoViewAreVisible) {
  Open();
  Guzik& under = *Object("Under C").GetComponent<Guzik>();
  Guzik& on = *Object("On C").GetComponent<Guzik>();
  // Both starting states matter: one button has to change from hidden to visible, the other must
  // not lose its visibility.
  ASSERT_FALSE(under.isVisible);
  ASSERT_TRUE(on.isVisible);
  R("Main").OnClick();
  FinishTurn(R("Main"));
  EXPECT_TRUE(under.isVisible);
  EXPECT_TRUE(on.isVisible);
}

TEST_F(RotatorLevelTest, AtTheEndOfATurnLineEndsCarriedOntoOthersJoinThem) {
  Open();
  ConnectionLineNode& carried = *Object("End C").GetComponent<ConnectionLineNode>();
  ConnectionLineNode& fixed = *Object("End Fixed").GetComponent<ConnectionLineNode>();
  ASSERT_EQ(carried.GetConnectedNode(), nullptr);
  Rotator& r = R("Main");
  r.OnClick();
  Frames(20);
  // Makes sure the check below falls inside the turn; the ends may join only when it is over.
  ASSERT_TRUE(r.IsRotating());
  EXPECT_EQ(carried.GetConnectedNode(), nullptr);
  FinishTurn(r);
  EXPECT_EQ(carried.GetConnectedNode(), &fixed);
  EXPECT_EQ(fixed.GetConnectedNode(), &carried);
}

TEST_F(RotatorLevelTest, AtTheEndOfATurnEdgeNodesKnowTheirNewNeighbours) {
  Open();
  auto taken = [&] {
    int n = 0;
    // A node that is not free counts as taken, so the sum is the number of the cube's 12 edges
    // that have a neighbour.
    for (EdgeDetectorNode* node : Object("C").GetComponentsInChildren<EdgeDetectorNode>()) n += node->IsFree() ? 0 : 1;
    return n;
  };
  ASSERT_EQ(Object("C").GetComponentsInChildren<EdgeDetectorNode>().size(), 12u);
  // The four edges of the face against B; after the turn also those of the face against
  // Neighbour, one of which the two faces share.
  EXPECT_EQ(taken(), 4);
  Rotator& r = R("Main");
  r.OnClick();
  Frames(20);
  // Still the old count in mid-turn: the nodes are refreshed at the end, not on the way.
  EXPECT_EQ(taken(), 4);
  FinishTurn(r);
  // Two faces of four edges with one in common: 4 + 4 - 1 = 7.
  EXPECT_EQ(taken(), 7);
}

TEST_F(RotatorLevelTest, HiddenInAClosedInnerCubeItIgnoresTapsThenGrowsBackInATenthOfASecond) {
  Open();
  Rotator& r = R("Main");
  const Vector3 shown = r.transform().localScale();
  r.DeactivateInInnerCube();
  EXPECT_EQ(r.transform().localScale(), Vector3::Zero());
  r.OnClick();
  EXPECT_FALSE(r.IsRotating());
  r.ActivateInInnerCube();
  // Three frames are 0.05 s, half of the growth, so the scale lies strictly between zero and full.
  // Three more complete the 0.1 s, and the scale must then equal the stored one.
  Frames(3);
  EXPECT_GT(r.transform().localScale().x, 0);
  EXPECT_LT(r.transform().localScale().x, shown.x);
  Frames(3);
  EXPECT_EQ(r.transform().localScale(), shown);
  r.OnClick();
  EXPECT_TRUE(r.IsRotating());
}

TEST_F(RotatorLevelTest, DumpTellsEachRotatorsTargetAngleAndWhetherItTurns) {
  Open();
  R("GoUp").is180 = true;
  R("GoUp").rotationAngle = 180;
  // Left in mid-turn on purpose, so that the dump holds one turning rotator beside idle ones.
  R("Main").OnClick();
  nlohmann::json dump = nlohmann::json::parse(runner->DumpState());
  std::map<std::string, nlohmann::json> byName;
  // Keys each entry by the last part of its path. A path without a slash is kept whole, as npos +
  // 1 wraps to 0. Two rotators of the same name would share a key, and the count of five below
  // would fail.
  for (const nlohmann::json& r : dump["rotators"]) byName[r["path"].get<std::string>().substr(r["path"].get<std::string>().rfind('/') + 1)] = r;
  ASSERT_EQ(byName.size(), 5u);
  // While Main turns, its part hangs under the pivot and not under Par, so the target path shows
  // the temporary parent.
  EXPECT_EQ(byName["Main"]["target"], "RotatorPivot/G");
  EXPECT_EQ(byName["Main"]["turning"], true);
  EXPECT_EQ(byName["Main"]["angle"], 90);
  EXPECT_EQ(byName["GoUp"]["target"], "Par/Outer");
  EXPECT_EQ(byName["GoUp"]["angle"], 180);
  EXPECT_EQ(byName["GoUp"]["turning"], false);
  EXPECT_EQ(byName["Away"]["visible"], false);
  EXPECT_EQ(byName["Nothing"]["target"], "Par/LevelPart");
}

}  // namespace

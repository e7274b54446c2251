// Rotator beams on a real level: what each beam finds below it and hands to its rotator, how
// long it grows, the detach and pulse of the turning rotator's beam, and the per-frame follow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "mechanics/rotator_fixture.h"

namespace {

using engine::Transform;
using engine::Vector3;
using rotator_test::RotatorLevelTest;

TEST_F(RotatorLevelTest, EachBeamHandsItsRotatorTheGroupOfTheNearestBoxBelowItsOwn) {
  Open();
  struct Case {
    const char* rotator;
    const char* part;  // what the rotator turns
    float length;      // the beam's local Y scale
  };
  // Main: over B of group G, three units down from the cap's top. GoUp: over D, whose parent
  // Inner is tagged "GoUp", so Inner's parent Outer. Nothing: no box below, the level's part.
  for (const Case& c : {Case{"Main", "G", 3.01f}, Case{"GoUp", "Outer", 3.01f}, Case{"Nothing", "LevelPart", 2000.01f}}) {
    SCOPED_TRACE(c.rotator);
    Rotator& r = R(c.rotator);
    RotatorBeam& beam = BeamOf(c.rotator);
    EXPECT_EQ(beam.transform().parent(), &r.transform());
    EXPECT_EQ(r.rotateTrans.get(), &Node(c.part));
    EXPECT_EQ(r.originalRotateTransParent.get(), &Node("Par"));
    EXPECT_NEAR(beam.transform().localScale().y, c.length, 1e-4f);
    EXPECT_NEAR(beam.FindClosestBoxDistance(), c.length - RotatorBeam::kLengthSlack, 1e-4f);
  }
}

TEST_F(RotatorLevelTest, OnlyTheTurningRotatorsBeamDetachesAndPulsesWhileTheSquashLeavesItsLength) {
  Open();
  Rotator& main = R("Main");
  Transform& turning = BeamOf("Main").transform();
  Transform& resting = BeamOf("GoUp").transform();
  const Vector3 restingScale = resting.localScale();
  const float thickness = turning.localScale().x;
  const float length = turning.lossyScale().y;

  main.OnClick();
  EXPECT_EQ(turning.parent(), &Node("Cap A"));
  EXPECT_EQ(resting.parent(), &R("GoUp").transform());
  Frames(9);  // 0.15 s: thinnest
  EXPECT_NEAR(turning.localScale().x, thickness - 0.1f, 1e-4f);
  EXPECT_NEAR(turning.localScale().z, thickness - 0.1f, 1e-4f);
  EXPECT_LT(main.transform().localScale().y, 1);  // the rotator is squashed ...
  EXPECT_NEAR(turning.lossyScale().y, length, 1e-4f);  // ... and the rod is not
  Frames(9);
  EXPECT_NEAR(turning.localScale().x, thickness, 1e-4f);
  EXPECT_EQ(resting.localScale(), restingScale);
  EXPECT_EQ(resting.parent(), &R("GoUp").transform());

  FinishTurn(main);
  EXPECT_EQ(turning.parent(), &main.transform());
  EXPECT_EQ(resting.localScale(), restingScale);
}

TEST_F(RotatorLevelTest, TheEndOfATurnReMeasuresEveryBeamAndAPartMovedAwayFallsBack) {
  Open();
  // Outer moved out from under GoUp by hand: nothing notices until something re-measures.
  Node("Outer").SetLocalPosition({0, 0, 3});
  ASSERT_EQ(R("GoUp").rotateTrans.get(), &Node("Outer"));
  R("Main").OnClick();
  FinishTurn(R("Main"));
  // GoUp names no part of its own in the level.
  EXPECT_EQ(R("GoUp").rotateTrans.get(), nullptr);
  Frames(18);
  EXPECT_NEAR(BeamOf("GoUp").transform().localScale().y, 2000.01f, 1e-2f);
  // With nothing to turn a tap does nothing.
  ClearTrace();
  Tap("GoUp");
  EXPECT_EQ(PickResults(), std::vector<std::string>{"nothing_to_turn"});
  EXPECT_FALSE(R("GoUp").IsRotating());
  EXPECT_FALSE(FloatingAnimation::Get()->IsFloatPause());
}

TEST_F(RotatorLevelTest, WhileFollowingEveryBeamMeasuresEachFrameAndItsRotatorsTargetFollows) {
  Open();
  SolutionManager& solution = *SolutionManager::Get();
  Transform& outer = Node("Outer");
  Transform& beam = BeamOf("GoUp").transform();
  solution.UpdateRotatorBeamsInUpdate(true);
  for (auto& [name, b] : beams) EXPECT_TRUE(b->isUdpateMovingBeam) << name;

  // One unit further down: the next frame has the new length, with no tween.
  outer.SetLocalPosition(outer.localPosition() + Vector3{0, -1, 0});
  Frames(1);
  EXPECT_NEAR(beam.localScale().y, 4.01f, 1e-4f);
  EXPECT_EQ(R("GoUp").rotateTrans.get(), &outer);
  // Out from under it.
  outer.SetLocalPosition(outer.localPosition() + Vector3{0, 0, 3});
  Frames(1);
  EXPECT_NEAR(beam.localScale().y, 2000.01f, 1e-2f);
  EXPECT_EQ(R("GoUp").rotateTrans.get(), nullptr);

  solution.UpdateRotatorBeamsInUpdate(false);
  outer.SetLocalPosition(outer.localPosition() + Vector3{0, 0, -3});
  Frames(1);
  EXPECT_NEAR(beam.localScale().y, 2000.01f, 1e-2f);
}

}  // namespace

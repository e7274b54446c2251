// When tweens step, end and call back; time scale, pause, kill, defaults and lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween_fixture.h"

namespace {

using engine::Ease;
using engine::Vector3;
using tweentest::OnUpdate;
using tweentest::TweenTest;

// A 1 s linear move of local x from 0 to 60: one unit per frame.
engine::Tween Ramp(engine::TweenManager& tw, engine::Transform& t) {
  // A round figure for reading time off the position: x equals the number of frames stepped.
  return tw.MoveLocalX(t, 60, 1).SetEase(Ease::Linear);
}

TEST_F(TweenTest, CompletesOnceOnTheFrameItsTimeRunsOut) {
  auto& t = Make().transform();
  std::vector<int> calls;
  Ramp(tweens(), t).OnComplete([&] { calls.push_back(frame()); });
  Frames(59);
  // Frame times add up in floats, so values on the way are compared with a tolerance and only the
  // end value exactly.
  EXPECT_NEAR(t.localPosition().x, 59, 1e-3f);
  EXPECT_TRUE(calls.empty());
  Frames(1);
  EXPECT_EQ(t.localPosition().x, 60.0f) << "the end value is set exactly";
  Frames(30);
  // The extra 30 frames would reveal a second call. The engine's first frame counts as 1, so one
  // second ends on frame 60.
  EXPECT_EQ(calls, std::vector<int>{60});
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, MadeInAFrameStepsThatFrameMadeInACallbackStepsTheNext) {
  auto& o = Make();
  auto& t = o.transform();
  auto& hook = o.AddComponent<OnUpdate>();
  int madeAt = -1;
  hook.fn = [&] {
    // Without this guard the hook would make another tween in every frame.
    if (frame() != 3) return;
    madeAt = frame();
    tweens().MoveLocalY(t, 60, 1).SetEase(Ease::Linear).OnComplete([&] {
      // Made inside the tween step of frame 62: first step in frame 63.
      tweens().MoveLocalZ(t, 60, 1).SetEase(Ease::Linear);
    });
  };
  Frames(3);
  EXPECT_EQ(madeAt, 3);
  EXPECT_NEAR(t.localPosition().y, 1, 1e-3f) << "one step in the frame it was made";
  // The y tween steps in frames 3 to 62, which makes its 60 steps; its callback then creates the z
  // tween inside the tween step of frame 62.
  Frames(59);  // frame 62
  EXPECT_EQ(t.localPosition().y, 60.0f);
  // Still zero: a tween made during the tween step is not stepped in that same pass.
  EXPECT_EQ(t.localPosition().z, 0.0f);
  Frames(1);
  EXPECT_NEAR(t.localPosition().z, 1, 1e-3f);
}

TEST_F(TweenTest, DelayThenStartValueTakenWhenTheDelayEnds) {
  auto& t = Make().transform();
  tweens().MoveLocalX(t, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(20);
  t.SetLocalPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  Frames(10);                     // 0.5 s
  EXPECT_EQ(t.localPosition().x, 4.0f);
  Frames(30);  // half way
  // Half way from 4 to 10 is 7. A start value captured when the tween was made would give 5
  // instead.
  EXPECT_NEAR(t.localPosition().x, 7, 1e-3f);
  Frames(30);
  EXPECT_EQ(t.localPosition().x, 10.0f);
}

TEST_F(TweenTest, LeftoverTimePastTheDelayIsNotLost) {
  auto& t = Make().transform();
  tweens().MoveLocalX(t, 1, 1).SetEase(Ease::Linear).SetDelay(0.25f);
  e.Frame(0.3f);
  // Of the 0.3 s frame, 0.25 s go to the delay and the remaining 0.05 s already move the tween;
  // the next frame adds 0.3 to reach 0.35.
  EXPECT_NEAR(t.localPosition().x, 0.05f, 1e-5f);
  e.Frame(0.3f);
  EXPECT_NEAR(t.localPosition().x, 0.35f, 1e-5f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAndOneResumes) {
  auto& t = Make().transform();
  int doneAt = -1;
  Ramp(tweens(), t).OnComplete([&] { doneAt = frame(); });
  tweens().MoveLocalY(t, 1, 0).OnComplete([] {});  // zero duration, made while running
  Frames(20);
  // From here frames still run and are counted, but game time stands still.
  e.time().SetTimeScale(0);
  auto zeroLength = tweens().MoveLocalZ(t, 5, 0);  // would end at once, but game time stands
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 20, 1e-3f);
  EXPECT_EQ(t.localPosition().z, 0.0f);
  // Even a zero-length tween needs a step in running game time to finish, so it stays active until
  // the scale is restored.
  EXPECT_TRUE(zeroLength.IsActive());
  e.time().SetTimeScale(1);
  Frames(1);
  EXPECT_EQ(t.localPosition().z, 5.0f);
  Frames(39);
  // 20 running frames, 30 frozen ones and 40 more running make 90: the callback reports the frame
  // count, not game time.
  EXPECT_EQ(doneAt, 90);
}

TEST_F(TweenTest, PauseKeepsTheStateAndPlayContinues) {
  auto& t = Make().transform();
  int doneAt = -1;
  auto tw = Ramp(tweens(), t).OnComplete([&] { doneAt = frame(); });
  Frames(20);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  EXPECT_TRUE(tw.IsActive());
  EXPECT_FALSE(tweens().HasPendingFinite()) << "a paused tween does not hold a settle";
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 20, 1e-3f);
  tw.TogglePause();
  Frames(1);
  // The 30 paused frames are not made up for: the move goes on from 20 to 21.
  EXPECT_NEAR(t.localPosition().x, 21, 1e-3f);
  Frames(39);
  EXPECT_EQ(doneAt, 90);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCallback) {
  auto& t = Make().transform();
  bool called = false;
  auto tw = Ramp(tweens(), t).OnComplete([&] { called = true; });
  Frames(10);
  tw.Kill();
  // Ten frames plus these pass frame 60, where the callback would have come had the tween lived.
  Frames(60);
  EXPECT_NEAR(t.localPosition().x, 10, 1e-3f);
  EXPECT_FALSE(called);
  EXPECT_FALSE(tw.IsActive());
  tw.Complete();  // a handle to a finished tween does nothing
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, KillTargetLeavesOtherTargetsRunning) {
  auto& a = Make("a").transform();
  auto& b = Make("b").transform();
  int aDone = 0, bDone = 0;
  Ramp(tweens(), a).OnComplete([&] { ++aDone; });
  tweens().ScaleLocal(a, {2, 2, 2}, 1).OnComplete([&] { ++aDone; });
  Ramp(tweens(), b).OnComplete([&] { ++bDone; });
  Frames(10);
  EXPECT_TRUE(tweens().IsTweening(&a));
  // The count covers both tweens on the transform, whichever property they change.
  EXPECT_EQ(tweens().KillTarget(&a), 2);
  EXPECT_FALSE(tweens().IsTweening(&a));
  EXPECT_TRUE(tweens().IsTweening(&b));
  Frames(60);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(b.localPosition().x, 60.0f);
  // Null matches nothing; it is not a wildcard for tweens without a target.
  EXPECT_EQ(tweens().KillTarget(nullptr), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCallsBack) {
  auto& t = Make().transform();
  int calls = 0;
  // With a delay of 2 s this tween has not begun after 5 frames, so completing it must skip the
  // wait and still set the end value.
  tweens().MoveLocalX(t, 60, 1).SetDelay(2).OnComplete([&] { ++calls; });
  tweens().Turn(t, {0, 90, 0}, 1);
  Frames(5);
  EXPECT_EQ(tweens().KillTarget(&t, /*complete=*/true), 2);
  EXPECT_EQ(t.localPosition().x, 60.0f) << "even from inside its delay";
  EXPECT_TRUE(tweentest::SameRotation(t.localRotation(), engine::Quaternion::Euler(0, 90, 0)));
  EXPECT_EQ(calls, 1);
  // More than 3 s, beyond the delay plus the duration, so a tween left behind would have called a
  // second time.
  Frames(200);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KillAllRunsNoCallbacks) {
  auto& t = Make().transform();
  bool called = false;
  Ramp(tweens(), t).OnComplete([&] { called = true; });
  tweens().Sequence(t.gameObject()).Append(tweens().ScaleLocalY(t, 3, 1)).OnComplete([&] { called = true; });
  Frames(1);
  // Drops sequences and single tweens alike, without moving them to their end.
  tweens().KillAll();
  EXPECT_EQ(tweens().ActiveCount(), 0);
  Frames(100);
  EXPECT_FALSE(called);
}

TEST_F(TweenTest, KillAllFromInsideACallback) {
  auto& t = Make().transform();
  bool otherCalled = false;
  tweens().MoveLocalX(t, 1, 0.5f).OnComplete([&] {
    // This runs while the manager is in the middle of its step, so the list being stepped must
    // survive being emptied and then added to.
    tweens().KillAll();
    tweens().MoveLocalZ(t, 1, 1);  // made after the kill: it runs
  });
  tweens().MoveLocalY(t, 1, 2).OnComplete([&] { otherCalled = true; });
  // The y tween would have called back at frame 120 and the new z tween ends at frame 90, so 200
  // frames decide both.
  Frames(200);
  EXPECT_FALSE(otherCalled);
  EXPECT_EQ(t.localPosition().z, 1.0f);
}

TEST_F(TweenTest, TakesTheDefaultsInForceWhenMade) {
  auto& a = Make("a").transform();
  auto& b = Make("b").transform();
  auto& c = Make("c").transform();
  tweens().SetDefaultEase(Ease::Linear);
  // Made under Linear; the ease is taken at this moment, so the later changes of the default do
  // not reach it.
  tweens().MoveLocalX(a, 1, 1);
  tweens().SetDefaultEase(Ease::InQuad);
  tweens().SetDefaultOvershoot(0.9f);
  // Sets its own ease but takes the overshoot of 0.9 in force now, not the 0.6 set afterwards.
  auto back = tweens().MoveLocalX(b, 1, 1).SetEase(Ease::InOutBack);
  tweens().SetDefaultOvershoot(0.6f);
  tweens().MoveLocalX(c, 1, 1);
  EXPECT_EQ(back.overshoot(), 0.9f);
  Frames(15);  // t = 0.25
  EXPECT_NEAR(a.localPosition().x, 0.25f, 1e-4f);
  // InOutBack scales the overshoot by 1.525: s = 0.9 * 1.525 = 1.3725. At a quarter of the time
  // the doubled time is 0.5, giving 0.5 * 0.25 * (2.3725 * 0.5 - 1.3725) = -0.02328.
  EXPECT_NEAR(b.localPosition().x, -0.02328125f, 1e-4f);
  // InQuad squares the time: 0.25 * 0.25 = 0.0625.
  EXPECT_NEAR(c.localPosition().x, 0.0625f, 1e-4f);
  tweens().ResetDefaults();
  EXPECT_EQ(tweens().defaultEase(), Ease::OutQuad);
  EXPECT_EQ(tweens().defaultOvershoot(), engine::kDefaultOvershoot);
}

TEST_F(TweenTest, LibraryDefaultIsOutQuad) {
  auto& t = Make().transform();
  tweens().MoveLocalX(t, 1, 1);
  Frames(30);
  // OutQuad at half time is 1 - 0.5 * 0.5; linear would be 0.5.
  EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  auto& doomed = Make("doomed");
  auto& keeper = Make("keeper");
  bool called = false, seqCalled = false;
  auto tw = Ramp(tweens(), doomed.transform()).OnComplete([&] { called = true; });
  auto seq = tweens().Sequence(keeper);
  seq.Append(tweens().MoveLocalX(keeper.transform(), 5, 1));
  // This item would start only at 1 s, yet losing its target at frame 10 already ends the whole
  // sequence.
  seq.Append(tweens().MoveLocalX(doomed.transform(), 5, 1));
  seq.OnComplete([&] { seqCalled = true; });
  // Destroyed from a per-frame step of frame 10: gone at the end of that frame.
  auto& hook = keeper.AddComponent<OnUpdate>();
  hook.fn = [&] {
    if (frame() == 10) e.Destroy(doomed);
  };
  Frames(10);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(seq.IsActive()) << "a sequence stops with any of its targets";
  // The surviving object stays where the sequence left it, neither finished nor put back.
  float x = keeper.transform().localPosition().x;
  Frames(200);
  EXPECT_FALSE(called);
  EXPECT_FALSE(seqCalled);
  EXPECT_EQ(keeper.transform().localPosition().x, x);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, PendingFiniteIgnoresEndlessLoops) {
  auto& t = Make().transform();
  auto loop = tweens().Sequence(t.gameObject());
  loop.Append(tweens().MoveLocalY(t, 1, 1)).Append(tweens().MoveLocalY(t, 0, 1)).SetLoops(-1);
  // The items are finite, but inside an endless sequence they must not count as pending, or
  // waiting for tweens to settle would never end.
  EXPECT_FALSE(tweens().HasPendingFinite());
  tweens().ScaleLocalX(t, 2, 0.5f);
  EXPECT_TRUE(tweens().HasPendingFinite());
  Frames(30);
  EXPECT_FALSE(tweens().HasPendingFinite());
  // The one left is the endless loop.
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

// One tween looping on its own, outside any sequence: every round starts again from the
// start value, time past a round's end goes into the next, and only a finite loop ends.
struct LoopCase {
  const char* name;
  int loops;
  float delay;
  float frameSeconds;
  // Frame numbers count from the start of the test, not from the previous entry, so they have to
  // rise along the list.
  std::vector<std::pair<int, float>> xAfterFrames;  // (frames so far, x there)
  int completedOnFrame;                             // -1: never
};

// Lets GoogleTest show a failing case by its name instead of a dump of its bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopingTween : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopingTween, EveryRoundRunsAgainFromTheStart) {
  const LoopCase& c = GetParam();
  auto& t = Make().transform();
  int completedOn = -1;
  // A ramp covers 60 units per round, so the expected x is 60 times the seconds into the current
  // round.
  Ramp(tweens(), t).SetLoops(c.loops).SetDelay(c.delay).OnComplete([&] { completedOn = frame(); });
  int done = 0;
  for (auto [frames, x] : c.xAfterFrames) {
    // The counter carries over between samples, so only the missing frames run.
    for (; done < frames; ++done) e.Frame(c.frameSeconds);
    EXPECT_NEAR(t.localPosition().x, x, 1e-3f) << "after " << frames << " frames";
  }
  EXPECT_EQ(completedOn, c.completedOnFrame);
  EXPECT_EQ(tweens().ActiveCount(), c.completedOnFrame < 0 ? 1 : 0);
  if (c.loops < 0) {
    EXPECT_FALSE(tweens().HasPendingFinite()) << "an endless loop never counts as pending";
  }
}

// At 0.3 s per frame, 4 frames are 1.2 s: 0.2 s into round two, x 12. Ten frames are 3 s, the end
// of round three. Samples of the endless loop avoid the exact round boundary, where rounding
// decides between 60 and 0. In the last case a delay repeated every round would give 0 at frame
// 120 (2 s) instead of 30.
INSTANTIATE_TEST_SUITE_P(
    Table, LoopingTween,
    ::testing::Values(
        LoopCase{"EndlessKeepsGoing", -1, 0, tweentest::kDt, {{30, 30}, {59, 59}, {61, 1}, {90, 30}, {150, 30},
                                                              {630, 30}, {3601, 1}}, -1},
        LoopCase{"ThreeRoundsEndOnTheLastFrame", 3, 0, tweentest::kDt, {{30, 30}, {90, 30}, {150, 30}, {179, 59},
                                                                       {180, 60}, {240, 60}}, 180},
        // 0.3 s frames do not divide the 1 s round.
        LoopCase{"LeftoverTimeGoesIntoTheNextRound", 3, 0, 0.3f, {{3, 54}, {4, 12}, {7, 6}, {9, 42}, {10, 60}}, 10},
        LoopCase{"DelayOnlyOnce", -1, 0.5f, tweentest::kDt, {{30, 0}, {60, 30}, {120, 30}, {600, 30}}, -1}),
    [](const ::testing::TestParamInfo<LoopCase>& p) { return std::string(p.param.name); });

TEST_F(TweenTest, KillByObjectTakesEverythingBoundToIt) {
  auto& a = Make("a");
  auto& b = Make("b");
  tweens().MoveLocalX(a.transform(), 1, 1);
  // Counts for its owner a although its item scales b, and the item is not counted separately.
  tweens().Sequence(a).Append(tweens().ScaleLocalX(b.transform(), 3, 1));
  float value = 0;
  tweens().To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1).SetLink(a);
  auto other = tweens().MoveLocalX(b.transform(), 1, 1);
  // One tween bound through its transform, one through the sequence's owner and one through the
  // link: three in all.
  EXPECT_EQ(tweens().Kill(a), 3);
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 1);
}

}  // namespace

// Sequences: where items land on the timeline, intervals, the overall ease, loops, call-backs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween_fixture.h"

namespace {

using engine::Ease;
using engine::Vector3;
using tweentest::TweenTest;

class SequenceTest : public TweenTest {
 protected:
  engine::Transform& t = Make().transform();
  // Linear tweens of one local axis, to read positions on the timeline off the values.
  engine::Tween X(float to, float d) { return tweens().MoveLocalX(t, to, d).SetEase(Ease::Linear); }
  engine::Tween Y(float to, float d) { return tweens().MoveLocalY(t, to, d).SetEase(Ease::Linear); }
  engine::Tween Z(float to, float d) { return tweens().MoveLocalZ(t, to, d).SetEase(Ease::Linear); }
  Vector3 p() const { return t.localPosition(); }
};

TEST_F(SequenceTest, AppendFollowsEverythingJoinStartsWithTheLastItem) {
  auto seq = tweens().Sequence(t.gameObject());
  std::vector<int> done;
  seq.Append(X(1, 1));
  seq.Join(Y(2, 0.5f).OnComplete([&] { done.push_back(frame()); }));
  seq.Append(Z(3, 1));  // after the longer of the two, at 1 s
  seq.OnComplete([&] { done.push_back(frame()); });
  EXPECT_FLOAT_EQ(seq.duration(), 2);
  Frames(30);
  EXPECT_NEAR(p().x, 0.5f, 1e-4f);
  EXPECT_EQ(p().y, 2.0f);
  Frames(30);
  EXPECT_EQ(p().x, 1.0f);
  EXPECT_NEAR(p().z, 0, 1e-4f);
  Frames(30);
  EXPECT_NEAR(p().z, 1.5f, 1e-4f);
  Frames(40);
  EXPECT_EQ(p().z, 3.0f);
  EXPECT_EQ(done, (std::vector<int>{30, 120}));
}

TEST_F(SequenceTest, InsertPlacesAtATime) {
  auto seq = tweens().Sequence();
  seq.Append(X(1, 1));
  seq.Insert(2, Y(1, 1));
  seq.Join(Z(1, 0.5f));  // joins the inserted item at 2 s
  EXPECT_FLOAT_EQ(seq.duration(), 3);
  Frames(120);
  EXPECT_NEAR(p().y, 0, 1e-4f);
  EXPECT_NEAR(p().z, 0, 1e-4f);
  Frames(15);
  EXPECT_NEAR(p().y, 0.25f, 1e-4f);
  EXPECT_NEAR(p().z, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, IntervalsAndDelayShiftTheItems) {
  auto seq = tweens().Sequence();
  seq.Append(X(1, 1)).AppendInterval(0.5f).Append(Y(1, 1)).PrependInterval(0.25f).SetDelay(0.5f);
  EXPECT_FLOAT_EQ(seq.duration(), 2.75f);
  int doneAt = -1;
  seq.OnComplete([&] { doneAt = frame(); });
  Frames(45);  // 0.75 s: the delay and the prepended interval
  EXPECT_NEAR(p().x, 0, 1e-5f);
  Frames(30);
  EXPECT_NEAR(p().x, 0.5f, 1e-4f);
  Frames(60);  // 2.25 s: x done, the interval runs
  EXPECT_EQ(p().x, 1.0f);
  EXPECT_NEAR(p().y, 0, 1e-5f);
  Frames(30);
  EXPECT_NEAR(p().y, 0.5f, 1e-4f);
  Frames(30);
  EXPECT_EQ(doneAt, 195);
}

TEST_F(SequenceTest, OneEaseOverTheWholeTimelineOnTopOfTheItems) {
  auto seq = tweens().Sequence().SetEase(Ease::InQuad);
  seq.Append(X(1, 1));
  seq.Append(tweens().MoveLocalY(t, 1, 1).SetEase(Ease::OutQuad));
  Frames(60);  // half of the timeline: eased to a quarter of it, 0.5 s
  EXPECT_NEAR(p().x, 0.5f, 1e-4f);
  EXPECT_EQ(p().y, 0.0f);
  Frames(25);  // 85/120 of the timeline, eased: 0.50174 of it, 1.00347 s
  EXPECT_NEAR(p().y, 1 - (1 - 0.00347f) * (1 - 0.00347f), 1e-3f);
}

TEST_F(SequenceTest, SequencesDefaultToLinearWhateverTheTweenDefault) {
  tweens().SetDefaultEase(Ease::InCubic);
  auto seq = tweens().Sequence();
  seq.Append(X(1, 1));
  EXPECT_EQ(seq.ease(), Ease::Linear);
  Frames(30);
  EXPECT_NEAR(p().x, 0.5f, 1e-4f);
}

// The float loop of a level: 5 s out, 5 s back, endlessly, each item with the default ease.
TEST_F(SequenceTest, EndlessLoopIsBackAtTheStartEveryRound) {
  t.SetPosition({0, 2, 0});
  auto seq = tweens().Sequence(t.gameObject());
  bool completed = false;
  seq.Append(tweens().MoveY(t, 2.15f, 5)).Append(tweens().MoveY(t, 2, 5)).SetLoops(-1);
  seq.OnComplete([&] { completed = true; });
  Frames(150);
  EXPECT_NEAR(t.position().y, 2 + 0.15f * 0.75f, 1e-4f);
  Frames(150);
  EXPECT_NEAR(t.position().y, 2.15f, 1e-5f) << "at 5 s";
  Frames(300);
  EXPECT_NEAR(t.position().y, 2.0f, 1e-5f) << "at 10 s";
  Frames(150);
  EXPECT_NEAR(t.position().y, 2 + 0.15f * 0.75f, 1e-4f) << "the second round eases out again";
  Frames(450);
  EXPECT_NEAR(t.position().y, 2.0f, 1e-5f) << "at 20 s";
  Frames(300);
  EXPECT_NEAR(t.position().y, 2.15f, 1e-5f) << "at 25 s";
  EXPECT_FALSE(completed);
  EXPECT_TRUE(seq.IsActive());
}

TEST_F(SequenceTest, LoopRestartsFromTheBeginningWithLeftoverTime) {
  auto seq = tweens().Sequence();
  int done = 0;
  seq.Append(X(1, 1)).Append(X(0.5f, 1)).SetLoops(3).OnComplete([&] { ++done; });
  // Frames of 0.3 s do not divide the 2 s round: the time past a round's end goes into the next.
  for (int i = 0; i < 7; ++i) e.Frame(0.3f);  // 2.1 s
  EXPECT_NEAR(p().x, 0.1f, 1e-5f);
  for (int i = 0; i < 7; ++i) e.Frame(0.3f);  // 4.2 s
  EXPECT_NEAR(p().x, 0.2f, 1e-5f);
  for (int i = 0; i < 6; ++i) e.Frame(0.3f);  // 6 s
  EXPECT_EQ(p().x, 0.5f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ItemCallbacksRunEveryRoundAppendCallbackAtItsPlace) {
  auto seq = tweens().Sequence();
  std::vector<int> marks;
  seq.Append(X(1, 0.5f).OnComplete([&] { marks.push_back(frame()); }));
  seq.AppendCallback([&] { marks.push_back(-frame()); });
  seq.AppendInterval(0.5f).SetLoops(2);
  Frames(120);
  EXPECT_EQ(marks, (std::vector<int>{30, -30, 90, -90}));
}

TEST_F(SequenceTest, LeftoverTimePassesToTheNextItem) {
  auto seq = tweens().Sequence();
  seq.Append(X(1, 1)).Append(X(0, 1));
  for (int i = 0; i < 4; ++i) e.Frame(0.3f);  // 1.2 s
  EXPECT_NEAR(p().x, 0.8f, 1e-5f);
}

TEST_F(SequenceTest, NestedSequenceKeepsItsOwnLoops) {
  auto inner = tweens().Sequence();
  inner.Append(Y(1, 0.5f)).SetLoops(2);
  auto outer = tweens().Sequence();
  outer.Append(X(1, 0.5f)).Append(inner).Append(Z(1, 0.5f));
  EXPECT_FLOAT_EQ(outer.duration(), 2);
  Frames(45);  // 0.75 s: first round of the inner sequence, half way
  EXPECT_NEAR(p().y, 0.5f, 1e-4f);
  Frames(30);  // 1.25 s: second round, half way again
  EXPECT_NEAR(p().y, 0.5f, 1e-4f);
  EXPECT_EQ(p().z, 0.0f);
  Frames(45);
  EXPECT_EQ(p().y, 1.0f);
  EXPECT_EQ(p().z, 1.0f);
}

TEST_F(SequenceTest, CompleteRunsEveryCallbackOnce) {
  auto seq = tweens().Sequence();
  int items = 0, own = 0;
  seq.Append(X(1, 1).OnComplete([&] { ++items; })).Append(Y(1, 1).OnComplete([&] { ++items; }));
  seq.OnComplete([&] { ++own; });
  Frames(10);
  seq.Complete();
  EXPECT_EQ(p(), Vector3(1, 1, 0));
  EXPECT_EQ(items, 2);
  EXPECT_EQ(own, 1);
  Frames(200);
  EXPECT_EQ(items, 2);
  EXPECT_EQ(own, 1);
}

TEST_F(SequenceTest, CompletingAnEndlessLoopEndsItsRoundWithoutItsCallback) {
  auto seq = tweens().Sequence();
  int items = 0, own = 0;
  seq.Append(X(1, 1).OnComplete([&] { ++items; })).Append(Y(1, 1)).SetLoops(-1).OnComplete([&] { ++own; });
  Frames(150);  // in the second round
  seq.Complete();
  EXPECT_EQ(p(), Vector3(1, 1, 0));
  EXPECT_EQ(items, 2);
  EXPECT_EQ(own, 0);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, PausedSequenceHoldsItsItems) {
  auto seq = tweens().Sequence();
  seq.Append(X(1, 1));
  Frames(30);
  seq.TogglePause();
  Frames(30);
  EXPECT_NEAR(p().x, 0.5f, 1e-4f);
  seq.TogglePause();
  Frames(30);
  EXPECT_EQ(p().x, 1.0f);
}

}  // namespace

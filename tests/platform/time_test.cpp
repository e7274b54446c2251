// Game time and timed steps on fixed 1/60 s frames.
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;

constexpr float kFrame = 1.0f / 60;

// In its Update of frame `at` it waits `seconds`, and records the frame it continues in.
class WaitAt : public Component {
 public:
  WaitAt(uint64_t at, float seconds) : at_(at), seconds_(seconds) {}
  void Update() override {
    if (engine().time().frameCount() != at_) return;
    After(seconds_, [this] { resumedIn.push_back(static_cast<int>(engine().time().frameCount())); });
  }
  std::vector<int> resumedIn;

 private:
  uint64_t at_;
  float seconds_;
};

struct WaitCase {
  float seconds;
  int framesLater;  // the frame it continues in, counted from the frame it was made in
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.seconds << " s -> +" << c.framesLater; }

class TimedStep : public ::testing::TestWithParam<WaitCase> {};

// Counting starts at the end of the frame the wait is made in; it continues in the first
// frame after that much game time has passed.
TEST_P(TimedStep, ContinuesInTheExpectedFrame) {
  Engine e;
  WaitAt& w = e.activeScene().CreateObject("w").AddComponent<WaitAt>(3, GetParam().seconds);
  for (int i = 0; i < 140; ++i) e.Frame(kFrame);
  EXPECT_EQ(w.resumedIn, (std::vector<int>{3 + GetParam().framesLater}));
}

INSTANTIATE_TEST_SUITE_P(Seconds, TimedStep,
                         ::testing::Values(WaitCase{0.0f, 1}, WaitCase{-1.0f, 1}, WaitCase{0.001f, 1},
                                           WaitCase{kFrame, 1}, WaitCase{0.02f, 2}, WaitCase{2 * kFrame, 2},
                                           WaitCase{0.1f, 6}, WaitCase{0.5f, 30}, WaitCase{1.0f, 60},
                                           WaitCase{2.0f, 120}));

TEST(Time, FrameClockAndGameDelta) {
  Engine e;
  EXPECT_EQ(e.time().frameCount(), 0u);
  e.Frame(kFrame);
  EXPECT_EQ(e.time().frameCount(), 1u);
  EXPECT_FLOAT_EQ(e.time().deltaTime(), kFrame);
  e.time().SetTimeScale(0.5f);
  e.Frame(kFrame);
  EXPECT_FLOAT_EQ(e.time().deltaTime(), kFrame * 0.5f);
  EXPECT_FLOAT_EQ(e.time().unscaledDeltaTime(), kFrame);
  EXPECT_NEAR(e.time().time(), 1.5 * kFrame, 1e-9);
  EXPECT_NEAR(e.time().realTime(), 2.0 * kFrame, 1e-9);
  e.time().SetTimeScale(-3);  // no running backwards
  EXPECT_EQ(e.time().timeScale(), 0.0f);
  e.Frame(kFrame);
  EXPECT_EQ(e.time().deltaTime(), 0.0f);
  EXPECT_NEAR(e.time().time(), 1.5 * kFrame, 1e-9);
}

TEST(Time, ScaleZeroFreezesTimedStepsAndKeepsWhatWasCounted) {
  Engine e;
  WaitAt& w = e.activeScene().CreateObject("w").AddComponent<WaitAt>(1, 0.5f);
  for (int i = 0; i < 10; ++i) e.Frame(kFrame);  // frames 2..10 counted: 9 of 30
  e.time().SetTimeScale(0);
  for (int i = 0; i < 200; ++i) e.Frame(kFrame);
  EXPECT_TRUE(w.resumedIn.empty());
  EXPECT_EQ(e.time().PendingWaits(), 1);
  e.time().SetTimeScale(1);
  for (int i = 0; i < 20; ++i) e.Frame(kFrame);  // frames 211..230: the 21 missing frames end in 231
  EXPECT_TRUE(w.resumedIn.empty());
  e.Frame(kFrame);
  EXPECT_EQ(w.resumedIn, (std::vector<int>{231}));
}

TEST(Time, HalfScaleDoublesTheFrames) {
  Engine e;
  e.time().SetTimeScale(0.5f);
  WaitAt& w = e.activeScene().CreateObject("w").AddComponent<WaitAt>(1, 0.5f);
  for (int i = 0; i < 70; ++i) e.Frame(kFrame);
  EXPECT_EQ(w.resumedIn, (std::vector<int>{61}));
}

// Our choice, documented on Time::Wait: a wait of zero continues in the next frame even
// while time stands still (only positive waits are frozen).
TEST(Time, ZeroWaitContinuesNextFrameEvenAtScaleZero) {
  Engine e;
  e.time().SetTimeScale(0);
  WaitAt& w = e.activeScene().CreateObject("w").AddComponent<WaitAt>(2, 0.0f);
  for (int i = 0; i < 4; ++i) e.Frame(kFrame);
  EXPECT_EQ(w.resumedIn, (std::vector<int>{3}));
}

TEST(Time, WaitMadeInAContinuationCountsFromTheEndOfThatFrame) {
  Engine e;
  GameObject& o = e.activeScene().CreateObject("o");
  std::vector<int> frames;
  std::function<void()> chain = [&] {
    frames.push_back(static_cast<int>(e.time().frameCount()));
    if (frames.size() < 3) e.time().Wait(o, frames.size() == 1 ? 0.0f : 0.1f, chain);
  };
  e.Frame(kFrame);
  e.time().Wait(o, 0.0f, chain);  // made between frames 1 and 2
  for (int i = 0; i < 20; ++i) e.Frame(kFrame);
  // A zero wait made inside a continuation runs in the next frame, not the same one.
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 9}));
}

// Made between frames, the last frame has ended: counting starts at once, as for a
// wait made at the end of that frame (a creation step during the start-up load).
TEST(Time, WaitMadeBetweenFramesCountsFromNow) {
  Engine e;
  GameObject& o = e.activeScene().CreateObject("o");
  int half = -1, zero = -1;
  e.time().Wait(o, 0.5f, [&] { half = static_cast<int>(e.time().frameCount()); });
  e.Frame(kFrame);
  e.time().Wait(o, 0.0f, [&] { zero = static_cast<int>(e.time().frameCount()); });
  for (int i = 0; i < 40; ++i) e.Frame(kFrame);
  EXPECT_EQ(half, 30);
  EXPECT_EQ(zero, 2);
}

TEST(Time, EachStepContinuesOnce) {
  Engine e;
  GameObject& o = e.activeScene().CreateObject("o");
  int runs = 0;
  e.time().Wait(o, 0.05f, [&] { ++runs; });
  e.time().Wait(o, 0.0f, [&] { ++runs; });
  for (int i = 0; i < 30; ++i) e.Frame(kFrame);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(e.time().PendingWaits(), 0);
}

}  // namespace

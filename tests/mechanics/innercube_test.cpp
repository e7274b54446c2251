// Inner cubes, their openers and shape animators on tests/levels/innercube.json, run through the
// headless runner on 1/60 s frames. Openers are clicked through their button's Click path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "input/Guzik.h"
#include "level/SolutionManager.h"
#include "features/blackwhite/BoxScript.h"
#include "mechanics/innercube/GuzikInnerCubePress.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/rotator/Rotator.h"
#include "mechanics/shapeanimator/ShapeAnimator.h"
#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Vector3;
using Delays = GuzikInnerCubePress::CubeDelays;

// One row of the delay table. `in` is handed to the scheduler, and `move` and `hide` give the
// expected delay of the cube at the same index, so the three lists of a row must have the same
// length.
struct ScheduleCase {
  const char* what;
  std::vector<Delays> in;  // level, visible, authored move delay
  std::vector<float> move, hide;
};

// In a plain list each further cube starts 0.15 s after the one before it, and `hide` is the
// mirror of `move`: authored 0.5 gives moves 0.5, 0.65 and hides 0.65, 0.5. A nested cube goes by
// its level instead: level 2 moves at 2 * 0.15 = 0.30, and hides at 0 when 2 is the deepest level.
// Shown cubes in a plain list count from the last one back, so the first of three moves at 0.30.
TEST(InnerCubeSchedule, SixPassesTable) {
  const std::vector<ScheduleCase> cases = {
      {"three hidden cubes without levels", {{-1, false, 0}, {-1, false, 0}, {-1, false, 0}}, {0, 0.15f, 0.30f}, {0.30f, 0.15f, 0}},
      {"the first cube keeps its authored delay", {{-1, false, 0.5f}, {-1, false, 0}}, {0.5f, 0.65f}, {0.65f, 0.5f}},
      {"nested levels 0, 1, 2", {{0, false, 0.4f}, {1, false, 0}, {2, false, 0}}, {0.4f, 0.15f, 0.30f}, {0.30f, 0.15f, 0}},
      {"shown cubes move after the cube behind them", {{-1, true, 0}, {-1, true, 0}, {-1, true, 0}}, {0.30f, 0.15f, 0}, {0, 0.15f, 0.30f}},
      {"a shown nested cube moves by its level", {{-1, false, 0}, {2, true, 0}}, {0, 0.30f}, {0.30f, 0}},
  };
  for (const ScheduleCase& c : cases) {
    // The scheduler writes its results into the vector it is given, so each row works on a copy of
    // its const input.
    std::vector<Delays> cubes = c.in;
    GuzikInnerCubePress::ScheduleDelays(cubes, 0.15f);
    for (size_t i = 0; i < cubes.size(); ++i) {
      EXPECT_NEAR(cubes[i].move, c.move[i], 1e-5f) << c.what << ", move of cube " << i;
      EXPECT_NEAR(cubes[i].hide, c.hide[i], 1e-5f) << c.what << ", hide of cube " << i;
    }
  }
}

// The result is the smallest number of steps that ends on a whole number of turns, which need not
// be one turn: 360 / 37.5 is 9.6, so it takes 48 steps, 48 * 37.5 = 1800 degrees or five turns.
// The sign of the angle does not matter, and an angle of 0 gives 1.
TEST(ShapeAnimatorSteps, WholeTurnsPerRound) {
  EXPECT_EQ(ShapeAnimator::StepsPerRevolution(90), 4);
  EXPECT_EQ(ShapeAnimator::StepsPerRevolution(-120), 3);
  EXPECT_EQ(ShapeAnimator::StepsPerRevolution(360), 1);
  EXPECT_EQ(ShapeAnimator::StepsPerRevolution(37.5f), 48);
  EXPECT_EQ(ShapeAnimator::StepsPerRevolution(0), 1);
}

// Each test gets its own runner with the level loaded, settled and recording its trace. The
// helpers look objects up by name, press openers, and read the start of a cube's move from the
// sound it makes.
class InnerCubeLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/tests/levels/innercube.json";
    runner = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner->Start(&error)) << error;
    // The level is scene 1 and may take a few frames to become active; the loop gives it at most
    // five, and the assertion after it stops the test if that was not enough.
    for (int i = 0; i < 5 && e().activeSceneBuildIndex() != 1; ++i) runner->Frame();
    ASSERT_EQ(e().activeSceneBuildIndex(), 1);
    ASSERT_TRUE(runner->Settle()) << "settle must finish although endless loops run";
    // Recording starts only after the settle, so sounds made while the level loads and comes to
    // rest are never counted as a test's own.
    e().trace().SetRecording(true);
  }
  engine::Engine& e() { return runner->engine(); }
  engine::GameObject& O(const std::string& name) {
    engine::GameObject* o = runner->FindObject(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return *o;
  }
  InnerCube& Cube(const std::string& name) { return *O(name).GetComponent<InnerCube>(); }
  Guzik& Button(const std::string& name) { return *O(name).GetComponent<Guzik>(); }
  // Calls the button directly rather than tapping the screen, so a test needs no camera position
  // and no clear line to the button.
  void Press(const std::string& opener) { Button(opener).OnClickBox(); }
  // "wyciskanie" requests since the last call.
  int MoveSounds() {
    int n = 0;
    for (const engine::TraceEvent& ev : e().trace().recorded()) {
      const engine::TraceValue* g = ev.Find("group");
      // A trace value can hold other types than a string; get_if then gives null and the event is
      // passed over.
      const std::string* s = g ? std::get_if<std::string>(&g->value) : nullptr;
      if (ev.type == "sound" && s && *s == "wyciskanie") ++n;
    }
    // Clears the whole trace, not just the counted sounds. A test that needs other events must
    // read them before calling this.
    e().trace().ClearRecorded();
    return n;
  }
  // Runs `frames` frames; the frame numbers (1 = the first after now) in which a move started.
  std::vector<int> MoveStarts(int frames) {
    // Drops what was recorded before the call, so that an earlier move is not reported as starting
    // in frame 1.
    MoveSounds();
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
      runner->Frame();
      // A frame is listed once per sound, so two moves that start together give two equal entries
      // and the size of the result is the number of moves.
      for (int n = MoveSounds(); n > 0; --n) out.push_back(f);
    }
    return out;
  }

  std::unique_ptr<app::HeadlessRunner> runner;
};

TEST_F(InnerCubeLevelTest, CascadeOutAndBackInReverseOrder) {
  Press("Trio");
  // The last start is due at 0.35 * 60 = frame 21, so 40 frames see the whole cascade and leave
  // about 19 more for the last move.
  const std::vector<int> frames = MoveStarts(40);
  ASSERT_EQ(frames.size(), 3u);
  // 0.05, 0.20 and 0.35 s after the press, each a timed step of its own.
  EXPECT_NEAR(frames[0], 0.05 * 60, 2);
  EXPECT_NEAR(frames[1], 0.20 * 60, 2);
  EXPECT_NEAR(frames[2], 0.35 * 60, 2);
  EXPECT_TRUE(Button("Trio").pressedForever);
  // Sent back (as a partner's press would), the last one out goes first: 0.35, 0.20, 0.05 s.
  O("Trio").GetComponent<GuzikInnerCubePress>()->OnClickHide();
  const std::vector<int> back = MoveStarts(40);
  ASSERT_EQ(back.size(), 3u);
  // The starts are expected around frames 0, 9 and 18. Frames are numbered from 1, so the earliest
  // possible start is already one off, within the tolerance of 2.
  EXPECT_NEAR(back[0], 0.0 * 60, 2);
  EXPECT_NEAR(back[1], 0.15 * 60, 2);
  EXPECT_NEAR(back[2], 0.30 * 60, 2);
  // The start frames tell when moves began, not which cubes made them, so the place of a cube is
  // checked as well.
  EXPECT_TRUE(Cube("T3").IsHidden());
}

TEST_F(InnerCubeLevelTest, HiddenCubeGrowsAndShowsButtonsAtTheStartOfItsMove) {
  InnerCube& t1 = Cube("T1");
  Guzik& b = Button("T1 Button");
  ASSERT_TRUE(b.IsHiddenInInnerCube());
  EXPECT_FLOAT_EQ(t1.transform().localScale().x, 0.9f);
  Press("Trio");
  // Wait for the move's first frame (0.05 s chain delay).
  int n = 0;
  // Empties the trace first, then the loop runs frame by frame until one records the sound, so the
  // checks below see the cube in the very frame its move began. The limit of 20 frames ends the
  // wait if no move comes; the button check then fails.
  MoveSounds();
  while (MoveSounds() == 0 && n++ < 20) runner->Frame();
  EXPECT_FALSE(b.IsHiddenInInnerCube()) << "buttons return at the start of the move";
  EXPECT_TRUE(t1.IsMoving());
  runner->Frames(5);  // about 0.08 s into the move: not growing yet
  EXPECT_NEAR(t1.transform().localScale().x, 0.9f, 1e-4f);
  // 5 + 7 = 12 frames after the start of the move, which is 0.2 s.
  runner->Frames(7);  // 0.2 s: grown
  EXPECT_NEAR(t1.transform().localScale().x, 1.0f, 1e-4f);
  ASSERT_TRUE(runner->Settle());
  EXPECT_FALSE(t1.IsMoving());
  const Vector3 p = t1.transform().localPosition();
  EXPECT_EQ(p, t1.localPositionWhenVisible);
}

TEST_F(InnerCubeLevelTest, ShownCubeHidesButtonsAndRotatorsAtTheStartOfItsMove) {
  InnerCube& v = Cube("V");
  Guzik& b = Button("V Button");
  Rotator& r = *O("V Rotator").GetComponent<Rotator>();
  ASSERT_FALSE(b.IsHiddenInInnerCube());
  ASSERT_FALSE(r.isHiddenInInnerCube);
  Press("Hider");
  int n = 0;
  MoveSounds();
  while (MoveSounds() == 0 && n++ < 20) runner->Frame();
  EXPECT_TRUE(b.IsHiddenInInnerCube());
  EXPECT_TRUE(r.isHiddenInInnerCube);
  // Hiding is more than a flag: the button and the rotator are also scaled to nothing, at once and
  // without a tween, since this is still the first frame of the move.
  EXPECT_EQ(b.transform().localScale(), Vector3::Zero());
  EXPECT_EQ(r.transform().localScale(), Vector3::Zero());
  ASSERT_TRUE(runner->Settle());
  EXPECT_EQ(v.transform().localPosition(), v.localPositionWhenHidden);
  EXPECT_FLOAT_EQ(v.transform().localScale().x, v.hiddenScale);
}

TEST_F(InnerCubeLevelTest, ClickWhileMovingChangesNothing) {
  InnerCube& x = Cube("Y");
  // No frame runs between the two clicks, so isOpened is seen to flip at the click itself and not
  // when the move ends. A second click that got through would flip it back to false.
  x.OnClick(false, false, true);
  EXPECT_TRUE(x.isOpened);
  x.OnClick(false, false, true);  // still waiting for its delay
  EXPECT_TRUE(x.isOpened);
  ASSERT_TRUE(runner->Settle());
  EXPECT_FALSE(x.IsMoving());
}

TEST_F(InnerCubeLevelTest, ReturnPathSnapsToTheHalfGridAndKeepsButtons) {
  InnerCube& x = Cube("Y");
  x.OnClick(false, false, true);
  ASSERT_TRUE(runner->Settle());
  ASSERT_FALSE(Button("Y Button").IsHiddenInInnerCube());
  // Knock it off the grid; the return path goes back and snaps.
  x.originalPosition = x.originalPosition + Vector3{0.2f, 0, 0};
  // The cube is open here, so this second click takes the return path, towards the shifted
  // originalPosition.
  x.OnClick(false, false, true);
  ASSERT_TRUE(runner->Settle());
  EXPECT_FALSE(x.isOpened);
  EXPECT_FALSE(Button("Y Button").IsHiddenInInnerCube());
  const Vector3 p = x.transform().localPosition();
  // Doubling turns multiples of 0.5 into whole numbers: 1.0 gives 2 and passes, while an unsnapped
  // 1.2 would give 2.4 and fail.
  EXPECT_FLOAT_EQ(p.x * 2, std::round(p.x * 2));
  // With moveUnits 0 nothing snaps: the position stays where the tween ended.
  x.moveUnits = 0;
  // The cube was left closed, so it takes one click to open it again and another to send it down
  // the return path.
  x.OnClick(false, false, true);
  ASSERT_TRUE(runner->Settle());
  x.OnClick(false, false, true);
  ASSERT_TRUE(runner->Settle());
  EXPECT_FLOAT_EQ(x.transform().localPosition().x, x.originalPosition.x);
}

TEST_F(InnerCubeLevelTest, EntangledPairSwitchesAndRefreshesOnlyForTheShownSide) {
  // Paint the boxes of both cubes black: only a refresh makes their buttons see it.
  Cube("X").gameObject().GetComponent<BoxScript>()->isBlack = true;
  Cube("Y").gameObject().GetComponent<BoxScript>()->isBlack = true;
  Press("A");
  e().trace().ClearRecorded();
  ASSERT_TRUE(runner->Settle());
  // The first press of a fresh pair also clicks the partner's cubes, already in place: a move
  // to where Y already is, with its sound, and isOpened flipped.
  EXPECT_TRUE(Cube("X").isOpened);
  EXPECT_TRUE(Cube("Y").isOpened);
  EXPECT_FALSE(Cube("X").IsHidden());
  // isOpened only records the flips, so it can be true for a cube that is in. Ask IsHidden for the
  // place.
  EXPECT_TRUE(Cube("Y").IsHidden());
  EXPECT_TRUE(Button("X Button").isBlack) << "the last cube ended shown: refresh";
  EXPECT_FALSE(Button("Y Button").isBlack) << "the partner's cube ended hidden: no refresh";
  EXPECT_TRUE(Button("A").pressedForever);

  // From here the pair really swaps: X goes in, Y comes out, and A is released and so can be
  // pressed again below.
  Press("B");
  ASSERT_TRUE(runner->Settle());
  EXPECT_TRUE(Cube("X").IsHidden());
  EXPECT_FALSE(Cube("Y").IsHidden());
  EXPECT_TRUE(Button("X Button").IsHiddenInInnerCube());
  EXPECT_FALSE(Button("Y Button").IsHiddenInInnerCube());
  EXPECT_TRUE(Button("B").pressedForever);
  EXPECT_FALSE(Button("A").pressedForever) << "the partner is released";

  // And back again.
  Press("A");
  ASSERT_TRUE(runner->Settle());
  EXPECT_FALSE(Cube("X").IsHidden());
  EXPECT_TRUE(Cube("Y").IsHidden());
}

TEST_F(InnerCubeLevelTest, PressWhilePartnersCubesMoveDoesNothingToThem) {
  Press("A");
  runner->Frames(4);  // A's cascade is waiting or moving
  // Makes sure the case is the intended one: if the cascade were already over after 4 frames, B's
  // press would rightly swap the pair.
  ASSERT_TRUE(O("A").GetComponent<GuzikInnerCubePress>()->IsAnyInnerCubeMoving(true));
  Press("B");
  ASSERT_TRUE(runner->Settle());
  EXPECT_FALSE(Cube("X").IsHidden()) << "B's press must not send X back";
  EXPECT_TRUE(Cube("Y").IsHidden());
  EXPECT_TRUE(Button("A").pressedForever);
}

TEST_F(InnerCubeLevelTest, AnimatorOnlyButtonSpringsBackNextFrame) {
  Guzik& push = Button("Push");
  Press("Push");
  EXPECT_TRUE(push.pressedForever);
  // The press holds until frames run. Two are run, so the test does not depend on which of them
  // releases the button.
  runner->Frame();
  runner->Frame();
  EXPECT_FALSE(push.pressedForever) << "a plain push button";
}

TEST_F(InnerCubeLevelTest, OneShotTurnAndMoveAreUndoneByTheNextPress) {
  engine::Transform& turned = O("Turned").transform();
  engine::Transform& moved = O("Moved").transform();
  engine::Transform& par = O("Par").transform();
  // In the assembly's frame: the level floats meanwhile.
  auto rotation = [&] { return par.rotation().Inverse() * turned.rotation(); };
  auto place = [&] { return par.InverseTransformPoint(moved.position()); };
  const engine::Quaternion r0 = rotation();
  const Vector3 p0 = place();
  Press("Push");
  ASSERT_TRUE(runner->Settle());
  // +90 about Y; the move with isReverse goes to the start marker first (2 up).
  EXPECT_NEAR(engine::Quaternion::Angle(r0, rotation()), 90, 1e-2f);
  EXPECT_NEAR(Vector3::Distance(place(), p0), 2, 1e-3f);
  EXPECT_EQ(moved.parent(), &O("Par").transform()) << "the part goes back to its parent";
  Press("Push");
  ASSERT_TRUE(runner->Settle());
  // A second press that turned the part further instead of undoing the turn would leave it at 180
  // degrees.
  EXPECT_NEAR(engine::Quaternion::Angle(r0, rotation()), 0, 0.1f);
  EXPECT_NEAR(Vector3::Distance(place(), p0), 0, 1e-3f);
}

TEST_F(InnerCubeLevelTest, ATriggerWhileAOneShotRunsIsIgnored) {
  engine::Transform& par = O("Par").transform();
  engine::Transform& moved = O("Moved").transform();
  const Vector3 p0 = par.InverseTransformPoint(moved.position());
  Press("Push");
  runner->Frames(3);
  Press("Push");  // the move is under way: a second one would take the part from under itself
  ASSERT_TRUE(runner->Settle());
  // Still 2 units away: had the second press counted as the undoing one, the part would be back at
  // distance 0.
  EXPECT_NEAR(Vector3::Distance(par.InverseTransformPoint(moved.position()), p0), 2, 1e-3f);
  EXPECT_EQ(moved.parent(), &par);
}

TEST_F(InnerCubeLevelTest, AReleaseOfAHiddenButtonCountsAtOnceAndSoundsWhenTheCubeOpens) {
  Press("A");
  ASSERT_TRUE(runner->Settle());
  Guzik& b = Button("X Button");
  b.PressThis();
  Press("B");  // X goes back in with its button down
  ASSERT_TRUE(runner->Settle());
  ASSERT_TRUE(b.IsHiddenInInnerCube());
  // Drops the sounds of the presses above; from here on the release counter sees only what follows
  // UnPress.
  e().trace().ClearRecorded();
  b.UnPress();
  EXPECT_FALSE(b.IsPressed()) << "the rules must not count a popped-back button as down";
  EXPECT_TRUE(b.IsUnpressOnInnerCubeActivation());
  // Unlike MoveSounds this leaves the trace as it is, so the later call counts from the same
  // clear: 0 and then 1 in total means the sound was held back and played exactly once.
  auto releases = [&] {
    int n = 0;
    for (const engine::TraceEvent& ev : e().trace().recorded()) {
      const engine::TraceValue* g = ev.Find("group");
      const std::string* s = g ? std::get_if<std::string>(&g->value) : nullptr;
      n += ev.type == "sound" && s && *s == "sfx_weapon_charge_back";
    }
    return n;
  };
  EXPECT_EQ(releases(), 0) << "nothing sounds while the cube is closed";
  Press("A");
  ASSERT_TRUE(runner->Settle());
  EXPECT_EQ(releases(), 1);
  EXPECT_FALSE(b.IsUnpressOnInnerCubeActivation());
}

TEST_F(InnerCubeLevelTest, DetachesAfterTheInMoveAndComesBackBeforeTheLevelLeaves) {
  engine::Transform& cube = O("Detacher").transform();
  // No frame runs in this test, so the floating of the level cannot shift this world position
  // before it is compared at the end.
  const Vector3 world = cube.position();
  EXPECT_EQ(cube.parent(), &O("Par").transform()) << "moved under its detach parent when the in move ended";
  SolutionManager::Get()->TryDetachInnerCubesFromParent();  // again: nothing changes
  EXPECT_EQ(cube.parent(), &O("Par").transform());
  Cube("Detacher").AttachToOriginalParent();
  EXPECT_EQ(cube.parent(), &O("Holder").transform());
  EXPECT_NEAR(Vector3::Distance(cube.position(), world), 0, 1e-4f) << "re-parenting keeps the world place";
}

TEST_F(InnerCubeLevelTest, DumpGivesEachCubesPlaceAndEachOpenersPartner) {
  Press("A");
  ASSERT_TRUE(runner->Settle());
  const nlohmann::json d = nlohmann::json::parse(runner->DumpState());
  // Finds the first entry whose path ends with `tail`. The leading slash in the tails makes the
  // last name match whole, so "/A" cannot pick an object whose name merely ends in A.
  const auto find = [&](const char* list, const std::string& tail) {
    for (const auto& x : d[list])
      if (x["path"].get<std::string>().ends_with(tail)) return x;
    ADD_FAILURE() << "no " << tail << " in " << list;
    return nlohmann::json();
  };
  EXPECT_EQ(find("innerCubes", "/X")["place"], "shown");
  EXPECT_EQ(find("innerCubes", "/Y")["place"], "hidden");
  EXPECT_EQ(find("innerCubes", "/Y")["isOpened"], true);
  EXPECT_TRUE(find("openers", "/A")["partner"].get<std::string>().ends_with("/B"));
  EXPECT_TRUE(find("openers", "/Trio")["partner"].is_null());
  EXPECT_EQ(find("openers", "/Trio")["cubes"].size(), 3u);
  EXPECT_EQ(find("shapeAnimators", "/Looper")["looping"], true);
}

TEST_F(InnerCubeLevelTest, EndlessLoopsRunUntilTheirObjectGoesAndNeverKeepSettleWaiting) {
  engine::Transform& looped = O("Looped").transform();
  engine::Transform& par = O("Par").transform();
  // Local to the assembly, so the float does not enter: out 3 units and back every 2 s.
  auto height = [&] { return par.InverseTransformPoint(looped.position()).y; };
  ASSERT_TRUE(runner->Settle());
  float lo = 1e9f, hi = -1e9f;
  // 150 frames are 2.5 s, more than one 2 s round, so both ends of the path are passed wherever
  // the loop stood at the start.
  for (int i = 0; i < 150; ++i) {
    runner->Frame();
    lo = std::min(lo, height());
    hi = std::max(hi, height());
  }
  EXPECT_NEAR(hi - lo, 3, 0.05f);
  ASSERT_TRUE(runner->Settle());
  // The settle has finished with tweens still active: it leaves the endless loops running rather
  // than stopping them.
  EXPECT_GT(e().tweens().ActiveCount(), 0);
  // Destroying the looping parts stops their loops without a call-back on a dead object.
  const int before = e().tweens().ActiveCount();
  e().Destroy(O("Looped"));
  e().Destroy(O("Spun"));
  // Gives a loop that had outlived its object some frames in which to call back. Exactly two
  // tweens must be gone, so the destroyed parts had one each and the others run on.
  runner->Frames(3);
  EXPECT_EQ(e().tweens().ActiveCount(), before - 2);
}

}  // namespace

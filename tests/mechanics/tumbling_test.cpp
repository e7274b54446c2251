// Tumbling cubes: the face update table, and cubes on a real level driven by their control
// buttons: a roll onto a button, a rock against a block, a half roll over the edge, the float
// pause held while any cube moves, refused presses and the arrow's fade.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "input/Guzik.h"
#include "level/FloatingAnimation.h"
#include "mechanics/rotator_fixture.h"
#include "mechanics/tumbling/Guzik_BoxControl.h"
#include "mechanics/tumbling/Guzik_BoxDirection.h"
#include "mechanics/tumbling/TumblingCube.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using rotator_test::RotatorLevelTest;

Vector3 Rounded(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

void ExpectAxes(Quaternion q, Vector3 up, Vector3 forward) {
  EXPECT_LT(Vector3::Distance(q * Vector3::Up(), up), 1e-3f);
  EXPECT_LT(Vector3::Distance(q * Vector3::Forward(), forward), 1e-3f);
}

// In the tumbling frame the faces UP, DOWN and RIGHT have their normals along -X, -Y and -Z; an
// edge roll stands the cube on the face its forward pointed at, its forward where its down was.
TEST(TumblingFaces, EveryRowOfTheFaceTableLandsTheCubeOnTheFaceItRolledOnto) {
  struct Row {
    Directions before;
    Quaternion reference;
    Vector3 up, forward;  // before the roll
    Directions after;
    Vector3 upAfter, forwardAfter;
  };
  const Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  const Row rows[] = {
      {Directions::UP, {-0.7f, 0.7f, 0, 0}, -1 * x, -1 * z, Directions::RIGHT, -1 * z, x},
      {Directions::UP, {-0.5f, 0.5f, -0.5f, -0.5f}, -1 * x, -1 * y, Directions::DOWN, -1 * y, x},
      {Directions::DOWN, {0.7f, 0, -0.7f, 0}, -1 * y, -1 * x, Directions::UP, -1 * x, y},
      {Directions::DOWN, {-1, 0, 0, 0}, -1 * y, -1 * z, Directions::RIGHT, -1 * z, y},
      {Directions::RIGHT, {0.5f, 0.5f, -0.5f, -0.5f}, -1 * z, -1 * x, Directions::UP, -1 * x, z},
      {Directions::RIGHT, {0, -0.7f, 0.7f, 0}, -1 * z, -1 * y, Directions::DOWN, -1 * y, z},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(r.before) << " -> " << static_cast<int>(r.after));
    Quaternion reference = r.reference.Normalized();
    ExpectAxes(reference, r.up, r.forward);
    Directions face = r.before;
    Quaternion rotation;
    ASSERT_TRUE(TumblingCube::FaceAfterEdge(r.before, reference, &face, &rotation));
    EXPECT_EQ(face, r.after);
    ExpectAxes(rotation, r.upAfter, r.forwardAfter);
    // Within 20 degrees still matches; the table is about where the cube stands, not exactness.
    ASSERT_TRUE(TumblingCube::FaceAfterEdge(r.before, reference * Quaternion::Euler(0, 15, 0), &face, &rotation));
  }
  Directions face = Directions::LEFT;
  Quaternion rotation;
  EXPECT_FALSE(TumblingCube::FaceAfterEdge(Directions::LEFT, Quaternion::Identity(), &face, &rotation));
  EXPECT_FALSE(TumblingCube::FaceAfterEdge(Directions::UP, Quaternion::Identity(), &face, &rotation)) << "no row matches";
}

class TumblingTest : public RotatorLevelTest {
 protected:
  TumblingCube& C(const std::string& name) { return *Object(name).GetComponent<TumblingCube>(); }
  Guzik& G(const std::string& name) { return *Object(name).GetComponent<Guzik>(); }
  float Alpha(TumblingCube& c) { return c.arrow.get() ? c.arrow.get()->color.a : -1; }
};

TEST_F(TumblingTest, AGoPressRollsPressesRocksAndRollsOverTheEdgeWithThePauseHeldUntilTheLastCubeEnds) {
  Open("tumbling.json");
  TumblingCube& roller = C("Roller");
  TumblingCube& rocker = C("Rocker");
  TumblingCube& edger = C("Edger");
  FloatingAnimation& floating = *FloatingAnimation::Get();
  Transform& rollerT = roller.transform();
  Transform& rockerT = rocker.transform();
  const Vector3 rollerStart = rollerT.localPosition();
  const Quaternion rollerRotation = rollerT.localRotation();
  const Vector3 rockerStart = rockerT.localPosition();
  const Quaternion rockerRotation = rockerT.localRotation();
  EXPECT_LT(Quaternion::Angle(rollerRotation, Quaternion(-0.7f, 0.7f, 0, 0).Normalized()), 1) << "the level's cube stands on UP";
  EXPECT_NEAR(Alpha(roller), TumblingCube::kArrowAlpha, 0.01f);

  Guzik_BoxControl& go = *Object("Go").GetComponent<Guzik_BoxControl>();
  ASSERT_EQ(go.tumblingCubes.size(), 3u);
  // Outside a frame, so frame k has advanced the moves k/60 s.
  go.OnClick();
  EXPECT_TRUE(roller.isTumbling && rocker.isTumbling && edger.isTumbling);
  EXPECT_TRUE(floating.IsFloatPause());

  // Onto an unpressed button: pressed 0.07 s into the roll, while the cube still rolls.
  Frames(4);
  EXPECT_FALSE(G("Target").IsPressed());
  Frames(1);
  EXPECT_TRUE(G("Target").IsPressed());
  EXPECT_TRUE(roller.isTumbling);
  EXPECT_FALSE(G("Below").IsPressed()) << "the edge roll presses at 0.1 s";
  Frames(2);
  EXPECT_TRUE(G("Below").IsPressed());

  // A press while cubes move does nothing, not even the squash.
  Transform& turn = Node("Turn");
  const Vector3 turnScale = turn.localScale();
  ClearTrace();
  go.OnClick();
  Object("Turn").GetComponent<Guzik_BoxDirection>()->OnClick();
  Frames(3);
  EXPECT_EQ(turn.localScale().x, turnScale.x);
  EXPECT_EQ(Count("sound"), 0);
  EXPECT_EQ(Alpha(roller), 0) << "the arrow is hidden during a roll";
  EXPECT_GT(Alpha(rocker), 0.3f) << "a rock leaves it shown";

  // 0.2 s: the plain roll has ended one cell forward, as it stood.
  Frames(2);
  EXPECT_FALSE(roller.isTumbling);
  EXPECT_EQ(rollerT.localPosition().x, rollerStart.x);
  EXPECT_EQ(rollerT.localPosition().y, rollerStart.y);
  EXPECT_EQ(rollerT.localPosition().z, rollerStart.z - 1);
  EXPECT_LT(Quaternion::Angle(rollerT.localRotation(), rollerRotation), 0.1f);
  EXPECT_EQ(rollerT.parent(), &Node("Frame"));
  EXPECT_TRUE(floating.IsFloatPause()) << "held while the others still move";

  // 0.3 s: the edge roll stands the cube on the lane's side face.
  Frames(6);
  EXPECT_FALSE(edger.isTumbling);
  EXPECT_EQ(edger.whereAreWe, Directions::RIGHT);
  EXPECT_EQ(Rounded(edger.transform().localPosition()).z, -1);
  EXPECT_LT(Vector3::Distance(edger.transform().localPosition(), {0, 4, -1}), 1e-6f);
  ExpectAxes(edger.transform().localRotation(), {0, 0, -1}, {1, 0, 0});
  EXPECT_TRUE(rocker.isTumbling);
  EXPECT_TRUE(floating.IsFloatPause());

  // The rock: 0.1 s delay and 0.5 s of leaning, ending exactly as it began.
  float lean = 0;
  int n = 0;
  while (rocker.isTumbling && n++ < 60) {
    Frames(1);
    if (Transform* p = rocker.tempParent.get() ? &rocker.tempParent.get()->transform() : nullptr)
      lean = std::fmax(lean, Quaternion::Angle(p->localRotation(), rockerRotation));
  }
  EXPECT_FALSE(rocker.isTumbling);
  EXPECT_NEAR(lean, 45, 1);
  EXPECT_EQ(rockerT.localPosition().x, rockerStart.x);
  EXPECT_EQ(rockerT.localPosition().y, rockerStart.y);
  EXPECT_EQ(rockerT.localPosition().z, rockerStart.z);
  EXPECT_LT(Quaternion::Angle(rockerT.localRotation(), rockerRotation), 0.1f);
  EXPECT_FALSE(floating.IsFloatPause()) << "the last cube to end gives the pause back";
  Frames(10);
  EXPECT_NEAR(Alpha(roller), TumblingCube::kArrowAlpha, 1e-3f);
}

TEST_F(TumblingTest, ATurnPressTurnsEveryCubeAQuarterAndARollOntoAPressedButtonPressesNothing) {
  Open("tumbling.json");
  G("Target").OnClickBox();
  ASSERT_TRUE(G("Target").IsPressed());
  TumblingCube& roller = C("Roller");
  const Quaternion before = roller.transform().localRotation();
  Object("Turn").GetComponent<Guzik_BoxDirection>()->OnClick();
  EXPECT_EQ(Count("sound", "tumbling_rotate"), 1);
  Frames(13);
  EXPECT_FALSE(roller.isTumbling);
  EXPECT_LT(Quaternion::Angle(roller.transform().localRotation(), before * Quaternion::Euler(0, -90, 0)), 0.1f);
  EXPECT_FALSE(FloatingAnimation::Get()->IsFloatPause());
  // Turn back and roll onto the pressed button: it stays as it is.
  Object("Turn").GetComponent<Guzik_BoxDirection>()->left = false;
  Object("Turn").GetComponent<Guzik_BoxDirection>()->OnClick();
  Frames(13);
  Object("Go").GetComponent<Guzik_BoxControl>()->OnClick();
  Frames(20);
  EXPECT_TRUE(G("Target").IsPressed());
  EXPECT_LT(Vector3::Distance(roller.transform().localPosition(), {-1, 0, -1}), 1e-6f);

  nlohmann::json dump = nlohmann::json::parse(runner->DumpState());
  ASSERT_EQ(dump["tumblingCubes"].size(), 3u);
  for (const nlohmann::json& c : dump["tumblingCubes"]) {
    std::string path = c["path"].get<std::string>();
    if (path.substr(path.rfind('/') + 1) != "Roller") continue;
    EXPECT_EQ(c["cell"], nlohmann::json::parse("[-1,0,-1]"));
    EXPECT_EQ(c["face"], "UP");
    EXPECT_EQ(c["facing"], nlohmann::json::parse("[0,0,-1]"));
    EXPECT_EQ(c["tumbling"], false);
  }
}

// Whatever stands in the way, the cube leans 45 degrees forward, rocks back and ends exactly where
// and as it was: a stone or a control or portal button on the next cell, or a portal button on
// the face an edge roll would land on.
TEST_F(TumblingTest, ACubeRocksAndStaysWhereTheWayIsBlocked) {
  Open("tumbling-blocked.json");
  const char* const cubes[] = {"Stoned", "Controlled", "Portaled", "Edger"};
  struct Start {
    Vector3 position;
    Quaternion rotation;
    float lean = 0;
  };
  std::vector<Start> starts;
  for (const char* name : cubes) starts.push_back({C(name).transform().localPosition(), C(name).transform().localRotation()});
  Object("Go").GetComponent<Guzik_BoxControl>()->OnClick();
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    for (size_t i = 0; i < starts.size(); ++i)
      if (engine::GameObject* pivot = C(cubes[i]).tempParent.get())
        starts[i].lean = std::fmax(starts[i].lean, Quaternion::Angle(pivot->transform().localRotation(), starts[i].rotation));
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(cubes[i]);
    TumblingCube& c = C(cubes[i]);
    EXPECT_FALSE(c.isTumbling);
    EXPECT_NEAR(starts[i].lean, 45, 1) << "a rock, not a roll";
    EXPECT_EQ(c.transform().localPosition().x, starts[i].position.x);
    EXPECT_EQ(c.transform().localPosition().y, starts[i].position.y);
    EXPECT_EQ(c.transform().localPosition().z, starts[i].position.z);
    EXPECT_LT(Quaternion::Angle(c.transform().localRotation(), starts[i].rotation), 0.1f);
    EXPECT_EQ(c.whereAreWe, Directions::UP);
  }
}

}  // namespace

// Mover buttons on a real level: the two rest positions and the lever, refused taps during a
// slide, beams that follow the sliding boxes, the exact end and the refreshes after it.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "input/Guzik.h"
#include "level/FloatingAnimation.h"
#include "mechanics/mover/MoverButton.h"
#include "mechanics/rotator_fixture.h"

namespace {

using engine::Transform;
using engine::Vector3;
using rotator_test::RotatorLevelTest;

class MoverTest : public RotatorLevelTest {
 protected:
  MoverButton& M(const std::string& name) { return *Object(name).GetComponent<MoverButton>(); }
  // Runs frames until the slide has ended; the number of frames it took.
  int FinishSlide(MoverButton& m, int limit = 60) {
    int n = 0;
    while (m.isMoving && n < limit) {
      runner->Frame();
      ++n;
    }
    EXPECT_FALSE(m.isMoving) << "the slide did not end within " << limit << " frames";
    return n;
  }
  float LeverAngle(MoverButton& m) {
    Transform* l = m.lever.get();
    if (!l) {
      ADD_FAILURE() << "no lever";
      return 0;
    }
    // The lever leans about its local X: its up tips towards the button's forward or back.
    Vector3 up = l->localRotation() * Vector3::Up();
    return std::atan2(up.z, up.y) * 180 / 3.14159265f;
  }
};

TEST_F(MoverTest, EachTapSlidesThePartToTheOtherRestPositionAndSwingsTheLever) {
  Open("mover.json");
  struct Case {
    const char* mover;
    float step;
    float leverAtStart;
    float firstWay;  // along the button's forward
  };
  for (const Case& c : {Case{"Mover", 1, 40, -1}, Case{"Far", 2, -40, +1}}) {
    SCOPED_TRACE(c.mover);
    MoverButton& m = M(c.mover);
    Transform* part = m.Part();
    ASSERT_NE(part, nullptr);
    EXPECT_NEAR(LeverAngle(m), c.leverAtStart, 1e-3);
    const int startPosition = m.CurrentMovePosition();
    const Vector3 start = part->position();
    const Vector3 forward = m.transform().forward();

    // Outside a frame, so frame k of the slide has advanced it k/60 s.
    m.OnClick();
    ASSERT_TRUE(m.isMoving);
    const Vector3 target = start + forward * (c.step * c.firstWay);
    EXPECT_EQ(FinishSlide(m), 12) << "0.2 s";
    // Where it was sent, up to the float error of a world position read back through parents.
    EXPECT_LT(Vector3::Distance(part->position(), target), 1e-6f);
    const Vector3 local = part->localPosition();
    for (float v : {local.x, local.y, local.z}) EXPECT_NEAR(v, std::round(v), 1e-6f) << "on the grid";
    EXPECT_NE(m.CurrentMovePosition(), startPosition);
    Frames(2);  // the lever's 0.19 s swing ends with the slide
    EXPECT_NEAR(LeverAngle(m), -c.leverAtStart, 1e-3);

    Tap(c.mover);
    FinishSlide(m);
    EXPECT_LT(Vector3::Distance(part->position(), start), 1e-5f) << "the second tap brings the part back";
    EXPECT_EQ(m.CurrentMovePosition(), startPosition);
    Frames(2);
    EXPECT_NEAR(LeverAngle(m), c.leverAtStart, 1e-3);
  }
}

TEST_F(MoverTest, TapsDuringASlideOnTheSameMoverAnotherMoverOrARotatorDoNothing) {
  Open("mover.json");
  MoverButton& m = M("Mover");
  FloatingAnimation& floating = *FloatingAnimation::Get();
  Transform& part = *m.Part();
  const Vector3 start = part.position();
  Tap("Mover");
  EXPECT_TRUE(floating.IsFloatPause());
  EXPECT_EQ(Count("sound", "wyciskanie"), 1);
  Frames(3);
  ClearTrace();
  Tap("Mover");
  Tap("Far");
  Tap("Spin");
  EXPECT_EQ(PickResults(), (std::vector<std::string>{"float_paused", "float_paused", "float_paused"}));
  // Straight in, past the pick: the slide itself still refuses.
  m.OnClick();
  EXPECT_EQ(Count("sound", "wyciskanie"), 0);
  EXPECT_FALSE(M("Far").isMoving);
  EXPECT_FALSE(R("Spin").IsRotating());
  FinishSlide(m);
  EXPECT_FALSE(floating.IsFloatPause()) << "one pause toggle pair per slide";
  EXPECT_LT(Vector3::Distance(part.position(), start - m.transform().forward()), 1e-5f) << "only one slide ran";
}

TEST_F(MoverTest, BeamsFollowTheSlidingBoxesEveryFrameAndSettleAfterIt) {
  Open("mover.json");
  RotatorBeam& beam = BeamOf("Spin");
  const float onSled = beam.transform().localScale().y;
  EXPECT_EQ(R("Spin").rotateTrans.get(), &Node("Slider"));
  Tap("Mover");
  EXPECT_TRUE(beam.isUdpateMovingBeam);
  // The sled slides out from under the beam before the slide ends: the beam reaches the floor
  // while the slide is still running, without waiting for the end.
  MoverButton& m = M("Mover");
  bool followed = false;
  while (m.isMoving) {
    runner->Frame();
    if (m.isMoving && beam.transform().localScale().y > onSled + 1) followed = true;
  }
  EXPECT_TRUE(followed);
  EXPECT_FALSE(beam.isUdpateMovingBeam);
  EXPECT_NE(R("Spin").rotateTrans.get(), &Node("Slider")) << "the rotator now turns what its beam finds";
}

TEST_F(MoverTest, AfterASlideButtonsThatCameOutFromBehindABoxAreVisibleAndTheDumpShowsTheMovers) {
  Open("mover.json");
  Guzik& covered = *Object("Covered").GetComponent<Guzik>();
  EXPECT_FALSE(covered.isVisible);
  Tap("Far");
  FinishSlide(M("Far"));
  EXPECT_TRUE(covered.isVisible);

  nlohmann::json dump = nlohmann::json::parse(runner->DumpState());
  ASSERT_TRUE(dump.contains("movers"));
  std::vector<std::string> seen;
  for (const nlohmann::json& mv : dump["movers"]) {
    std::string path = mv["path"].get<std::string>();
    std::string name = path.substr(path.rfind('/') + 1);
    seen.push_back(name);
    if (name == "Far") {
      EXPECT_EQ(mv["movePosition"], 1);
      EXPECT_NEAR(mv["position"][2].get<float>(), Node("Slider2").localPosition().z, 1e-4);
      EXPECT_GT(mv["position"][2].get<float>(), 0) << "slid along the button's forward, +Z";
    } else {
      EXPECT_EQ(mv["movePosition"], 1);
      EXPECT_EQ(mv["moving"], false);
    }
  }
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace

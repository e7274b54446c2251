// The touch picker on scenes built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/picking_fixture.h"
#include "platform/physics/Physics.h"
#include "ui/UIScript.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using picktest::PickingTest;
using picktest::TestTouchable;
using Tag = LayersAndTags::Tag;

// The box's near face is at z = -0.5; each case puts a button's near face before, on or behind it.
struct DirectCase {
  const char* name;
  float buttonCentreZ;  // the button is 0.4 deep
  bool picked;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class DirectPick : public PickingTest, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(DirectPick, ButtonIsPickedUnlessABoxSurfaceIsNearer) {
  Solid("Box", Tag::BOX, {0, 0, 0}, Vector3::One());
  TestTouchable& button = Touchable("Button", {0, 0, GetParam().buttonCentreZ}, {0.4f, 0.4f, 0.4f});
  TapAt({0, 0, 0});
  EXPECT_EQ(button.clicks, GetParam().picked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectPick,
                         ::testing::Values(DirectCase{"InFront", -0.9f, true},
                                           DirectCase{"AtTheBoxSurface", -0.3f, true},
                                           DirectCase{"BehindTheBoxSurface", -0.1f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PickingTest, OfTwoButtonsOnTheRayTheNearerWinsWhicheverWasMadeFirst) {
  for (bool nearFirst : {true, false}) {
    TestTouchable* near = nullptr;
    TestTouchable* far = nullptr;
    if (nearFirst) {
      near = &Touchable("Near", {0, 0, -2}, {0.4f, 0.4f, 0.4f});
      far = &Touchable("Far", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
    } else {
      far = &Touchable("Far", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
      near = &Touchable("Near", {0, 0, -2}, {0.4f, 0.4f, 0.4f});
    }
    TapAt({0, 0, 0});
    EXPECT_EQ(near->clicks, 1) << "near made first: " << nearFirst;
    EXPECT_EQ(far->clicks, 0) << "near made first: " << nearFirst;
    e.Destroy(near->gameObject());
    e.Destroy(far->gameObject());
  }
}

// Two touchables beside the pointer whose detectors both lie under it: A's detector is hit first,
// but B's touchable is nearer the pointer on screen.
class DetectorPick : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    a = &Touchable("A", {-0.9f, 0, -3}, {0.5f, 0.5f, 0.5f}, {4, 4, 4});
    b = &Touchable("B", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, {4, 4, 4});
    Frame();  // the detectors take their places before the first frame
  }
  TestTouchable* a = nullptr;
  TestTouchable* b = nullptr;
};

TEST_F(DetectorPick, DetectorsRegisterAndBecomeSiblingsAtTheTouchableCentre) {
  ASSERT_NE(a->detector, nullptr);
  EXPECT_EQ(a->detector->GetGuzik(), static_cast<ITouchable*>(a));
  EXPECT_EQ(a->detector->gameObject().tag(), Tag::TOUCH_DETECTOR);
  EXPECT_EQ(a->detector->transform().parent(), a->transform().parent());
  EXPECT_EQ(a->detector->transform().position(), a->transform().position());
  EXPECT_EQ(a->detector->transform().lossyScale(), Vector3(2, 2, 2));
}

TEST_F(DetectorPick, ATapThatHitsOnlyDetectorsGoesToTheTouchableNearestOnScreen) {
  std::vector<engine::RaycastHit> hits =
      e.physics().RaycastAll(camera->ScreenPointToRay(Vector2(960, 540)).origin, Vector3::Forward());
  ASSERT_EQ(hits.size(), 2u);
  ASSERT_EQ(hits[0].object, &a->detector->gameObject());  // A's detector is the nearer hit
  TapAt({0, 0, 0});
  EXPECT_EQ(a->clicks, 0);
  EXPECT_EQ(b->clicks, 1);
}

TEST_F(DetectorPick, ADisabledDetectorIsNeverHit) {
  b->detector->Disable();
  TapAt({0, 0, 0});
  EXPECT_EQ(a->clicks, 1);  // only A's detector is left under the pointer
  EXPECT_EQ(b->clicks, 0);
  a->detector->Disable();
  TapAt({0, 0, 0});
  EXPECT_EQ(a->clicks, 1);
  b->detector->Enable();
  TapAt({0, 0, 0});
  EXPECT_EQ(b->clicks, 1);
}

TEST_F(DetectorPick, ADetectorBehindTheNearestBoxSurfaceIsNotChosen) {
  // A box under the pointer between A's detector (in front of it) and B's (behind it): B would
  // win on screen distance, but only A's detector counts.
  Solid("Box", Tag::BOX, {0, 0, -1.5f}, {0.5f, 0.5f, 0.5f});
  TapAt({0, 0, 0});
  EXPECT_EQ(a->clicks, 1);
  EXPECT_EQ(b->clicks, 0);
}

// The occlusion test on the line from the chosen touchable (B, at (0.5, 0, 0)) to the camera.
struct OcclusionCase {
  const char* name;
  const char* tag;
  Vector3 centre;
  Vector3 size;
  bool dropped;
};

void PrintTo(const OcclusionCase& c, std::ostream* os) { *os << c.name; }

class Occlusion : public PickingTest, public ::testing::WithParamInterface<OcclusionCase> {};

TEST_P(Occlusion, ADetectorPickIsDroppedWhenAnotherObjectsCentreIsNearerTheCamera) {
  TestTouchable& b = Touchable("B", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, {4, 4, 4});
  Solid("Obstacle", GetParam().tag, GetParam().centre, GetParam().size);
  Frame();
  // Nothing under the pointer but B's detector counts for the pick (the obstacle is no box).
  TapAt({0, 0, 0});
  EXPECT_EQ(b.clicks, GetParam().dropped ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Occlusion,
    ::testing::Values(
        // On the line and nearer the camera than B: dropped, whatever it is.
        OcclusionCase{"UntaggedObjectInFront", "Untagged", {0.45f, 0, -5}, {0.5f, 0.5f, 0.5f}, true},
        OcclusionCase{"AnotherButtonInFront", Tag::GUZIK, {0.45f, 0, -5}, {0.5f, 0.5f, 0.5f}, true},
        // Another detector never hides a touchable.
        OcclusionCase{"ADetectorInFront", Tag::TOUCH_DETECTOR, {0.45f, 0, -5}, {0.5f, 0.5f, 0.5f}, false},
        // Hit by the line, but its centre is farther from the camera than B's.
        OcclusionCase{"LongObjectWithAFarCentre", "Untagged", {10, 0, -2}, {20.5f, 1, 1}, false},
        // Off the line.
        OcclusionCase{"ObjectBesideTheLine", "Untagged", {5, 0, -5}, {1, 1, 1}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PickingTest, APressWithNoCameraManagerOrNoPointerPicksNothing) {
  TestTouchable& button = Touchable("Button", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
  Frame();  // no press this frame
  EXPECT_EQ(button.clicks, 0);
  Vector3 p = camera->WorldToScreenPoint({0, 0, -1});
  e.Destroy(Camera_Manager::Get()->gameObject());
  TapAtPixel({p.x, p.y});
  EXPECT_EQ(button.clicks, 0);
}

TEST_F(PickingTest, EscapeWithoutAMenuDoesNothing) {
  TestTouchable& button = Touchable("Button", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
  ASSERT_EQ(UIScript::Get(), nullptr);
  e.input().SetKeyDown(engine::Key::Escape, true);
  Frame();
  e.input().SetKeyDown(engine::Key::Escape, false);
  EXPECT_EQ(button.clicks, 0);
  // A tap in the same frame as Escape is still picked.
  e.input().SetKeyDown(engine::Key::Escape, true);
  TapAt({0, 0, -1});
  EXPECT_EQ(button.clicks, 1);
}

}  // namespace

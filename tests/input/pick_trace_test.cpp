// The trace's "pick" line: one per tap, saying what the picker made of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input/Guzik.h"
#include "input/PickReport.h"
#include "input/level_fixture.h"
#include "input/picking_fixture.h"
#include "level/FloatingAnimation.h"
#include "platform/widgets/UiWidgets.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using picktest::PickingTest;
using picktest::TestTouchable;
using Tag = LayersAndTags::Tag;

struct Pick {
  std::string result;
  std::optional<std::string> path;
  std::string via, by;  // empty when the line has none
  friend bool operator==(const Pick&, const Pick&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Pick& p) {
    return out << p.result << " path " << p.path.value_or("null") << " via '" << p.via << "' by '" << p.by << "'";
  }
};

std::vector<Pick> TakePicks(engine::Engine& e) {
  std::vector<Pick> out;
  auto text = [](const engine::TraceValue* v) {
    return v && std::holds_alternative<std::string>(v->value) ? std::get<std::string>(v->value) : std::string();
  };
  for (const engine::TraceEvent& ev : e.trace().recorded()) {
    if (ev.type != "pick") continue;
    const engine::TraceValue* path = ev.Find("path");
    EXPECT_NE(path, nullptr) << "every pick line has a path, null when nothing was picked";
    Pick p{text(ev.Find("result")), std::nullopt, text(ev.Find("via")), text(ev.Find("by"))};
    if (path && std::holds_alternative<std::string>(path->value)) p.path = std::get<std::string>(path->value);
    out.push_back(p);
  }
  e.trace().ClearRecorded();
  return out;
}

// A touchable that turns down every tap, the way a button facing away does; it can also name
// another object as the refuser, which must not count.
class RefusingTouchable : public TestTouchable {
 public:
  const engine::GameObject* refuser = nullptr;
  void OnClick() override {
    TestTouchable::OnClick();
    PickReport::Refuse(refuser ? *refuser : gameObject(), PickReport::kNotVisible);
  }
};

class PickTrace : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    e.trace().SetRecording(true);
  }
};

TEST_F(PickTrace, EachWayATapEndsWritesOneLine) {
  // A touchable in front of the pointer, one beside it reached through its detector, one whose
  // detector catches taps but has a wall in front of its centre, and empty space.
  GameObject& par = e.activeScene().CreateObject("Par");
  TestTouchable& direct = Touchable("Direct", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
  direct.transform().SetParent(&par.transform(), true);
  Touchable("Beside", {3, 0, 0}, {0.4f, 0.4f, 0.4f}, {8, 8, 8});
  Touchable("Walled", {-3, 3, 0}, {0.4f, 0.4f, 0.4f}, {8, 8, 8});
  Solid("Wall", "Untagged", {-2.4f, 2.4f, -4}, {0.3f, 0.3f, 0.3f});  // on the line to the camera only
  Frame();
  e.trace().ClearRecorded();

  TapAt({0, 0, -1});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"direct", "Par/Direct", "", ""}}));
  TapAt({2.5f, 0, 0});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"detector", "Beside", "", ""}}));
  TapAt({-2.5f, 2.5f, 0});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"occluded", "Walled", "", "Wall"}}));
  TapAt({0, -10, 0});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"miss", std::nullopt, "", ""}}));
  // No press, no line.
  Frame();
  EXPECT_TRUE(TakePicks(e).empty());
}

TEST_F(PickTrace, ATapOnAWidgetNamesTheTopmostWidget) {
  TestTouchable& button = Touchable("Button", {0, 0, -1}, {0.4f, 0.4f, 0.4f});
  GameObject& canvas = e.activeScene().CreateObject("UI");
  canvas.AddComponent<engine::UiCanvas>();
  GameObject& panel = e.activeScene().CreateObject("Panel");
  panel.transform().SetParent(&canvas.transform(), false);
  panel.AddComponent<engine::UiImage>();
  GameObject& icon = e.activeScene().CreateObject("Icon");
  icon.transform().SetParent(&panel.transform(), false);
  icon.AddComponent<engine::UiImage>().SetAlpha(0);  // invisible, still on top
  Frame();
  e.trace().ClearRecorded();
  TapAt({0, 0, -1});
  EXPECT_EQ(button.clicks, 0);
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"widget", "UI/Panel/Icon", "", ""}}));
}

TEST_F(PickTrace, ARefusalCountsOnlyFromTheTouchableHandedTheTap) {
  GameObject& bystander = e.activeScene().CreateObject("Bystander");
  GameObject& o = e.activeScene().CreateObject("Refuser");
  o.transform().SetPosition({0, 0, -1});
  o.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
  o.AddComponent<engine::BoxCollider>();
  o.SetTag(Tag::GUZIK);
  auto& refusing = o.AddComponent<RefusingTouchable>();
  Frame();
  e.trace().ClearRecorded();
  TapAt({0, 0, -1});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"not_visible", "Refuser", "direct", ""}}));
  refusing.refuser = &bystander;
  TapAt({0, 0, -1});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"direct", "Refuser", "", ""}}));
  // Outside a pick nothing is recorded, and the next tap starts clean.
  PickReport::Refuse(o, PickReport::kLevelMoving);
  refusing.refuser = nullptr;
  TapAt({0, 0, -1});
  EXPECT_EQ(TakePicks(e), (std::vector<Pick>{{"not_visible", "Refuser", "direct", ""}}));
  EXPECT_EQ(refusing.clicks, 3);
}

// The button's own refusals, in the button test level.
class ButtonPickTrace : public taptest::LevelTest {
 protected:
  void SetUp() override { Open("button.json"); }
  std::string PathOf(const std::string& name) { return Button(name).gameObject().HierarchyPath(); }
};

TEST_F(ButtonPickTrace, RefusedTapsSayWhy) {
  StandIn("Right");
  StandIn("Bottom");
  StandIn("Blocked");
  StandIn("Turned Away");
  Tap("Right");
  EXPECT_EQ(TakePicks(e()), (std::vector<Pick>{{"direct", PathOf("Right"), "", ""}}));
  Tap("Turned Away");
  EXPECT_EQ(TakePicks(e()), (std::vector<Pick>{{"not_visible", PathOf("Turned Away"), "direct", ""}}));
  Tap("Blocked");
  EXPECT_EQ(TakePicks(e()), (std::vector<Pick>{{"blocked", PathOf("Blocked"), "direct", ""}}));
  Button("Bottom").PressForever();
  Tap("Bottom");
  EXPECT_EQ(TakePicks(e()), (std::vector<Pick>{{"pressed_forever", PathOf("Bottom"), "direct", ""}}));
  FloatingAnimation::Get()->isAnimating = true;
  Tap("Right");
  EXPECT_EQ(TakePicks(e()), (std::vector<Pick>{{"level_moving", PathOf("Right"), "direct", ""}}));
  FloatingAnimation::Get()->isAnimating = false;
  // A press that is no tap writes no pick line.
  Button("Turned Away").OnClickBox();
  EXPECT_TRUE(TakePicks(e()).empty());
}

TEST_F(ButtonPickTrace, ATapBesideAButtonReachesItThroughItsDetector) {
  StandIn("Right");
  Guzik& g = Button("Right");
  engine::Camera* cam = Camera_Manager::Get()->GetActiveCamera();
  // Off the button's own collider (half size 0.25), inside its enlarged detector (0.3125), on the
  // side where the raised body does not stand in the way.
  Vector3 p = cam->WorldToScreenPoint(g.transform().position() - 0.28f * g.transform().up());
  runner->TapAt(p.x, p.y);
  EXPECT_EQ(TakePicks(e()), (std::vector<Pick>{{"detector", PathOf("Right"), "", ""}}));
}

}  // namespace

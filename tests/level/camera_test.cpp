// The camera manager, the ratio script, the assembly root and the two small rotators.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/Guzik.h"
#include "level/AutoRotatePar.h"
#include "level/CameraRatioScript.h"
#include "level/Camera_Manager.h"
#include "level/ParScript.h"
#include "level/SimpleRotator.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;

// Degrees the node turned about an axis since it started at identity.
float TurnAbout(Quaternion q, Vector3 axis) {
  // The vector part is the axis times the sine of the half angle, so its dot product with a unit
  // axis against w gives the signed half angle. A turn of 50 degrees about +y has y = sin 25 and w
  // = cos 25; atan2 yields 25 degrees, doubled to 50, and the reverse turn yields -50.
  Vector3 v{q.x, q.y, q.z};
  float angle = 2 * std::atan2(Vector3::Dot(v, axis), q.w) * engine::kRad2Deg;
  return angle;
}

// GoogleTest builds a new fixture for each test, so no test sees the scene, screen size or time
// scale another one left behind.
class CameraTest : public ::testing::Test {
 protected:
  GameObject& Make(const std::string& name, engine::Transform* parent = nullptr) {
    return e.activeScene().CreateObject(name, parent);
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) e.Frame(dt);
  }
  engine::Engine e;
};

// The factor is the expected orthographic size divided by the authored one; 1 means that the size
// stays as authored.
struct RatioCase {
  int width, height;
  float factor;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so it has to stay in the namespace of RatioCase.
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " widens by " << c.factor; }

class Ratio : public CameraTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(Ratio, NarrowScreensWidenTheOrthographicSize) {
  e.screen().width = GetParam().width;
  e.screen().height = GetParam().height;
  GameObject& cam = Make("Camera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = 5;
  cam.AddComponent<CameraRatioScript>();
  // The instance is already set when AddComponent returns, before any frame has run.
  EXPECT_EQ(CameraRatioScript::instance.get(), cam.GetComponent<CameraRatioScript>());
  Frames(2);  // applied once, before the first frame
  EXPECT_NEAR(camera.orthographicSize, 5 * GetParam().factor, 1e-4f);
}

// Below 16:9 the factor is 16:9 divided by the screen's own ratio: 1024x768 gives (16/9) / (4/3) =
// 1.33333, and 1080x1920 gives (16/9) / (9/16) = 256/81 = 3.16049. At 16:9 and wider it is 1.
INSTANTIATE_TEST_SUITE_P(Screens, Ratio,
                         ::testing::Values(RatioCase{1920, 1080, 1}, RatioCase{2560, 1080, 1},
                                           RatioCase{1080, 1920, 3.16049f}, RatioCase{1024, 768, 1.33333f},
                                           RatioCase{1600, 1200, 1.33333f}),
                         [](const auto& p) { return std::to_string(p.param.width) + "x" + std::to_string(p.param.height); });

// A window made narrower mid-level refits the view from the level's own size, however often it
// changes; back at 16:9 it is the authored size again.
TEST_F(CameraTest, ASizeChangeMidLevelRefitsFromTheLevelsOwnSize) {
  e.screen().width = 1920;
  e.screen().height = 1080;
  GameObject& cam = Make("Camera");
  auto& camera = cam.AddComponent<engine::Camera>();
  camera.orthographicSize = 5;
  cam.AddComponent<CameraRatioScript>();
  Frames(2);
  // Narrow sizes follow each other so that a refit from the current size would show. Going from
  // 1080x1920 to 1024x768 that way would give 5 * 3.16049 * 1.33333, about 21.07, instead of
  // 6.667.
  const struct {
    int width, height;
    float size;
  } steps[] = {{1080, 1920, 5 * 3.16049f}, {1024, 768, 5 * 1.33333f}, {2560, 1080, 5}, {1080, 1920, 5 * 3.16049f},
               {1920, 1080, 5}};
  for (const auto& s : steps) {
    e.screen().width = s.width;
    e.screen().height = s.height;
    // One frame must be enough for the new screen size to reach the camera.
    Frames(1);
    EXPECT_NEAR(camera.orthographicSize, s.size, 1e-3f) << s.width << "x" << s.height;
  }
}

// Three world cameras and their assembly roots, each with buttons.
class Worlds : public CameraTest {
 protected:
  // The manager's own object carries the first camera, so three more are made here. cams[i] is
  // named "Camera i+2" while pars[i] is "Par i+1": the camera tagged Cam_2 is cams[0], but its
  // assembly is pars[1].
  void SetUp() override {
    GameObject& managerObject = Make("Main Camera");
    managerObject.SetTag("Cam_1");
    managerObject.AddComponent<engine::Camera>();
    manager = &managerObject.AddComponent<Camera_Manager>();
    for (int i = 0; i < 3; ++i) {
      GameObject& c = Make("Camera " + std::to_string(i + 2));
      cams.push_back(&c.AddComponent<engine::Camera>());
      GameObject& par = Make("Par " + std::to_string(i + 1));
      pars.push_back(&par.transform());
      // Assembly i gets i + 1 buttons, that is 1, 2 and 3, so a list taken from the wrong assembly
      // differs in length as well as in content.
      for (int b = 0; b <= i; ++b) {
        GameObject& g = Make("Guzik", &par.transform());
        buttons[i].push_back(&g.AddComponent<Guzik>());
      }
    }
    cams[0]->gameObject().SetTag("Cam_2");
    cams[1]->gameObject().SetTag("Cam_3");
    cams[2]->gameObject().SetTag("MainCamera");
    // A handle pairs the pointer with the token of its object. The test that destroys an assembly
    // relies on this link to read none afterwards instead of a stale pointer.
    manager->par1 = engine::Handle<engine::Transform>(pars[0], pars[0]->gameObject().token());
    manager->par2 = engine::Handle<engine::Transform>(pars[1], pars[1]->gameObject().token());
    manager->par3 = engine::Handle<engine::Transform>(pars[2], pars[2]->gameObject().token());
  }
  Camera_Manager* manager = nullptr;
  std::vector<engine::Camera*> cams;
  std::vector<engine::Transform*> pars;
  std::vector<Guzik*> buttons[3];
};

// No frame runs in this test, so the active camera, the world and the assembly must be right as
// soon as the scene has been put together.
TEST_F(Worlds, TheCameraOnTheManagersObjectStartsActive) {
  EXPECT_EQ(Camera_Manager::Get(), manager);
  EXPECT_EQ(manager->GetActiveCamera(), manager->gameObject().GetComponent<engine::Camera>());
  EXPECT_EQ(manager->GetCurrentWorld(), 1);
  EXPECT_EQ(manager->GetCurrentPar(), pars[0]);
  EXPECT_FALSE(manager->IsPortalLevel());
}

TEST_F(Worlds, TheActiveCamerasTagChoosesTheWorldAndItsAssembly) {
  struct Case {
    engine::Camera* cam;
    int world;
    engine::Transform* par;
    std::vector<Guzik*> onScreen;
  };
  // The last two cases both report world 1 but differ in the assembly: the camera tagged
  // MainCamera has none and so no buttons, while the manager's own Cam_1 camera has pars[0].
  std::vector<Case> cases = {{cams[0], 2, pars[1], buttons[1]},
                             {cams[1], 3, pars[2], buttons[2]},
                             {cams[2], 1, nullptr, {}},
                             {manager->gameObject().GetComponent<engine::Camera>(), 1, pars[0], buttons[0]}};
  for (const Case& c : cases) {
    manager->SetActiveCamera(c.cam);
    SCOPED_TRACE(c.cam->gameObject().tag());
    EXPECT_EQ(manager->GetActiveCamera(), c.cam);
    EXPECT_EQ(manager->GetCurrentWorld(), c.world);
    EXPECT_EQ(manager->GetCurrentPar(), c.par);
    EXPECT_EQ(manager->GetGuzikiOnScreen(), c.onScreen);
  }
}

// The middle one of three buttons is switched off, so the expected list also shows that the
// remaining two keep their order.
TEST_F(Worlds, ButtonsOfInactiveObjectsAreNotOnScreen) {
  manager->SetActiveCamera(cams[1]);
  buttons[2][1]->gameObject().SetActive(false);
  EXPECT_EQ(manager->GetGuzikiOnScreen(), (std::vector<Guzik*>{buttons[2][0], buttons[2][2]}));
}

// World 2 is active, so destroying pars[1] empties the current assembly and its buttons. Once the
// camera is gone too, the world falls back to 1, yet the assembly stays null although pars[0]
// still exists. No frame runs between a destroy and the reads after it.
TEST_F(Worlds, ADestroyedCameraOrAssemblyReadsAsNone) {
  manager->SetActiveCamera(cams[0]);
  e.Destroy(pars[1]->gameObject());
  EXPECT_EQ(manager->GetCurrentPar(), nullptr);
  EXPECT_TRUE(manager->GetGuzikiOnScreen().empty());
  e.Destroy(cams[0]->gameObject());
  EXPECT_EQ(manager->GetActiveCamera(), nullptr);
  EXPECT_EQ(manager->GetCurrentWorld(), 1);
  EXPECT_EQ(manager->GetCurrentPar(), nullptr);
}

TEST_F(CameraTest, TheAssemblyRootReturnsToItsAuthoredPlace) {
  GameObject& holder = Make("Holder");
  holder.transform().SetPosition({0, 2, 0});
  GameObject& par = Make("Par", &holder.transform());
  par.transform().SetLocalPosition({1, 0, 0});
  // The script records the place when it is added, so the authored position has to be set before
  // this line. The world position is the holder's (0, 2, 0) plus the local (1, 0, 0).
  auto& script = par.AddComponent<ParScript>();
  EXPECT_EQ(script.originalPosition, Vector3(1, 2, 0));
  EXPECT_EQ(script.originalLocalPosition, Vector3(1, 0, 0));
  // The height of 9 is far from the authored 0, so rounding each coordinate to a near value could
  // not pass; the recorded local position has to come back.
  par.transform().SetLocalPosition({1.03f, 9, 0});
  script.RoundPosition();
  EXPECT_EQ(par.transform().localPosition(), Vector3(1, 0, 0));
}

TEST_F(CameraTest, SimpleRotatorTurnsTenDegreesASecondAtAnyFrameRate) {
  for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 144}) {
    GameObject& node = Make("Node");
    node.transform().SetRotation(Quaternion::Euler(30, 0, 0));
    node.AddComponent<SimpleRotator>();
    // Rounding gives 60, 30 or 144 frames, one second each time. A plain cast could drop a frame
    // when the float quotient lands just below the whole number.
    Frames(static_cast<int>(std::lround(1 / dt)), dt);
    // About the world y axis: the node's own tilt is kept.
    Quaternion turned = node.transform().rotation() * Quaternion::Euler(30, 0, 0).Inverse();
    // A turn about a world axis multiplies from the left, so the rotation is turn * tilt, and
    // multiplying by the inverse tilt on the right leaves the turn alone to be measured.
    EXPECT_NEAR(TurnAbout(turned, Vector3::Up()), 10, 1e-3f) << "frame " << dt;
    e.Destroy(node);
  }
}

TEST_F(CameraTest, SimpleRotatorStopsWithGameTime) {
  GameObject& node = Make("Node");
  node.AddComponent<SimpleRotator>().speed = 90;
  Frames(1);
  Quaternion before = node.transform().rotation();
  // One frame at 90 degrees a second is 90 / 60 = 1.5 degrees, which also shows that the node
  // turns in its very first frame.
  EXPECT_NEAR(TurnAbout(before, Vector3::Up()), 1.5f, 1e-4f);
  // Frames still run at time scale 0, but game time stands still, so the rotation must stay
  // exactly equal and not merely close.
  e.time().SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(node.transform().rotation(), before);
}

struct AutoCase {
  const char* name;
  AutoRotatePar::EAnimationType type;
  bool reverse;
  // Signed: a reversed turn is negative about the same axis.
  float expectedDegreesPerSecond;
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }

class AutoRotate : public CameraTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoRotate, TurnsAboutItsLocalYAfterTheStartDelay) {
  GameObject& node = Make("Node");
  auto& rotator = node.AddComponent<AutoRotatePar>();
  rotator.animationType = GetParam().type;
  rotator.reverseAnimation = GetParam().reverse;
  rotator.startDelay = 0.5f;
  Frames(1);   // started: the delay counts from the end of this frame
  Frames(29);  // the delay, less the frame in which the turning starts
  // 30 frames have run by now, which is the 0.5 s of delay, and nothing has turned yet.
  EXPECT_NEAR(TurnAbout(node.transform().localRotation(), Vector3::Up()), 0, 1e-4f);
  Frames(60);
  // A single frame turns 50 / 60 = 0.83 degrees, so the tolerance of 0.05 catches a start that
  // comes one frame early or late.
  EXPECT_NEAR(TurnAbout(node.transform().localRotation(), Vector3::Up()), GetParam().expectedDegreesPerSecond, 0.05f);
  Frames(120);
  // 180 turning frames are 3 s, so the total is 150 degrees for the plain turn and -150 for the
  // reversed one.
  EXPECT_NEAR(TurnAbout(node.transform().localRotation(), Vector3::Up()), 3 * GetParam().expectedDegreesPerSecond,
              0.05f);
  // The endless turn does not keep a level from settling.
  EXPECT_FALSE(e.tweens().HasPendingFinite());
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoRotate,
                         ::testing::Values(AutoCase{"Rotation", AutoRotatePar::EAnimationType::ROTATION, false, 50},
                                           AutoCase{"Reversed", AutoRotatePar::EAnimationType::ROTATION, true, -50},
                                           AutoCase{"Move", AutoRotatePar::EAnimationType::MOVE, false, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CameraTest, AutoRotateParTurnsAboutTheNodesOwnYAxis) {
  GameObject& node = Make("Node");
  Quaternion tilt = Quaternion::Euler(0, 0, 30);
  node.transform().SetLocalRotation(tilt);
  node.AddComponent<AutoRotatePar>();
  Frames(61);  // starts in the first frame, turns from the second
  // The turn stands to the right of the tilt, which makes it a turn about the node's own axis; the
  // other order would turn it about the parent's y axis.
  Quaternion expected = tilt * Quaternion::AngleAxis(50, Vector3::Up());
  // A quaternion and its negation are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::fabs(Quaternion::Dot(node.transform().localRotation(), expected)), 1 - 1e-6f);
}

}  // namespace

// The level in/out animation on real level files: the simple drop-in, turn and float of the
// level node, level animators that carry their assemblies, the shadow, the out move and the load
// of the next level. Frames are exactly 1/60 s; "level frame k" is the k-th frame after the one
// in which the level was built (k = 0 runs the before-first-frame steps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "input/Guzik.h"
#include "input/IGuzikFeature.h"
#include "input/PressedCubeSpriteScript.h"
#include "level/BootstrapScript.h"
#include "level/FloatingAnimation.h"
#include "level/LevelAnimator.h"
#include "level/ParScript.h"
#include "level/ShadowScaleTween.h"
#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;

bool SameRotation(Quaternion a, Quaternion b, float eps = 1e-5f) {
  return std::fabs(Quaternion::Dot(a, b)) > 1 - eps;
}

// Counts the taps that reach a button's feature.
struct CountingFeature : IGuzikFeature {
  Guzik* guzik = nullptr;
  int clicks = 0;
  Guzik* GetGuzik() override { return guzik; }
  EFeatureType GetFeatureType() override { return EFeatureType::SHAPE; }
  void OnClick() override { ++clicks; }
};

class LevelAnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.trace().SetRecording(true);
    ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), &error)) << error;
  }

  // A build of a bootstrap, the level file and an empty scene to go on to. Returns once the
  // level is built; the next frame is level frame 0.
  void Open(const std::string& levelFile) {
    std::string file = std::string(CUBEPRESS_TEST_DIR) + "/levels/" + levelFile;
    auto levels = content::LoadSingleLevelBuild(e, std::string(CUBEPRESS_SOURCE_DIR) + "/levels/build.json", file, &error);
    ASSERT_TRUE(levels) << error;
    std::vector<engine::SceneEntry> build;
    build.push_back({"bootstrap", [](engine::Scene& s, std::string&) {
                       s.CreateObject("Bootstrap").AddComponent<BootstrapScript>();
                       return true;
                     }});
    build.push_back((*levels)[1]);
    build.push_back({"next", [](engine::Scene&, std::string&) { return true; }});
    e.SetBuild(std::move(build));
    ASSERT_TRUE(e.LoadSceneImmediately(0)) << e.lastSceneError();
    for (int i = 0; i < 600 && e.activeSceneBuildIndex() != 1; ++i) e.Frame(kDt);
    ASSERT_EQ(e.activeSceneBuildIndex(), 1) << "the bootstrap did not open the level";
    f0 = e.time().frameCount() + 1;
    floating = FloatingAnimation::Get();
    ASSERT_NE(floating, nullptr);
  }
  // Runs frames until level frame k has run.
  void RunTo(uint64_t k) {
    while (e.time().frameCount() < f0 + k) e.Frame(kDt);
  }
  uint64_t LevelFrame() const { return const_cast<engine::Engine&>(e).time().frameCount() - f0; }
  Transform& Find(const std::string& path) {
    for (GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
      if (o->name() == path) return o->transform();
    ADD_FAILURE() << "no object " << path;
    return e.activeScene().roots().front()->transform();
  }
  // The frame of the first load of that scene, or 0.
  uint64_t LoadFrame(int index) const {
    for (const engine::TraceEvent& ev : const_cast<engine::Engine&>(e).trace().recorded())
      if (ev.type == "scene" && std::get<int>(ev.Find("index")->value) == index) return ev.frame;
    return 0;
  }
  ShadowScaleTween& Shadow() { return *e.FindObjectOfType<ShadowScaleTween>(); }

  engine::Engine e;
  std::string error;
  uint64_t f0 = 0;
  FloatingAnimation* floating = nullptr;
};

// --- The simple form ---

TEST_F(LevelAnimTest, SimpleFormDropsInTurningRefusesTapsUntilItArrivesThenFloats) {
  for (bool disableFloat : {false, true}) {
    SCOPED_TRACE(disableFloat ? "disableFloat" : "float");
    Open("anim-simple.json");
    floating->disableFloat = disableFloat;
    Transform& node = floating->transform();
    Transform& par = Find("Par");
    Vector3 parRest = par.position();
    Quaternion parTurn = par.rotation();
    Guzik& button = *Find("Guzik Right").gameObject().GetComponent<Guzik>();
    CountingFeature feature;
    feature.guzik = &button;
    button.guzikFeature = &feature;

    RunTo(0);
    EXPECT_EQ(node.position(), Vector3(0, 9, 0));
    EXPECT_TRUE(SameRotation(node.rotation(), Quaternion::Euler(0, 0, -50)));
    EXPECT_NEAR(par.position().y, parRest.y + 9, 1e-5f);
    EXPECT_EQ(Shadow().transform().localScale(), Vector3(0.01f, 0.01f, 0.01f));

    // Taps are accepted until 0.2 s, refused from then until the assembly arrives at 3.2 s.
    RunTo(11);
    EXPECT_FALSE(floating->IsAnimatingLevelInOut());
    button.OnClickBox();
    EXPECT_EQ(feature.clicks, 1);
    RunTo(12);
    EXPECT_TRUE(floating->IsAnimatingLevelInOut());
    EXPECT_GT(Shadow().transform().localScale().x, 0.01f);
    button.OnClickBox();
    RunTo(190);
    EXPECT_TRUE(floating->IsAnimatingLevelInOut());
    EXPECT_GT(node.position().y, 0);
    button.OnClickBox();
    EXPECT_EQ(feature.clicks, 1);
    RunTo(191);
    EXPECT_FALSE(floating->IsAnimatingLevelInOut());
    EXPECT_EQ(node.localPosition().y, 0);
    EXPECT_TRUE(SameRotation(node.rotation(), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(par.rotation(), parTurn));
    EXPECT_EQ(par.localPosition(), par.gameObject().GetComponent<ParScript>()->originalLocalPosition);
    EXPECT_EQ(Shadow().transform().localScale(), Shadow().myscale);
    button.OnClickBox();
    EXPECT_EQ(feature.clicks, 2);

    // Arrived: every sprite takes the colour of its wall.
    RunTo(192);
    auto colour = [&](const char* name) {
      return Find(name).gameObject().GetComponentInChildren<PressedCubeSpriteScript>()->sprite->sharedMaterial()->color();
    };
    EXPECT_EQ(colour("Guzik Right"), ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_BLUE));
    EXPECT_EQ(colour("Guzik Left"), ColorHelper::hexToColor(ColorConfig::PRESSED_SPRITE_WHITE));

    // The float: 0.15 up over 5 s and back over 5 s, or nothing at all.
    float highest = 0;
    for (uint64_t k = 193; k <= 191 + 600; ++k) {
      RunTo(k);
      highest = std::max(highest, node.position().y);
      if (k == 191 + 300 && !disableFloat) {
        EXPECT_NEAR(node.position().y, 0.15f, 1e-5f);
      }
    }
    EXPECT_NEAR(highest, disableFloat ? 0.0f : 0.15f, 1e-5f);
    EXPECT_NEAR(node.position().y, 0, 1e-5f);
    EXPECT_FALSE(floating->IsFloatPause());
  }
}

TEST_F(LevelAnimTest, SimpleOutMoveTurnsAndRisesThenLoadsTheNextLevel) {
  Open("anim-simple.json");
  RunTo(300);
  Transform& node = floating->transform();
  Quaternion before = node.localRotation();
  float height = node.position().y;
  floating->EndAnimation();
  const uint64_t out = e.time().frameCount();
  EXPECT_TRUE(floating->IsAnimatingLevelInOut());
  e.Frame(kDt);
  EXPECT_LT(Shadow().transform().localScale().x, Shadow().myscale.x);
  // Halfway in time the default ease has done 3/4 of the turn: -187.5 degrees, the long way round.
  while (e.time().frameCount() < out + 60) e.Frame(kDt);
  EXPECT_TRUE(SameRotation(node.localRotation(), before * Quaternion::Euler(0, 0, -187.5f)));
  EXPECT_NEAR(node.localPosition().y, height + 7 * 0.75f, 1e-4f);
  // The last frame before the end: 7 above, turned -250 degrees; the move's end loads the next level.
  while (e.time().frameCount() < out + 119) e.Frame(kDt);
  EXPECT_NEAR(node.localPosition().y, height + 7, 1e-3f);
  EXPECT_TRUE(SameRotation(node.localRotation(), before * Quaternion::Euler(0, 0, -250), 1e-6f));
  EXPECT_EQ(LoadFrame(2), 0u);
  e.Frame(kDt);
  EXPECT_EQ(LoadFrame(2), out + 120);
}

TEST_F(LevelAnimTest, FloatPauseTogglesAndTheOutMoveFlipsIt) {
  Open("anim-simple.json");
  RunTo(191);
  ASSERT_TRUE(floating->floatSequenceTween.IsPlaying());
  // A rotator pauses and resumes the float around its turn.
  floating->ToggleFloatPause();
  EXPECT_TRUE(floating->IsFloatPause());
  RunTo(230);
  float paused = floating->transform().position().y;
  RunTo(260);
  EXPECT_EQ(floating->transform().position().y, paused);
  floating->ToggleFloatPause();
  EXPECT_FALSE(floating->IsFloatPause());
  RunTo(270);
  EXPECT_GT(floating->transform().position().y, paused);

  // The out move flips the pause: during a paused float it resumes it.
  floating->ToggleFloatPause();
  floating->EndAnimation();
  EXPECT_FALSE(floating->IsFloatPause());
  EXPECT_TRUE(floating->floatSequenceTween.IsPlaying());
  EXPECT_TRUE(floating->IsAnimatingLevelInOut());
}

// --- Level animators ---

TEST_F(LevelAnimTest, AnimatorsCarryTheirAssembliesInWithTheirOwnDelaysAndPlaces) {
  Open("anim-animators.json");
  Transform& left = Find("Left");
  Transform& right = Find("Right");
  Transform& animL = Find("Animator L");
  Transform& animR = Find("Animator R");
  Vector3 leftRest = left.position(), rightRest = right.position();
  Quaternion leftTurn = left.rotation(), rightTurn = right.rotation();
  Vector3 rightStart = animR.gameObject().GetComponent<LevelAnimator>()->startingPosition;
  EXPECT_EQ(rightStart, animR.Find("Start")->position());
  EXPECT_GT(Vector3::Distance(rightStart, rightRest), 1);

  RunTo(0);
  EXPECT_TRUE(floating->IsAnimatingLevelInOut());
  // Each animator is a root carrying its assembly: the left one 9 above, the right one at its marker.
  EXPECT_EQ(animL.parent(), nullptr);
  EXPECT_EQ(left.parent(), &animL);
  EXPECT_NEAR(left.position().y, leftRest.y + 9, 1e-5f);
  EXPECT_EQ(animR.position(), rightStart);
  EXPECT_EQ(right.parent(), &animR);
  // Each turns away at its start delay: the left one on the next frame, the right one at 0.5 s,
  // about its own axis (Y, 90 degrees) instead of the level's (X, 50).
  EXPECT_TRUE(SameRotation(left.rotation(), leftTurn));
  RunTo(1);
  EXPECT_TRUE(SameRotation(left.rotation(), leftTurn * Quaternion::Euler(-50, 0, 0)));
  RunTo(29);
  EXPECT_TRUE(SameRotation(right.rotation(), rightTurn));
  RunTo(30);
  EXPECT_TRUE(SameRotation(right.rotation(), rightTurn * Quaternion::Euler(0, -90, 0)));
  RunTo(41);
  EXPECT_EQ(animR.position(), rightStart);
  RunTo(42);
  EXPECT_NE(animR.position(), rightStart);

  // The left pair runs 0.2 s .. 3.2 s, the right one 0.7 s .. 3.7 s.
  RunTo(190);
  EXPECT_EQ(left.parent(), &animL);
  RunTo(191);
  EXPECT_EQ(left.parent(), &floating->transform());
  EXPECT_EQ(animL.parent(), &left);
  EXPECT_EQ(left.localPosition(), left.gameObject().GetComponent<ParScript>()->originalLocalPosition);
  EXPECT_NEAR(Vector3::Distance(left.position(), leftRest), 0, 1e-5f);
  EXPECT_TRUE(floating->IsAnimatingLevelInOut());
  RunTo(220);
  EXPECT_TRUE(floating->IsAnimatingLevelInOut());
  EXPECT_EQ(right.parent(), &animR);
  RunTo(221);
  // The last animator's arrival starts the float and accepts taps.
  EXPECT_FALSE(floating->IsAnimatingLevelInOut());
  EXPECT_EQ(right.parent(), &floating->transform());
  EXPECT_EQ(animR.parent(), &right);
  EXPECT_NEAR(Vector3::Distance(right.position(), rightRest), 0, 1e-4f);
  EXPECT_TRUE(SameRotation(right.rotation(), rightTurn));
  EXPECT_TRUE(floating->floatSequenceTween.IsPlaying());
}

TEST_F(LevelAnimTest, TheAnimatorThatLeavesLastLoadsTheNextLevelAndTheShadowShrinksAtOnce) {
  struct Case {
    float leftDelay, rightDelay;
    uint64_t loadAfter;  // frames after the out move starts
  };
  for (Case c : {Case{0.5f, 1.0f, 240}, Case{1.0f, 0.5f, 240}, Case{0, 0, 180}, Case{-1, 0, 180}}) {
    SCOPED_TRACE(::testing::Message() << c.leftDelay << " / " << c.rightDelay);
    Open("anim-animators.json");
    Find("Animator L").gameObject().GetComponent<LevelAnimator>()->finishDelay = c.leftDelay;
    Find("Animator R").gameObject().GetComponent<LevelAnimator>()->finishDelay = c.rightDelay;
    RunTo(400);
    ShadowScaleTween& shadow = Shadow();
    Vector3 full = shadow.transform().localScale();
    e.trace().ClearRecorded();
    floating->EndAnimation();
    const uint64_t out = e.time().frameCount();
    e.Frame(kDt);
    EXPECT_LT(shadow.transform().localScale().x, full.x);
    while (e.time().frameCount() < out + 150) e.Frame(kDt);
    EXPECT_EQ(shadow.transform().localScale(), Vector3(0.01f, 0.01f, 0.01f));
    EXPECT_FALSE(shadow.gameObject().activeSelf());
    while (e.time().frameCount() < out + c.loadAfter - 1) e.Frame(kDt);
    EXPECT_EQ(LoadFrame(2), 0u);
    while (e.time().frameCount() < out + c.loadAfter) e.Frame(kDt);
    EXPECT_EQ(LoadFrame(2), out + c.loadAfter);
    e.Frame(kDt);
    EXPECT_EQ(e.activeSceneBuildIndex(), 2);
  }
}

TEST_F(LevelAnimTest, TheRiseOvershootsWhenAskedAndTheTurnNever) {
  for (bool overshoot : {true, false}) {
    SCOPED_TRACE(overshoot ? "overshoot" : "no overshoot");
    Open("anim-animators.json");
    floating->overShootFinish = overshoot;
    RunTo(400);
    Transform& anim = Find("Animator L");
    auto* animator = anim.gameObject().GetComponent<LevelAnimator>();
    animator->finishDelay = 0;
    floating->EndAnimation();
    float start = anim.position().y;
    Quaternion startTurn = anim.rotation();
    float lowest = start, highest = start, widest = 0, lastAngle = 0;
    bool turnMonotonic = true;
    for (int i = 0; i < 180; ++i) {
      e.Frame(kDt);
      lowest = std::min(lowest, anim.position().y);
      highest = std::max(highest, anim.position().y);
      float angle = Quaternion::Angle(startTurn, anim.rotation());
      widest = std::max(widest, angle);
      if (angle + 1e-3f < lastAngle) turnMonotonic = false;
      lastAngle = angle;
    }
    EXPECT_NEAR(anim.position().y, start + 10, 1e-4f);
    if (overshoot) {
      EXPECT_LT(lowest, start - 0.1f);
      EXPECT_GT(highest, start + 10.1f);
    } else {
      EXPECT_EQ(lowest, start);
      EXPECT_NEAR(highest, start + 10, 1e-4f);
    }
    EXPECT_TRUE(turnMonotonic);
    EXPECT_LT(widest, 50 + 0.05f);
    EXPECT_NEAR(lastAngle, 50, 0.05f);
  }
}

TEST_F(LevelAnimTest, AnOverridingAnimatorGoesOutToItsFinishMarkerWithItsOwnTurn) {
  Open("anim-animators.json");
  RunTo(400);
  Transform& anim = Find("Animator R");
  auto* animator = anim.gameObject().GetComponent<LevelAnimator>();
  Vector3 finish = animator->finishPosition;
  // The left one leaves last, so that the level is still there when this one arrives.
  Find("Animator L").gameObject().GetComponent<LevelAnimator>()->finishDelay = 2;
  floating->EndAnimation();
  Quaternion startTurn = anim.rotation();
  EXPECT_EQ(anim.parent(), nullptr);
  // 1 s of delay, then 3 s of move.
  for (int i = 0; i < 60; ++i) e.Frame(kDt);
  EXPECT_TRUE(SameRotation(anim.rotation(), startTurn));
  for (int i = 0; i < 179; ++i) e.Frame(kDt);
  EXPECT_NE(anim.position(), finish);
  e.Frame(kDt);
  EXPECT_EQ(anim.position(), finish);
  EXPECT_TRUE(SameRotation(anim.rotation(), startTurn * Quaternion::Euler(0, 0, -60)));
}

}  // namespace

namespace {

TEST(LevelAnimatorCarryTest, AnAssemblyWithoutAParentGoesBackToTheRoot) {
  engine::Engine e;
  GameObject& par = e.activeScene().CreateObject("Par");
  par.transform().SetLocalPosition({1, 2, 3});
  GameObject& holder = e.activeScene().CreateObject("Animator", &par.transform());
  auto& animator = holder.AddComponent<LevelAnimator>();
  animator.AnimateLevelStart(LevelAnimator::ERotationAxis::Z, 30, 1, false);
  EXPECT_EQ(par.transform().parent(), &holder.transform());
  for (int i = 0; i < 90; ++i) e.Frame(kDt);
  EXPECT_EQ(par.transform().parent(), nullptr);
  EXPECT_EQ(holder.transform().parent(), &par.transform());
  EXPECT_NEAR(Vector3::Distance(par.transform().position(), Vector3(1, 2, 3)), 0, 1e-5f);
}

}  // namespace

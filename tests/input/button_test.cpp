// The button in a test level, tapped through the touch picker as a player taps it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/LayersAndTags.h"
#include "features/blackwhite/BoxScript.h"
#include "input/Guzik.h"
#include "input/GuzikTouchBlock.h"
#include "input/TouchDetector.h"
#include "input/level_fixture.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Vector3;
using taptest::Sound;

const Sound kPress{"sfx_weapon_charge", 1, 1};
const Sound kRelease{"sfx_weapon_charge_back", 1, 0.5};
const Sound kRefused{"qel-click-synth-pure", 0.7, 0.25};
// Covering and uncovering play the same clip and differ in the last number alone, 1 against 1.1,
// so that number is what tells the two slides apart in an expected list.
const Sound kCover{"slide loop", 1, 1};
const Sound kUncover{"slide loop", 1, 1.1};

// Opens button.json before each test body, so a test may press, hide or recolour buttons without
// restoring them.
class ButtonTest : public taptest::LevelTest {
 protected:
  void SetUp() override { Open("button.json"); }
  // The local x scale is the button's thickness: 0.35 released, 0.07 pressed, while y stays 0.5.
  float Depth(const std::string& name) { return Button(name).transform().localScale().x; }
  // The first collider the picking ray through the button's centre meets.
  engine::GameObject* FirstHit(const std::string& name) {
    engine::Camera* cam = Camera_Manager::Get()->GetActiveCamera();
    Vector3 p = cam->WorldToScreenPoint(Button(name).transform().position());
    engine::Ray ray = cam->ScreenPointToRay({p.x, p.y});
    auto hits = e().physics().RaycastAll(ray.origin, ray.direction);
    // Takes the front entry as the nearest hit, so it relies on RaycastAll returning hits in order
    // of distance. A ray that meets nothing gives null.
    return hits.empty() ? nullptr : hits.front().object;
  }
};

TEST_F(ButtonTest, CreationTagsTheButtonAndGivesItAnEnlargedDetectorBesideIt) {
  Guzik& g = Button("Right");
  EXPECT_EQ(g.gameObject().tag(), LayersAndTags::Tag::GUZIK);
  EXPECT_EQ(g.featureType, EFeatureType::NONE);
  ASSERT_NE(g.buttonElements, nullptr);
  EXPECT_EQ(g.buttonElements->gameObject().name(), "ButtonElements");
  TouchDetector* d = g.touchDetector.get();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetGuzik(), static_cast<ITouchable*>(&g));
  // The detector is a sibling of the button, not a child, so flattening the button to 0.07 does
  // not shrink the area that takes the taps.
  EXPECT_EQ(d->transform().parent(), g.transform().parent());
  EXPECT_LT(Vector3::Distance(d->transform().position(), g.transform().position()), 1e-5f);
  Vector3 scale = d->transform().lossyScale();
  // The detector is thinner than the button in depth and wider across its face. A button scale of
  // (0.35, 0.5, 0.5) gives (0.245, 0.625, 0.625).
  Vector3 expected = Vector3::Scale(g.transform().lossyScale(), {0.7f, 1.25f, 1.25f});
  EXPECT_NEAR(scale.x, expected.x, 1e-5f);
  EXPECT_NEAR(scale.y, expected.y, 1e-5f);
  EXPECT_NEAR(scale.z, expected.z, 1e-5f);
  EXPECT_TRUE(d->collider->enabled);
}

TEST_F(ButtonTest, VisibilityNeedsAFaceTowardsTheCameraAndNoBoxInFront) {
  for (const char* name : {"Right", "Left", "Bottom"}) EXPECT_TRUE(Button(name).IsVisible()) << name;
  EXPECT_FALSE(Button("Hidden").IsVisible());
  EXPECT_FALSE(Button("Hidden").isVisible);
  EXPECT_FALSE(Button("Turned Away").IsVisible());
}

TEST_F(ButtonTest, ATapReachesOnlyTheButtonUnderThePointer) {
  const char* names[] = {"Right", "Left", "Bottom"};
  taptest::FeatureStandIn* features[3];
  for (int i = 0; i < 3; ++i) features[i] = &StandIn(names[i], false);
  for (int i = 0; i < 3; ++i) {
    Tap(names[i]);
    // Each tap must add one click to its own button and none to the others, so after the second
    // tap the counts read 1, 1, 0.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(features[j]->clicks, j <= i ? 1 : 0) << "tap " << names[i] << ", " << names[j];
  }
}

TEST_F(ButtonTest, TapsOnAHiddenOrTurnedAwayButtonAreIgnored) {
  auto& hidden = StandIn("Hidden");
  auto& away = StandIn("Turned Away");
  // The picking ray meets a box before Hidden, and Turned Away itself first.
  ASSERT_NE(FirstHit("Hidden"), nullptr);
  EXPECT_EQ(FirstHit("Hidden")->tag(), LayersAndTags::Tag::BOX);
  // Nothing stands before this button, so its refusal below comes from the way it faces, while
  // Hidden is refused because a box covers it.
  EXPECT_EQ(FirstHit("Turned Away"), &Button("Turned Away").gameObject());
  Tap("Hidden");
  Tap("Turned Away");
  EXPECT_EQ(hidden.clicks, 0);
  EXPECT_EQ(away.clicks, 0);
  EXPECT_TRUE(TakeSounds().empty());
  // The tumbling-cube press skips every test: the turned-away button is pressed.
  Button("Turned Away").OnClickBox();
  EXPECT_EQ(away.clicks, 1);
  EXPECT_TRUE(Button("Turned Away").IsPressed());
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kPress});
}

TEST_F(ButtonTest, TappingTwicePressesAndReleasesWithDepthAndSound) {
  StandIn("Right");
  EXPECT_TRUE(TakeSounds().empty());
  Tap("Right");
  EXPECT_TRUE(Button("Right").IsPressed());
  EXPECT_FLOAT_EQ(Depth("Right"), 0.07f);
  EXPECT_EQ(Button("Right").transform().localScale().y, 0.5f);
  EXPECT_EQ(Button("Right").activeInInnerCubeScale, Vector3(0.07f, 0.5f, 0.5f));
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kPress});
  // The flattened button is still found under the pointer.
  Tap("Right");
  EXPECT_FALSE(Button("Right").IsPressed());
  EXPECT_FLOAT_EQ(Depth("Right"), 0.35f);
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kRelease});
}

TEST_F(ButtonTest, TapsAreRefusedWhileTheLevelMovesInOrOut) {
  auto& feature = StandIn("Right");
  FloatingAnimation* animation = FloatingAnimation::Get();
  ASSERT_NE(animation, nullptr) << "the level base holds the level animation";
  animation->isAnimating = true;
  Tap("Right");
  EXPECT_EQ(feature.clicks, 0);
  EXPECT_FALSE(Button("Right").IsPressed());
  animation->isAnimating = false;
  Tap("Right");
  EXPECT_EQ(feature.clicks, 1);
}

TEST_F(ButtonTest, ReleasingAReleasedButtonPlaysTheReleaseAgain) {
  Guzik& g = Button("Left");
  // UnPress has no early exit for a button that is already up. The shape rules show the effect:
  // popping back a group of three with two pressed gives three release sounds.
  g.UnPress();
  g.UnPress();
  EXPECT_FALSE(g.IsPressed());
  EXPECT_FLOAT_EQ(Depth("Left"), 0.35f);
  EXPECT_EQ(TakeSounds(), (std::vector<Sound>{kRelease, kRelease}));
}

TEST_F(ButtonTest, PressForeverSlidesTheBodyOnceAndRefusesTaps) {
  auto& feature = StandIn("Bottom");
  Guzik& g = Button("Bottom");
  // The return value is the local x where the body comes to rest, known at once although the slide
  // still has to run.
  EXPECT_FLOAT_EQ(g.PressForever(), -0.4f);
  EXPECT_TRUE(g.pressed);
  EXPECT_TRUE(g.pressedForever);
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(g.buttonElements->localPosition().x, -0.4f);
  // The second time changes nothing and starts no slide.
  EXPECT_FLOAT_EQ(g.PressForever(), -0.4f);
  EXPECT_FALSE(e().tweens().IsTweening(g.buttonElements));
  Tap("Bottom");
  EXPECT_EQ(feature.clicks, 0);
  EXPECT_TRUE(TakeSounds().empty());
  g.UnPressForever();
  EXPECT_FALSE(g.pressed);
  EXPECT_FALSE(g.pressedForever);
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(g.buttonElements->localPosition().x, 0);
  g.UnPressForever();
  EXPECT_FALSE(e().tweens().IsTweening(g.buttonElements));
}

TEST_F(ButtonTest, AReleaseWhileHiddenIsAppliedWhenTheCubeOpens) {
  Guzik& g = Button("Right");
  g.PressThis();
  TakeSounds();
  g.DeactivateInInnerCube();
  EXPECT_EQ(g.transform().localScale(), Vector3::Zero());
  // While the scale is zero the release is kept as a pending one: pressed goes false, the flag is
  // set, and nothing sounds until the cube opens.
  g.UnPress();
  g.PressThis();  // a press while hidden is dropped
  // The release counts for the rules at once; only its look and sound wait.
  EXPECT_FALSE(g.IsPressed());
  EXPECT_TRUE(g.IsUnpressOnInnerCubeActivation());
  EXPECT_TRUE(TakeSounds().empty());
  g.ActivateInInnerCube();
  EXPECT_FALSE(g.IsPressed());
  EXPECT_FALSE(g.IsUnpressOnInnerCubeActivation());
  // With a release pending the button stands at its full released scale as soon as
  // ActivateInInnerCube returns; the next test shows the growth from zero that happens otherwise.
  EXPECT_EQ(g.transform().localScale(), Vector3(0.35f, 0.5f, 0.5f));
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kRelease});
}

TEST_F(ButtonTest, OpeningTheCubeWithoutAPendingReleaseRestoresTheLastScale) {
  Guzik& g = Button("Right");
  g.PressThis();
  g.DeactivateInInnerCube();
  TakeSounds();
  g.ActivateInInnerCube();
  // Opening starts from zero and the scale grows to its old value within 0.1 s. That value is the
  // flat 0.07, as the button was pressed when it was hidden.
  EXPECT_EQ(g.transform().localScale(), Vector3::Zero());
  Seconds(0.1f);
  EXPECT_EQ(g.transform().localScale(), Vector3(0.07f, 0.5f, 0.5f));
  EXPECT_TRUE(g.IsPressed());
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(ButtonTest, TheBoxUnderTheButtonTellsItsColour) {
  Guzik& g = Button("Right");
  EXPECT_FALSE(g.IsBlack());
  engine::GameObject& box = g.transform().parent()->gameObject();
  ASSERT_EQ(box.tag(), LayersAndTags::Tag::BOX);
  BoxScript* colour = box.GetComponent<BoxScript>();
  if (!colour) colour = &box.AddComponent<BoxScript>();
  colour->isBlack = true;
  g.DetectAndSetBlackBox();
  EXPECT_TRUE(g.IsBlack());
  // Another box's colour does not count.
  colour->isBlack = false;
  BoxScript* other = Button("Hidden").transform().parent()->gameObject().GetComponent<BoxScript>();
  if (!other) other = &Button("Hidden").transform().parent()->gameObject().AddComponent<BoxScript>();
  // The colours are now swapped: its own box is white, the one under Hidden black. A lookup that
  // picked the wrong box would answer black.
  other->isBlack = true;
  g.DetectAndSetBlackBox();
  EXPECT_FALSE(g.IsBlack());
}

TEST_F(ButtonTest, AButtonNotOnItsParentBoxFindsTheBoxUnderItByRay) {
  // The parent is only the first guess: when it is not a box, or not the box under the button,
  // the ray into the face decides, as it always did.
  struct Case {
    const char* name;
    bool underParentOfHidden;  // else under a plain node
  };
  const Case cases[] = {{"parent is no box", false}, {"parent is another box", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Guzik& g = Button("Right");
    engine::GameObject& box = g.transform().parent()->gameObject();
    BoxScript* colour = box.GetComponent<BoxScript>();
    if (!colour) colour = &box.AddComponent<BoxScript>();
    // The two boxes get opposite colours, so the answer tells which one was read. In the second
    // case the parent is a white box and the button sits on a black one; the answer black shows
    // that the ray overruled the parent.
    colour->isBlack = true;
    engine::GameObject& elsewhere = Button("Hidden").transform().parent()->gameObject();
    BoxScript* otherColour = elsewhere.GetComponent<BoxScript>();
    if (!otherColour) otherColour = &elsewhere.AddComponent<BoxScript>();
    otherColour->isBlack = false;
    engine::Transform* newParent = c.underParentOfHidden ? &elsewhere.transform()
                                                         : &e().activeScene().CreateObject("Holder").transform();
    // The button must keep its place in the world when the parent changes, since the ray has to
    // meet the same box as before.
    g.transform().SetParent(newParent);
    g.DetectAndSetBlackBox();
    EXPECT_TRUE(g.IsBlack()) << "the box it sits on is black";
    colour->isBlack = false;
    g.DetectAndSetBlackBox();
    EXPECT_FALSE(g.IsBlack());
    // Puts the button back, because the next case takes the box under it from the parent.
    g.transform().SetParent(&box.transform());
  }
}

// --- Touch block ---

TEST_F(ButtonTest, AButtonWithATouchBlockStartsBlockedWithItsDetectorOff) {
  Guzik& g = Button("Blocked");
  ASSERT_NE(g.touchBlock, nullptr);
  EXPECT_TRUE(g.isTouchBlock);
  // Blocking switches the detector's collider off and uncovering switches it on again, so
  // isTouchBlock and the collider must change together.
  EXPECT_FALSE(g.touchDetector->collider->enabled);
  EXPECT_EQ(g.touchBlock->GetGuzik(), &g);
  EXPECT_FLOAT_EQ(g.touchBlock->transform().localPosition().x, -0.04f);
  EXPECT_TRUE(g.touchBlock->isBlockMode);
}

TEST_F(ButtonTest, ATapOnACoveredButtonFlashesAndClicksLowInstead) {
  auto& feature = StandIn("Blocked");
  GuzikTouchBlock& block = *Button("Blocked").touchBlock;
  auto* renderer = block.gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(block.basicMaterial, nullptr);
  ASSERT_NE(block.flashMaterial, nullptr);
  EXPECT_EQ(renderer->sharedMaterial(), block.basicMaterial);

  Tap("Blocked");
  EXPECT_EQ(feature.clicks, 0);
  EXPECT_FALSE(Button("Blocked").IsPressed());
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kRefused});
  EXPECT_TRUE(block.isAnimatingBlockTouch);
  EXPECT_EQ(renderer->sharedMaterial(), block.flashMaterial);
  // Within the 0.19 s of the flash a second tap is ignored entirely.
  Seconds(0.05f);
  Tap("Blocked");
  EXPECT_TRUE(TakeSounds().empty());
  // Settle runs the level until its animations are over, so the flash has ended and the next tap
  // is answered again.
  ASSERT_TRUE(runner->Settle());
  EXPECT_FALSE(block.isAnimatingBlockTouch);
  EXPECT_EQ(renderer->sharedMaterial(), block.basicMaterial);
  // The flash material must return to FrontColor, or the next flash would begin from whatever
  // colour this one ended on.
  EXPECT_EQ(block.flashMaterial->GetColor("_FrontColor"), block.FrontColor);
  Tap("Blocked");
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kRefused});
  EXPECT_EQ(feature.clicks, 0);
}

TEST_F(ButtonTest, UncoveringTwiceSlidesAndSoundsOnce) {
  Guzik& g = Button("Blocked");
  GuzikTouchBlock& block = *g.touchBlock;
  block.SetBlockModeTo(false);
  block.SetBlockModeTo(false);
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kUncover});
  // The flag and the collider change with the call itself; the slide to -0.54 takes time and is
  // checked later.
  EXPECT_FALSE(g.isTouchBlock);
  EXPECT_TRUE(g.touchDetector->collider->enabled);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(block.transform().localPosition().x, -0.54f);
}

TEST_F(ButtonTest, ReleasingTheButtonOfAnUnconnectedBlockCoversItAgain) {
  auto& feature = StandIn("Blocked");
  Guzik& g = Button("Blocked");
  GuzikTouchBlock& block = *g.touchBlock;
  block.SetBlockModeTo(false);
  ASSERT_TRUE(runner->Settle());
  TakeSounds();
  Tap("Blocked");
  EXPECT_EQ(feature.clicks, 1);
  EXPECT_TRUE(g.IsPressed());
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kPress});
  Tap("Blocked");
  EXPECT_FALSE(g.IsPressed());
  // The order is part of the rule: the button is released first, and the block then slides back
  // over it, which also turns the detector off.
  EXPECT_EQ(TakeSounds(), (std::vector<Sound>{kRelease, kCover}));
  EXPECT_TRUE(g.isTouchBlock);
  EXPECT_FALSE(g.touchDetector->collider->enabled);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(block.transform().localPosition().x, -0.04f);
}

TEST_F(ButtonTest, ReleasingTheButtonOfAConnectedBlockLeavesItOpen) {
  Guzik& g = Button("Blocked");
  GuzikTouchBlock& block = *g.touchBlock;
  block.SetIsConnected(true);
  block.SetBlockModeTo(false);
  g.PressThis();
  // PressThis toggles: the first call presses and the second releases. UnPress then releases a
  // button already up, which accounts for the two kRelease entries at the end.
  g.PressThis();
  g.UnPress();
  EXPECT_EQ(TakeSounds(), (std::vector<Sound>{kUncover, kPress, kRelease, kRelease}));
  EXPECT_FALSE(g.isTouchBlock);
  // CallPressed leaves the block alone even when it is not connected.
  block.SetIsConnected(false);
  // CallPressed(false) plays the release sound but does not cover the button, where a releasing
  // tap on an unconnected block does.
  g.CallPressed(false);
  EXPECT_FALSE(g.isTouchBlock);
  EXPECT_EQ(TakeSounds(), std::vector<Sound>{kRelease});
}

}  // namespace

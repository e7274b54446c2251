// The pressed-state sprite: its two channels (tint alpha and material colour), blinks, the arrow
// highlight, finish colours and wall colours, on fixed 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "content/ContentLoader.h"
#include "core/AudioConfig.h"
#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Color;
using engine::Vector3;

constexpr float kDt = 1.0f / 60;

// Runs a function once, in the per-frame step of the next frame (calls made during a frame
// behave as the game's own calls do: a tap, a rules object, a call-back).
struct RunInFrame : engine::Component {
  std::function<void()> fn;
  void Update() override {
    if (fn) std::exchange(fn, nullptr)();
  }
};

Color Hex(const char* hex) { return ColorHelper::hexToColor(hex); }

bool Near(Color a, Color b, float eps = 1e-5f) {
  return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
         std::fabs(a.a - b.a) < eps;
}

class SpriteTest : public ::testing::Test {
 protected:
  // A button (its +X out of the face) with its sprite child turned so that the sprite's +Z is the
  // button's +X, as in the button template. `rotation` places the button on a face.
  PressedCubeSpriteScript& MakeButton(engine::Quaternion rotation = {}, const char* name = "Guzik") {
    engine::GameObject& button = e.activeScene().CreateObject(name);
    button.transform().SetLocalRotation(rotation);
    button.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
    lastGuzik = &button.AddComponent<Guzik>();
    engine::GameObject& child = e.activeScene().CreateObject("PressedSprite", &button.transform());
    child.transform().SetLocalEulerAngles({0, 90, 0});
    child.AddComponent<engine::SpriteRenderer>("pressed_sprite");
    return child.AddComponent<PressedCubeSpriteScript>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kDt);
  }
  // Runs fn inside the next frame's per-frame step, then finishes that frame.
  void InFrame(std::function<void()> fn) {
    runner().fn = std::move(fn);
    e.Frame(kDt);
  }
  RunInFrame& runner() {
    if (!runner_) runner_ = &e.activeScene().CreateObject("runner").AddComponent<RunInFrame>();
    return *runner_;
  }
  static float Alpha(const PressedCubeSpriteScript& s) { return s.sprite->color.a; }
  static Color Colour(const PressedCubeSpriteScript& s) { return s.sprite->sharedMaterial()->color(); }

  engine::Engine e;
  Guzik* lastGuzik = nullptr;
  RunInFrame* runner_ = nullptr;
};

// The rotation that turns a button's +X (out of its face) to `out`.
engine::Quaternion FacingOut(Vector3 out) {
  // LookRotation turns +Z to the direction; a quarter turn about Y first maps +X to +Z.
  return engine::Quaternion::LookRotation(out) * engine::Quaternion::Euler(0, -90, 0);
}

const Vector3 kRightWall = Vector3(0.7071068f, 0.5f, -0.5f);
const Vector3 kLeftWall = Vector3(-0.7071068f, 0.5f, -0.5f);
const Vector3 kBottomWall = Vector3(0, -0.7071068f, -0.7071068f);

TEST_F(SpriteTest, CreationPlacesHidesAndGivesEachSpriteItsOwnMaterial) {
  auto shared = std::make_shared<engine::Material>("Materials/PressedSprite", "sprite");
  PressedCubeSpriteScript& a = MakeButton();
  EXPECT_EQ(a.transform().localPosition().x, 0.32f);
  EXPECT_EQ(a.guzik, lastGuzik);
  EXPECT_EQ(Alpha(a), 0);
  EXPECT_EQ(a.colorNormalWall, Hex(ColorConfig::PRESSED_SPRITE_WHITE));
  EXPECT_EQ(a.colorLightWall, Hex(ColorConfig::PRESSED_SPRITE_BLUE));
  EXPECT_EQ(a.currentColor, Color(0, 0, 0, 0));
  EXPECT_EQ(a.currentArrowColor, Color(0, 0, 0, 0));

  // Two sprites that share a material in the template recolour independently.
  engine::GameObject& o1 = e.activeScene().CreateObject("s1");
  engine::GameObject& o2 = e.activeScene().CreateObject("s2");
  auto& r1 = o1.AddComponent<engine::SpriteRenderer>("pressed_sprite");
  auto& r2 = o2.AddComponent<engine::SpriteRenderer>("pressed_sprite");
  r1.SetSharedMaterial(shared);
  r2.SetSharedMaterial(shared);
  auto& s1 = o1.AddComponent<PressedCubeSpriteScript>();
  o2.AddComponent<PressedCubeSpriteScript>();
  s1.ChangeColor(0, Color(1, 0, 0, 1), false);
  Frames(15);
  EXPECT_EQ(Colour(s1), Color(1, 0, 0, 1));
  EXPECT_EQ(r2.sharedMaterial()->color(), shared->color());
  EXPECT_NE(r1.sharedMaterial(), r2.sharedMaterial());
}

TEST_F(SpriteTest, FadesMoveOnlyTheOpacityAndStoppingThemLeavesTheColourTween) {
  PressedCubeSpriteScript& s = MakeButton();
  Color target(1, 0, 0, 1);
  InFrame([&] {
    s.ChangeColor(0, target, false);
    s.FadeIn();
  });
  Frames(5);
  // FadeOut stops the opacity tween only: the colour goes on to its end.
  s.FadeOut();
  float before = Alpha(s);
  Frames(1);
  EXPECT_LT(Alpha(s), before);
  Frames(5);  // 0.2 s: the colour is there, and its completion starts FadeIn
  EXPECT_EQ(Colour(s), target);
  Frames(12);
  EXPECT_EQ(Alpha(s), 1);
}

TEST_F(SpriteTest, BlinkZeroReplacesItsShortFadeOnTheNextFrameAndPunchesAtOnce) {
  PressedCubeSpriteScript& s = MakeButton();
  InFrame([&] { s.Blink(0); });
  // The 0.1 s fade and the punch take their first step in the frame of the call.
  float first = engine::EaseValue(engine::Ease::OutQuad, kDt / 0.1f);
  EXPECT_NEAR(Alpha(s), first, 1e-5f);
  EXPECT_NEAR(s.transform().localScale().x, 1 + 0.6f * (kDt / 0.1f), 1e-5f);
  // Next frame: FadeIn's 0.2 s fade from where the short one stood.
  Frames(1);
  EXPECT_NEAR(Alpha(s), first + (1 - first) * engine::EaseValue(engine::Ease::OutQuad, kDt / 0.2f), 1e-5f);
  // The short fade would be at 1 after 0.1 s; the one that replaced it is not.
  Frames(4);
  EXPECT_LT(Alpha(s), 1);
  Frames(7);
  EXPECT_EQ(Alpha(s), 1);
  EXPECT_EQ(s.transform().localScale(), Vector3::One());
}

TEST_F(SpriteTest, BlinkPunchesExceptOnTheLastLevel) {
  engine::GameObject& manager = e.activeScene().CreateObject("SolutionManager");
  auto& solution = manager.AddComponent<SolutionManager>();
  PressedCubeSpriteScript& s = MakeButton();
  Frames(1);  // the manager's level start
  struct Case {
    bool last;
    bool punches;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.last ? "last level" : "other level");
    solution.isLastLevel = c.last;
    s.sprite->color.a = 0;
    InFrame([&] { s.Blink(0.5f); });
    float widest = 1;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      widest = std::max(widest, s.transform().localScale().x);
    }
    EXPECT_EQ(widest > 1.5f, c.punches) << widest;
    EXPECT_EQ(Alpha(s), 1);  // both fade in
  }
}

TEST_F(SpriteTest, WhileTheHighlightShowsFadesDoNothingAndABlinkStartsNoFade) {
  PressedCubeSpriteScript& s = MakeButton();
  s.currentArrowColor = Hex(ColorConfig::FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_NORMAL);
  InFrame([&] { s.AnimateArrow(); });
  EXPECT_TRUE(s.isSpriteChangeLocked);
  EXPECT_EQ(s.transform().localPosition().x, 0.11f);
  Frames(3);
  float rising = Alpha(s);
  s.FadeOut();  // ignored: the highlight's fade goes on
  Frames(1);
  EXPECT_GT(Alpha(s), rising);
  Frames(20);
  EXPECT_EQ(Alpha(s), 1);
  EXPECT_EQ(Colour(s), s.currentArrowColor);

  // A blink while locked punches, stops the opacity tweens at delay - 0.05 s and fades nothing.
  s.sprite->color.a = 0.3f;
  InFrame([&] { s.Blink(0.5f); });
  float widest = 1;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    widest = std::max(widest, s.transform().localScale().x);
  }
  EXPECT_GT(widest, 1.5f);
  EXPECT_EQ(Alpha(s), 0.3f);
}

TEST_F(SpriteTest, KillAnimationUnlocksAndFadesByThePressedState) {
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "pressed" : "released");
    PressedCubeSpriteScript& s = MakeButton();
    lastGuzik->pressed = pressed;
    s.currentColor = Hex(ColorConfig::PRESSED_SPRITE_BLUE);
    s.currentArrowColor = Hex(ColorConfig::FIRST_ARROW_PRESSED_SPRITE_HIGHLIGHT_LIGHT);
    InFrame([&] { s.AnimateArrow(); });
    Frames(20);
    InFrame([&] { s.KillAnimation(); });
    EXPECT_FALSE(s.isSpriteChangeLocked);
    EXPECT_EQ(s.transform().localPosition().x, 0.32f);
    Frames(12);
    EXPECT_EQ(Alpha(s), pressed ? 1.0f : 0.0f);
    EXPECT_EQ(Colour(s), s.currentColor);
  }
}

TEST_F(SpriteTest, ChangeColorEndsVisibleOnAReleasedButtonWithItsSounds) {
  e.trace().SetRecording(true);
  PressedCubeSpriteScript& s = MakeButton();
  s.UpdateWallColor();
  Frames(1);
  Color wall = s.currentColor;
  Color finish = Hex(ColorConfig::BLINK_OUT_GREEN);
  InFrame([&] { s.ChangeColor(0.3f, finish, true); });
  const uint64_t called = e.time().frameCount();
  Frames(18);  // 0.3 s: the colour tween begins, the sounds play
  int sounds = 0;
  for (const engine::TraceEvent& ev : e.trace().recorded()) {
    if (ev.type != "sound") continue;
    ++sounds;
    EXPECT_EQ(ev.frame, called + 18);
    const std::string group = std::get<std::string>(ev.Find("group")->value);
    double volume = std::get<double>(ev.Find("volume")->value);
    double pitch = std::get<double>(ev.Find("pitch")->value);
    if (group == AudioConfig::CLICK_BRUMEL_2) {
      EXPECT_NEAR(volume, 0.5, 1e-6);
      EXPECT_NEAR(pitch, 1 + 0.3 / 5, 1e-6);
    } else {
      EXPECT_EQ(group, AudioConfig::CLICK_LEVEL_FINISH);
      EXPECT_NEAR(volume, 0.3, 1e-6);
      EXPECT_NEAR(pitch, 2, 1e-6);
    }
  }
  EXPECT_EQ(sounds, 2);
  EXPECT_EQ(Alpha(s), 0);
  Frames(12);
  EXPECT_EQ(Colour(s), finish);
  Frames(12);
  EXPECT_EQ(Alpha(s), 1);
  EXPECT_EQ(s.currentColor, wall);
}

TEST_F(SpriteTest, WallColourFollowsTheFacing) {
  struct Case {
    const char* wall;
    Vector3 out;
    bool light;
  };
  for (Case c : {Case{"right", kRightWall, true}, Case{"left", kLeftWall, false}, Case{"bottom", kBottomWall, false}}) {
    SCOPED_TRACE(c.wall);
    PressedCubeSpriteScript& s = MakeButton(FacingOut(c.out));
    ASSERT_NEAR(Vector3::Distance(s.transform().forward(), c.out), 0, 1e-5f);
    s.UpdateWallColor();
    Frames(1);
    Color expected = c.light ? s.colorLightWall : s.colorNormalWall;
    EXPECT_EQ(Colour(s), expected);
    EXPECT_EQ(s.currentColor, expected);
    EXPECT_EQ(s.currentArrowColor, c.light ? s.colorArrowLight : s.colorArrowNormal);
    EXPECT_EQ(s.lastForwardPosition, s.transform().forward());
  }
}

TEST_F(SpriteTest, RotationUpdateRecoloursOnlyTheSpriteThatHadTheTestersFacing) {
  PressedCubeSpriteScript& onLeft = MakeButton(FacingOut(kLeftWall), "left");
  PressedCubeSpriteScript& onBottom = MakeButton(FacingOut(kBottomWall), "bottom");
  onLeft.UpdateWallColor();
  onBottom.UpdateWallColor();
  Frames(1);
  Color normal = onLeft.colorNormalWall;

  // The tester side that faced left before the turn faces the right wall after it.
  InFrame([&] {
    onLeft.UpdateWallColorOnRotation(kRightWall, kLeftWall + Vector3(0.01f, -0.02f, 0.01f));
    onBottom.UpdateWallColorOnRotation(kRightWall, kLeftWall);
  });
  EXPECT_EQ(onLeft.currentColor, onLeft.colorLightWall);
  EXPECT_EQ(onBottom.currentColor, normal);
  EXPECT_FALSE(e.tweens().IsTweening(onBottom.sprite->sharedMaterial().get()));
  Frames(8);  // 0.15 s after the call: about to begin
  EXPECT_TRUE(Near(Colour(onLeft), normal));
  Frames(1);
  EXPECT_FALSE(Near(Colour(onLeft), normal));
  Frames(5);  // 0.25 s: at the new wall's colour
  EXPECT_EQ(Colour(onLeft), onLeft.colorLightWall);
  EXPECT_EQ(Colour(onBottom), normal);
  // The facing is recorded only when the rotation has finished.
  EXPECT_EQ(onLeft.lastForwardPosition, onLeft.transform().forward());
}

TEST_F(SpriteTest, RotationUpdateWithoutArgumentsSwapsWallsOnlyWhenTheFacingChanged) {
  PressedCubeSpriteScript& s = MakeButton(FacingOut(kRightWall));
  s.UpdateWallColor();
  Frames(1);
  s.UpdateWallColorOnRotation();  // same facing: nothing
  EXPECT_FALSE(e.tweens().IsTweening(s.sprite->sharedMaterial().get()));
  // Turned off the right wall: the normal colours.
  s.transform().parent()->SetLocalRotation(FacingOut(kBottomWall));
  s.UpdateWallColorOnRotation();
  EXPECT_EQ(s.currentColor, s.colorNormalWall);
  Frames(15);
  EXPECT_EQ(Colour(s), s.colorNormalWall);
  // The swap does not record the facing; once the turn has finished and it is recorded, the next
  // swap (off a normal wall) goes to the light colours.
  s.UpdateLastForwardPosition();
  s.transform().parent()->SetLocalRotation(FacingOut(kLeftWall));
  s.UpdateWallColorOnRotation();
  EXPECT_EQ(s.currentColor, s.colorLightWall);
}

TEST_F(SpriteTest, LockedWallUpdatesRecordColoursWithoutTouchingTheSprite) {
  PressedCubeSpriteScript& s = MakeButton(FacingOut(kRightWall));
  s.currentArrowColor = Color(0, 1, 0, 1);
  InFrame([&] { s.AnimateArrow(); });
  Frames(10);
  s.UpdateWallColor();
  Frames(10);
  EXPECT_EQ(Colour(s), Color(0, 1, 0, 1));
  EXPECT_EQ(s.currentColor, s.colorLightWall);
  InFrame([&] { s.KillAnimation(); });
  Frames(6);
  EXPECT_EQ(Colour(s), s.colorLightWall);
}

TEST_F(SpriteTest, AnimateArrowTwiceDoesNothingTheSecondTime) {
  PressedCubeSpriteScript& s = MakeButton();
  s.currentArrowColor = Color(0, 1, 1, 1);
  InFrame([&] { s.AnimateArrow(); });
  Frames(20);
  ASSERT_EQ(Alpha(s), 1);
  s.currentArrowColor = Color(1, 0, 1, 1);
  s.sprite->color.a = 0.5f;
  InFrame([&] { s.AnimateArrow(); });
  EXPECT_FALSE(e.tweens().IsTweening(s.sprite->sharedMaterial().get()));
  EXPECT_FALSE(e.tweens().IsTweening(s.sprite));
  EXPECT_FALSE(e.tweens().IsTweening(&s.transform()));
  Frames(20);
  EXPECT_EQ(Colour(s), Color(0, 1, 1, 1));
  EXPECT_EQ(Alpha(s), 0.5f);
  EXPECT_EQ(s.transform().localScale(), Vector3::One());
}

TEST_F(SpriteTest, ChangeToRedTakesEffectAtTheNextWallUpdate) {
  PressedCubeSpriteScript& s = MakeButton(FacingOut(kLeftWall));
  s.UpdateWallColor();
  Frames(1);
  Color before = Colour(s);
  s.ChangeToRed();
  Frames(2);
  EXPECT_EQ(Colour(s), before);
  s.UpdateWallColor();
  Frames(1);
  EXPECT_EQ(Colour(s), Hex(ColorConfig::PRESSED_SPRITE_LIGHT_RED));
}

TEST(SpriteTemplateTest, TheButtonTemplateCarriesASpriteFacingOutOfTheFace) {
  engine::Engine e;
  std::string error;
  ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), &error)) << error;
  engine::GameObject* button = e.resources().Instantiate("Prefabs/Guzik", nullptr, {0, 0, 0}, FacingOut(kRightWall));
  ASSERT_NE(button, nullptr);
  auto* sprite = button->GetComponentInChildren<PressedCubeSpriteScript>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(button->GetComponent<Guzik>()->pressedSprite, sprite);
  EXPECT_NEAR(Vector3::Distance(sprite->transform().forward(), button->transform().right()), 0, 1e-5f);
  EXPECT_EQ(sprite->transform().localPosition(), Vector3(0.32f, 0, 0));
  ASSERT_NE(sprite->sprite, nullptr);
  EXPECT_EQ(sprite->sprite->sprite, "pressed_sprite");
  EXPECT_EQ(sprite->sprite->color.a, 0);
  EXPECT_TRUE(sprite->sprite->hasPrivateMaterial());
  sprite->UpdateWallColor();
  e.Frame(kDt);
  EXPECT_EQ(sprite->sprite->sharedMaterial()->color(), sprite->colorLightWall);
}

}  // namespace

// The sprite's effects in the trace, each line named by the button's path.
class SpriteTraceTest : public SpriteTest {
 protected:
  // "type path detail" for every sprite line since the last call; other lines are skipped.
  std::vector<std::string> TakeEffects() {
    std::vector<std::string> out;
    auto text = [](const engine::TraceValue* v) { return v ? v->ToJson() : std::string("-"); };
    for (const engine::TraceEvent& ev : e.trace().recorded()) {
      std::string line = ev.type + " " + std::get<std::string>(ev.Find("path")->value);
      if (ev.type == "blink")
        line += " delay " + text(ev.Find("delay"));
      else if (ev.type == "fade")
        line += " " + std::get<std::string>(ev.Find("to")->value);
      else if (ev.type == "sprite_color")
        line += " " + text(ev.Find("color")) + " delay " + text(ev.Find("delay")) + " over " + text(ev.Find("seconds"));
      else
        continue;
      out.push_back(line);
    }
    e.trace().ClearRecorded();
    return out;
  }
};

TEST_F(SpriteTraceTest, BlinksFadesAndColourChangesAreTracedWhenTheyStart) {
  engine::GameObject& par = e.activeScene().CreateObject("Par");
  PressedCubeSpriteScript& s = MakeButton(FacingOut(kRightWall));
  lastGuzik->transform().SetParent(&par.transform(), false);
  e.trace().SetRecording(true);
  struct Case {
    const char* call;
    std::function<void()> run;
    std::vector<std::string> lines;
  } cases[] = {
      {"FadeIn", [&] { s.FadeIn(); }, {"fade Par/Guzik in"}},
      {"FadeOut", [&] { s.FadeOut(); }, {"fade Par/Guzik out"}},
      {"UpdateWallColor", [&] { s.UpdateWallColor(); }, {"sprite_color Par/Guzik \"2D7DC1FF\" delay 0 over 0"}},
      // The level finish: the colour, then the blink; the colour's end and the blink's own
      // routine fade in later, each traced when it starts.
      {"the level finish's ChangeColor and Blink",
       [&] {
         s.ChangeColor(0.3f, Color(1, 0, 0, 1), false);
         s.Blink(0.3f);
       },
       {"sprite_color Par/Guzik \"FF0000FF\" delay 0.3 over 0.2", "blink Par/Guzik delay 0.3"}},
      {"the blink's fade", [&] { Frames(16); }, {"fade Par/Guzik in"}},
      {"the colour's end", [&] { Frames(16); }, {"fade Par/Guzik in"}},
      // While the arrow highlight shows, fades do nothing and write nothing.
      {"AnimateArrow then FadeOut",
       [&] {
         s.AnimateArrow();
         s.FadeOut();
       },
       {"sprite_color Par/Guzik \"00FFF4FF\" delay 0 over 0.1"}},
      {"a rotation onto a normal wall", [&] { s.UpdateWallColorOnRotation(kLeftWall, kRightWall); }, {}},
      {"KillAnimation on a released button",
       [&] { s.KillAnimation(); },
       {"sprite_color Par/Guzik \"BADFFFFF\" delay 0 over 0.1", "fade Par/Guzik out"}},
  };
  for (const Case& c : cases) {
    c.run();
    EXPECT_EQ(TakeEffects(), c.lines) << c.call;
  }
}

// The shortcuts the game uses: turns, rotations, punches, axis moves, render objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween_fixture.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::Quaternion;
using engine::Vector3;
using tweentest::TweenTest;

// The end rotation alone proves little, as 250 and -110 degrees are the same orientation. The loop
// therefore records how near the node comes to the 180-degree pose; a turn by the short way would
// stay at least 70 degrees from it.
TEST_F(TweenTest, TurnOf250DegreesGoesTheLongWayRound) {
  auto& t = Make().transform();
  t.SetLocalRotation(Quaternion::Euler(30, 0, 0));
  const Quaternion start = t.localRotation();
  tweens().Turn(t, {0, 0, 250}, 1).SetEase(Ease::Linear);
  float closestToHalfTurn = 360;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    // About the node's own z axis: start * Euler(0, 0, angle so far).
    closestToHalfTurn =
        std::min(closestToHalfTurn, Quaternion::Angle(t.localRotation(), start * Quaternion::Euler(0, 0, 180)));
    if (i == 29) {
      // Step 29 is the 30th frame, 0.5 s into a linear second, so half of 250 degrees is due.
      EXPECT_LT(Quaternion::Angle(t.localRotation(), start * Quaternion::Euler(0, 0, 125)), 0.01f);
    }
  }
  // Each frame turns 250/60, about 4.17 degrees, so samples can straddle 180 by up to 2.08
  // degrees; the limit leaves room for that.
  EXPECT_LT(closestToHalfTurn, 2.5f) << "passes 180 degrees on its way";
  EXPECT_TRUE(tweentest::SameRotation(t.localRotation(), start * Quaternion::Euler(0, 0, 250)));
}

TEST_F(TweenTest, RotateToOvershootsAlongTheArcAndEndsExactly) {
  auto& t = Make().transform();
  const Quaternion target = Quaternion::Euler(0, 90, 0);
  tweens().RotateLocal(t, target, 1).SetEase(Ease::OutBack);
  float most = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    most = std::max(most, Quaternion::Angle(Quaternion::Identity(), t.localRotation()));
    // Always about y: the arc from the start to the target.
    Vector3 right = t.localRotation() * Vector3::Right();
    // Turning about y keeps the rotated x axis level; a path off the arc would tip it up or down.
    EXPECT_NEAR(right.y, 0, 1e-5f);
  }
  EXPECT_GT(most, 95.0f) << "an overshooting ease carries it past the target";
  // Compared exactly: after the overshoot the tween must land on the target itself, not on a
  // rounded neighbour.
  EXPECT_EQ(t.localRotation(), target);
}

TEST_F(TweenTest, RotateToTakesTheShortWayToANegatedQuaternion) {
  auto& t = Make().transform();
  Quaternion q = Quaternion::Euler(0, 90, 0);
  // Negating all four components leaves the rotation unchanged but makes the dot product with the
  // identity start negative (w is about -0.707). Interpolating without allowing for the sign would
  // go 270 degrees round.
  tweens().RotateLocal(t, Quaternion(-q.x, -q.y, -q.z, -q.w), 1).SetEase(Ease::Linear);
  float most = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    most = std::max(most, Quaternion::Angle(Quaternion::Identity(), t.localRotation()));
  }
  // The long way would pass through 180 degrees, while the short one never exceeds the 90 of the
  // target.
  EXPECT_LT(most, 90.01f);
  EXPECT_TRUE(tweentest::SameRotation(t.localRotation(), q));
}

TEST_F(TweenTest, PunchWithoutVibratoIsOutAndBackAndEndsExactlyAtTheStart) {
  auto& t = Make().transform();
  const Vector3 start{0.3f, 0.7f, 1.1f};
  t.SetLocalScale(start);
  // The ease is ignored: the path stays linear.
  tweens().PunchScale(t, {0.6f, 0.6f, 0.6f}, 0.2f, 0, 0).SetEase(Ease::InOutBack);
  struct Sample {
    int frames;
    float offset;
  };
  // The 0.2 s are 12 frames: six out and six back at 0.1 per frame, giving offsets of 0.3, 0.6 and
  // 0.3 after frames 3, 6 and 9.
  for (Sample s : {Sample{3, 0.3f}, Sample{3, 0.6f}, Sample{3, 0.3f}}) {
    Frames(s.frames);
    EXPECT_NEAR(t.localScale().x, start.x + s.offset, 1e-4f) << "frame " << frame();
    EXPECT_NEAR(t.localScale().z, start.z + s.offset, 1e-4f) << "frame " << frame();
  }
  Frames(3);
  // Adding and removing an offset in floats can leave a residue, so exact equality requires the
  // start value itself at the end.
  EXPECT_EQ(t.localScale(), start);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, PunchWithVibratoSwingsBackPastTheStart) {
  auto& t = Make().transform();
  tweens().PunchScale(t, {1, 0, 0}, 1, 10, 1);
  float least = 1, most = 1;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    least = std::min(least, t.localScale().x);
    most = std::max(most, t.localScale().x);
  }
  EXPECT_GT(most, 1.8f);
  // The scale starts at 1, so a value below 0.4 means a swing of more than 0.6 to the other side,
  // which a plain out-and-back path never makes.
  EXPECT_LT(least, 0.4f);
  EXPECT_EQ(t.localScale(), Vector3::One());
}

TEST_F(TweenTest, AxisMovesLeaveTheOtherAxesFree) {
  auto& parent = Make("parent").transform();
  auto& t = e.activeScene().CreateObject("child", &parent).transform();
  parent.SetPosition({0, 10, 0});
  // The parent stands at y 10, so reaching world 12 means local y 2. Writing 12 into the local
  // value would end at world 22.
  tweens().MoveY(t, 12, 1).SetEase(Ease::Linear);  // world y
  tweens().MoveLocalX(t, 3, 1).SetEase(Ease::Linear);
  tweens().ScaleLocalZ(t, 4, 1).SetEase(Ease::Linear);
  Frames(30);
  // Only z changes here, halfway through. A tween that wrote back the whole position from its
  // start would reset z to 0.
  t.SetLocalPosition({t.localPosition().x, t.localPosition().y, 7});  // someone else moves z
  Frames(30);
  EXPECT_EQ(t.position().y, 12.0f);
  EXPECT_EQ(t.localPosition().x, 3.0f);
  EXPECT_EQ(t.localPosition().z, 7.0f);
  EXPECT_EQ(t.localScale(), Vector3(1, 1, 4));
}

TEST_F(TweenTest, OpacityAndMaterialColourAreSeparateTargets) {
  auto& o = Make("sprite");
  auto& sprite = o.AddComponent<engine::SpriteRenderer>("button_base");
  sprite.color.a = 0;
  auto& library = e.service<engine::MaterialLibrary>();
  library.Register("colorro", engine::Material("colorro"));
  sprite.SetSharedMaterial(library.Load("colorro"));
  bool fadeDone = false;
  tweens().Fade(sprite, 1, 0.2f).OnComplete([&] { fadeDone = true; });
  // This tween is bound to the material and not to the sprite, which is why KillTarget below finds
  // just one tween and the colour still arrives.
  tweens().MaterialColor(sprite.material(), "_Color", Color(1, 0, 0, 1), 0.2f);
  Frames(6);
  EXPECT_EQ(tweens().KillTarget(&sprite), 1) << "stopping the opacity tweens";
  Frames(6);
  EXPECT_FALSE(fadeDone);
  EXPECT_LT(sprite.color.a, 1.0f);
  EXPECT_EQ(sprite.material()->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(library.Load("colorro")->color(), Color::White()) << "a private copy was tweened";
}

TEST_F(TweenTest, MaterialTweenStopsWhenItsMaterialGoes) {
  auto& o = Make("line");
  auto& mesh = o.AddComponent<engine::MeshRenderer>("trr");
  bool called = false;
  tweens().MaterialColor(mesh.material(), "_RimColor", Color(0, 1, 0, 1), 1).OnComplete([&] { called = true; });
  // A null material yields an inactive handle, so callers need no check of their own before
  // tweening.
  EXPECT_FALSE(tweens().MaterialColor(nullptr, "_Color", Color::Black(), 1).IsActive());
  Frames(10);
  e.Destroy(o);  // its private material goes with it
  // Together with the first 10 frames this runs past the tween's 60, so a surviving tween would
  // have called back by now.
  Frames(60);
  EXPECT_FALSE(called);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, SharedMaterialTweenShowsOnEveryRenderer) {
  auto& library = e.service<engine::MaterialLibrary>();
  engine::Material flash("colorro_flash");
  flash.SetColor("_FrontColor", Color(0, 0, 0, 1));
  library.Register("colorro_flash", flash);
  auto& a = Make("a").AddComponent<engine::MeshRenderer>("boxRound 1");
  auto& b = Make("b").AddComponent<engine::MeshRenderer>("boxRound 1");
  a.SetSharedMaterial(library.Load("colorro_flash"));
  b.SetSharedMaterial(library.Load("colorro_flash"));
  auto seq = tweens().Sequence();
  seq.Append(tweens().MaterialColor(a.sharedMaterial(), "_FrontColor", Color(1, 1, 1, 1), 0.07f));
  seq.Append(tweens().MaterialColor(a.sharedMaterial(), "_FrontColor", Color(0, 0, 0, 1), 0.12f));
  // Four frames are 0.0667 s, about 95% of the first item. The default OutQuad gives 1 - 0.048 *
  // 0.048, about 0.998; a linear ease would reach only 0.95.
  Frames(4);  // nearly through the first 0.07 s
  EXPECT_GT(b.sharedMaterial()->GetColor("_FrontColor").r, 0.99f);
  // Twelve frames are 0.2 s, past the 0.19 s of both items, so the end colour must be exact.
  Frames(8);
  EXPECT_EQ(b.sharedMaterial()->GetColor("_FrontColor"), Color(0, 0, 0, 1));
}

TEST_F(TweenTest, CameraBackgroundFlashKillsTheCamerasTweensFirst) {
  auto& cam = Make("cam").AddComponent<engine::Camera>();
  cam.backgroundColor = Color(0.2f, 0.2f, 0.2f, 1);
  bool firstDone = false;
  tweens().BackgroundColor(cam, Color(0.8f, 0.8f, 0.8f, 0), 0.1f).OnComplete([&] { firstDone = true; });
  Frames(3);
  // Both flashes write the same field, so the old one has to go before the new one starts.
  tweens().KillTarget(&cam);
  tweens().BackgroundColor(cam, Color(0.94f, 0.7f, 0.7f, 1), 0.2f);
  // The first flash would have ended on frame 6, well within these frames, so its silent callback
  // shows that the kill held.
  Frames(12);
  EXPECT_FALSE(firstDone);
  EXPECT_EQ(cam.backgroundColor, Color(0.94f, 0.7f, 0.7f, 1));
}

TEST_F(TweenTest, PlainValueWithTargetAndLink) {
  auto& image = Make("image");
  float alpha = 1;
  int token = 0;
  bool called = false;
  tweens()
      .To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f)
      .SetTarget(&token)
      .SetLink(image)
      .OnComplete([&] { called = true; });
  // The token's address serves only as a key for finding the tween; the link to the image is what
  // ends it.
  EXPECT_TRUE(tweens().IsTweening(&token));
  Frames(10);
  e.Destroy(image);
  // Taken straight after the destruction, so any later write through the setter would show as a
  // difference.
  float held = alpha;
  Frames(30);
  EXPECT_FALSE(called);
  EXPECT_EQ(alpha, held);
  EXPECT_FALSE(tweens().IsTweening(&token));
}

}  // namespace

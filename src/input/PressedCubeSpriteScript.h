// The pressed-state sprite of a button: fades, blinks, finish colours and wall colours.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}
class Guzik;
class LastTouchedArrow;

class PressedCubeSpriteScript : public engine::Component {
 public:
  engine::SpriteRenderer* sprite = nullptr;
  engine::Color colorNormalWall;
  engine::Color colorLightWall;
  engine::Color currentArrowColor{0, 0, 0, 0};
  engine::Color colorArrowLight;
  engine::Color colorArrowNormal;
  float rightWallX = 0.7f, rightWallY = 0.5f, rightWallZ = -0.5f;
  LastTouchedArrow* lastTouchedArrow = nullptr;
  engine::Vector3 lastForwardPosition;
  bool isSpriteChangeLocked = false;
  engine::Color currentColor{0, 0, 0, 0};
  Guzik* guzik = nullptr;

  // Places the sprite, finds its button and renderer, hides it and gives it its own material.
  void Awake() override;

  // Opacity to 1 (FadeIn) or 0 (FadeOut) over 0.2 s; nothing while the arrow highlight is shown.
  void FadeIn();
  void FadeOut();
  // The completion blink, `delay` seconds from now: a short fade in and a punch of the scale.
  void Blink(float delay);
  // Tweens the colour to `color` after `delay` s, then fades in; currentColor stays.
  void ChangeColor(float delay, engine::Color color, bool withSound);
  // Shows the arrow highlight and locks the sprite; KillAnimation removes it and unlocks.
  void AnimateArrow();
  void KillAnimation();
  // Takes the colour of the wall the sprite faces now, at once, and records the facing.
  void UpdateWallColor();
  // A rotator turn: a sprite that faced lastForwardFromTester takes the colour of the wall
  // newForwardFromTester lies on, 0.15 s from now over 0.1 s. The facing is not recorded.
  void UpdateWallColorOnRotation(engine::Vector3 newForwardFromTester, engine::Vector3 lastForwardFromTester);
  void UpdateLastForwardPosition();
  // Swaps to the other wall's colours when the sprite no longer faces its recorded direction.
  void UpdateWallColorOnRotation();
  // Red pressed colours from the next wall-colour update on.
  void ChangeToRed();

 private:
  // Opacity is the renderer's tint alpha; colour is the main colour of the sprite's own material.
  void StopOpacity();
  engine::Tween FadeTo(float alpha, float seconds);
  engine::Tween ColorTo(engine::Color color, float seconds, float delay = 0);
  // A trace line about this sprite's effect, named by its button's path.
  void TraceEffect(const char* type, std::vector<std::pair<std::string, engine::TraceValue>> fields);
  bool IsOnRightWall(engine::Vector3 direction) const;
  void ToLightWall(float delay);
  void ToNormalWall(float delay);
};

// The pressed-state sprite of a button: fades, blinks, finish colours and wall colours.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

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

  void Awake() override;

  void FadeIn();
  void FadeOut();
  void Blink(float delay);
  void ChangeColor(float delay, engine::Color color, bool withSound);
  void AnimateArrow();
  void KillAnimation();
  void UpdateWallColor();
  void UpdateWallColorOnRotation(engine::Vector3 newForwardFromTester, engine::Vector3 lastForwardFromTester);
  void UpdateLastForwardPosition();
  void UpdateWallColorOnRotation();
  void ChangeToRed();
};

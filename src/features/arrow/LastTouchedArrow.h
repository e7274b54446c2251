// The marker of the arrow that ends the run: it puts the highlight on the button's pressed sprite.
// Its own sprite follows the wall colour but stays transparent.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class SpriteRenderer;
}
class PressedCubeSpriteScript;

class LastTouchedArrow : public engine::Component {
 public:
  engine::SpriteRenderer* sprite = nullptr;
  engine::Color colorLightWall;
  engine::Color colorNormalWall;
  // The pressed sprite of the button, the marker's grandparent.
  PressedCubeSpriteScript* pressedSprite = nullptr;

  // Finds the pressed sprite, sets the colours and makes its own sprite transparent.
  void Awake() override;

  // Shows (FadeIn) or removes (FadeOut) the highlight on the pressed sprite.
  void FadeIn();
  void FadeOut();
  // The marker sprite's colour to the wall's, over 0.1 s after `delay` seconds.
  void SetColorToLightWall(float delay);
  void SetColorToNormalWall(float delay);

 private:
  void ColorTo(engine::Color color, float delay);
};

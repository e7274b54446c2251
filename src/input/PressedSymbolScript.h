// The symbol on a button follows the button's pressed-state sprite: as the sprite fades in over
// the face, the symbol turns light (and may shrink), so a pressed button reads at a glance even
// where the symbol covers most of the sprite.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class SpriteRenderer;
}
class PressedCubeSpriteScript;

class PressedSymbolScript : public engine::Component {
 public:
  // Level data: the symbol's colour and its scale factor while the sprite shows fully. A scale
  // left unset (below 0) is 1 for a symbol that turns light, and kOwnColoursScale for one whose
  // material is the pressed colour already (a jigsaw half in its own colours cannot turn light,
  // so it shrinks and the plate shows round it).
  engine::Color pressedColor = engine::Color::White();
  float pressedScale = -1.0f;
  static constexpr float kOwnColoursScale = 0.78f;

  // Finds the sprite of its button (set when the button was created) and records the rest look.
  void Start() override;
  // Blends colour and scale by the sprite's opacity; nothing when the opacity has not changed.
  void Update() override;

  // The blend at opacity `amount` (0 rest, 1 pressed), for the per-frame step and its tests.
  void Apply(float amount);

 private:
  engine::Handle<PressedCubeSpriteScript> pressedSprite_;
  engine::SpriteRenderer* renderer_ = nullptr;
  engine::Color restColor_ = engine::Color::White();
  engine::Vector3 restScale_{1, 1, 1};
  float scale_ = 1.0f;
  float applied_ = 0.0f;
};

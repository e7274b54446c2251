// The glow sprite along a line half: hidden while the network is open, shown while it is closed.
#pragma once

#include "platform/scene/Component.h"

namespace engine {
class SpriteRenderer;
}

class LineHalfGlowScript : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2f;

  engine::SpriteRenderer* spriteRenderer = nullptr;

  void Awake() override;
  // Starts hidden, in the glow colour.
  void Start() override;
  void FadeIn();
  void FadeOut();
};

// The sprite at a terminator's end; it starts hidden and nothing shows it.
#pragma once

#include "platform/scene/Component.h"

namespace engine {
class SpriteRenderer;
}

class LineTerminator : public engine::Component {
 public:
  engine::SpriteRenderer* spriteRenderer = nullptr;

  void Awake() override;
  void Start() override;
};

// Draws a sprite (by name, "button_base") tinted by a colour whose alpha is the opacity.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::string spriteName) : sprite(std::move(spriteName)) {}

  std::string sprite;
  // Multiplies the sprite and its material's main colour; a is the opacity.
  Color color = Color::White();
  // Among transparent things at the same distance, higher orders draw later (on top).
  int sortingOrder = 0;
};

}  // namespace engine

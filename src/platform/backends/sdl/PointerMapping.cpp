/*
 * Converts pointer positions between window coordinates and the drawable, scaling each axis
 * separately and flipping y against the drawable's height.
 */
#include "platform/backends/sdl/PointerMapping.h"

namespace engine {

Vector2 WindowToDrawablePixel(Vector2 p, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // The window sizes are divisors below, so zero must leave here.
  if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return {0, 0};
  const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
  const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
  // Scaling comes before the flip because the height is in drawable pixels: with an 800x600 window
  // and 1600x1200 drawable, (100, 50) gives (200, 1100).
  return {p.x * sx, static_cast<float>(drawableHeight) - p.y * sy};
}

Vector2 TouchToDrawablePixel(Vector2 f, int drawableWidth, int drawableHeight) {
  return {f.x * static_cast<float>(drawableWidth), (1.0f - f.y) * static_cast<float>(drawableHeight)};
}

Vector2 DrawablePixelToWindow(Vector2 p, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return {0, 0};
  const float sx = static_cast<float>(windowWidth) / static_cast<float>(drawableWidth);
  const float sy = static_cast<float>(windowHeight) / static_cast<float>(drawableHeight);
  // Flips while y is still in drawable pixels, then scales: (200, 1100) returns to (100, 50).
  return {p.x * sx, (static_cast<float>(drawableHeight) - p.y) * sy};
}

}  // namespace engine

// The sprites of connection-line pieces: the half's stroke, its glow and the terminator's ring.
#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {

constexpr Color kInk{1, 1, 1, 1};

}  // namespace

Image PaintLineHalf(int size) {
  ArtCanvas c(size);
  // Runs off both ends of the picture, so halves laid end to end read as one stroke.
  c.Fill([](Vector2 p) { return SdBox(p, {0, 0}, {0.16f, 1.2f}, 0.0f); }, kInk);
  return c.ToImage();
}

Image PaintLineGlow(int size) {
  ArtCanvas c(size);
  c.Glow([](Vector2 p) { return SdBox(p, {0, 0}, {0.12f, 1.2f}, 0.0f); }, 0.8f, kInk);
  return c.ToImage();
}

Image PaintLineTerminator(int size) {
  ArtCanvas c(size);
  c.Fill([](Vector2 p) { return SdArc(p, {0, 0}, 0.78f, 0.1f, 0.0f, 360.0f); }, kInk);
  return c.ToImage();
}

}  // namespace art

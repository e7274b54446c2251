// The rotator's symbol: a round arrow going the way the part turns.
#include <cmath>
#include <vector>

#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {

constexpr Color kInk{1, 1, 1, 1};
constexpr float kRadius = 0.56f;
constexpr float kHalfWidth = 0.09f;

Vector2 OnCircle(float degrees, float radius) {
  float a = degrees * engine::kDeg2Rad;
  return {radius * std::cos(a), radius * std::sin(a)};
}

// An arc travelled clockwise from `fromDeg` down to `toDeg`, with its head at `toDeg`.
void ClockwiseArrow(ArtCanvas& c, float fromDeg, float toDeg) {
  // The stroke stops short of the head so its round end stays hidden under it.
  c.Fill([=](Vector2 p) { return SdArc(p, {0, 0}, kRadius, kHalfWidth, toDeg + 12, fromDeg); }, kInk);
  float a = toDeg * engine::kDeg2Rad;
  Vector2 along{std::sin(a), -std::cos(a)};  // clockwise tangent
  Vector2 out = OnCircle(toDeg, 1.0f);
  Vector2 base = OnCircle(toDeg + 6, kRadius);
  std::vector<Vector2> head = {base + out * 0.24f, base + along * 0.30f, base - out * 0.24f};
  c.Fill([head](Vector2 p) { return SdPolygon(p, head) - 0.02f; }, kInk);
}

}  // namespace

Image PaintRotatorSymbol(int size, bool halfTurn) {
  ArtCanvas c(size);
  if (halfTurn) {
    ClockwiseArrow(c, 165, 25);
    ClockwiseArrow(c, 345, 205);
  } else {
    ClockwiseArrow(c, 100, -150);
  }
  // The axis it turns about.
  c.Fill([](Vector2 p) { return SdCircle(p, {0, 0}, 0.13f); }, kInk);
  return c.ToImage();
}

}  // namespace art

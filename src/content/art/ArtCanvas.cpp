/*
 * Draws shapes given as distance functions into a float picture and turns it into bytes at the
 * end. Evaluate samples a shape into a mask of one coverage value per pixel; Fill, Cut and Glow
 * get their masks from it, and paint goes through FillMask to Over, which blends a single pixel.
 * Each call works on what the earlier ones left, so a Cut does not affect later paint.
 */
#include "content/art/ArtCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace art {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

}  // namespace

ArtCanvas::ArtCanvas(int size) : size_(size), rgba_(static_cast<std::size_t>(size) * size * 4, 0.0f) {
  assert(size > 0 && "a canvas needs at least one pixel");
}

// Half a pixel is added to reach the pixel's centre: on a canvas of size 4, pixel (0, 0) lies at
// (-0.75, 0.75).
Vector2 ArtCanvas::ToUnits(int x, int y) const {
  float s = static_cast<float>(size_);
  return {(static_cast<float>(x) + 0.5f) / s * 2.0f - 1.0f, 1.0f - (static_cast<float>(y) + 0.5f) / s * 2.0f};
}

// Colour is stored unmultiplied, so the blend is divided by the new alpha. Half-opaque paint over
// half-opaque paint gives outA = 0.5 + 0.25 = 0.75, and the new colour counts for 0.5 / 0.75, two
// thirds. The early return also keeps outA above zero.
void ArtCanvas::Over(std::size_t pixel, float coverage, Color color) {
  float a = Clamp01(coverage * color.a);
  if (a <= 0.0f) return;
  float* d = &rgba_[pixel * 4];
  float outA = a + d[3] * (1.0f - a);
  float keep = d[3] * (1.0f - a);
  d[0] = (color.r * a + d[0] * keep) / outA;
  d[1] = (color.g * a + d[1] * keep) / outA;
  d[2] = (color.b * a + d[2] * keep) / outA;
  d[3] = outA;
}

std::vector<float> ArtCanvas::Coverage(const Sdf& shape) const {
  const float px = PixelUnits();
  // A linear ramp one pixel wide across the edge: exact area for straight edges.
  return Evaluate(shape, 0.5f * px, 0.5f * px, [px](float d) { return Clamp01(0.5f - d / px); });
}

// The coverage callback must itself give 1 deeper than solidBelow and 0 beyond clearAbove, or tile
// borders would show in the mask.
std::vector<float> ArtCanvas::Evaluate(const Sdf& shape, float solidBelow, float clearAbove,
                                       const std::function<float(float)>& coverage) const {
  std::vector<float> mask(static_cast<std::size_t>(size_) * size_, 0.0f);
  const float px = PixelUnits();
  // Tiles far from the edge are all inside or all outside: the distance at the tile's middle,
  // less the tile's half diagonal (with room for the approximate shapes), decides for all of it.
  const float reach = 0.5f * std::sqrt(2.0f) * static_cast<float>(kTile) * px * 1.5f + px;
  for (int ty = 0; ty < size_; ty += kTile) {
    for (int tx = 0; tx < size_; tx += kTile) {
      const int x1 = std::min(tx + kTile, size_), y1 = std::min(ty + kTile, size_);
      Vector2 a = ToUnits(tx, ty), b = ToUnits(x1 - 1, y1 - 1);
      float d = shape({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
      // reach is about 9.5 pixels, so Fill skips a tile whose middle lies more than about 10
      // pixels outside; its entries keep the 0 they began with.
      if (d - reach > clearAbove) continue;
      const bool solid = d + reach < -solidBelow;
      for (int y = ty; y < y1; ++y) {
        for (int x = tx; x < x1; ++x) {
          mask[static_cast<std::size_t>(y) * size_ + x] = solid ? 1.0f : coverage(shape(ToUnits(x, y)));
        }
      }
    }
  }
  return mask;
}

void ArtCanvas::Fill(const Sdf& shape, Color color) { FillMask(Coverage(shape), color); }

void ArtCanvas::FillMask(const std::vector<float>& mask, Color color) {
  assert(mask.size() == static_cast<std::size_t>(size_) * size_ && "mask of another size");
  for (std::size_t i = 0; i < mask.size(); ++i) Over(i, mask[i], color);
}

void ArtCanvas::Cut(const Sdf& shape) {
  std::vector<float> mask = Coverage(shape);
  for (std::size_t i = 0; i < mask.size(); ++i) rgba_[i * 4 + 3] *= 1.0f - mask[i];
}

void ArtCanvas::Glow(const Sdf& shape, float softness, Color color) {
  assert(softness > 0.0f && "a glow needs a soft edge");
  FillMask(Evaluate(shape, 0.0f, softness,
                    [softness](float d) {
                      float t = Clamp01(d / softness);
                      // Halfway out, t = 0.5 gives smooth = 0.5, and squaring makes it 0.25, so
                      // the glow falls off faster near the shape.
                      float smooth = 1.0f - t * t * (3.0f - 2.0f * t);
                      return smooth * smooth;
                    }),
           color);
}

Image ArtCanvas::ToImage() const {
  Image image(size_, size_);
  for (std::size_t i = 0; i < rgba_.size(); ++i) image.rgba[i] = ToByte(rgba_[i]);
  // Fully transparent pixels get the colour of the picture's ink, so filtering at edges does not
  // darken them towards black.
  Color ink{1, 1, 1, 1};
  float best = 0.0f;
  for (std::size_t i = 0; i + 3 < rgba_.size(); i += 4) {
    if (rgba_[i + 3] > best) {
      best = rgba_[i + 3];
      ink = {rgba_[i], rgba_[i + 1], rgba_[i + 2], 1};
    }
  }
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    // Tests the rounded byte, so a pixel with alpha 0.001 is recoloured too. On an empty canvas
    // ink is still white.
    if (image.rgba[i + 3] != 0) continue;
    image.rgba[i] = ToByte(ink.r);
    image.rgba[i + 1] = ToByte(ink.g);
    image.rgba[i + 2] = ToByte(ink.b);
  }
  return image;
}

float SdCircle(Vector2 p, Vector2 centre, float radius) { return (p - centre).Length() - radius; }

float SdBox(Vector2 p, Vector2 centre, Vector2 half, float radius) {
  // q is measured against the box shrunk by radius; taking radius off the result grows it back
  // with round corners.
  Vector2 q{std::fabs(p.x - centre.x) - half.x + radius, std::fabs(p.y - centre.y) - half.y + radius};
  Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdSegment(Vector2 p, Vector2 a, Vector2 b, float radius) {
  Vector2 pa = p - a, ba = b - a;
  float len2 = Dot(ba, ba);
  // When both ends coincide the stroke has no direction, and h = 0 makes it a circle around a.
  float h = len2 > 0.0f ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
  return (pa - ba * h).Length() - radius;
}

// d holds the smallest squared distance to an edge, so one root at the end is enough. s flips at
// each edge that a horizontal ray from p crosses, and an odd count leaves it negative, meaning
// inside. Neighbouring points must differ, because each edge is divided by its squared length.
float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
  assert(v.size() >= 3 && "a polygon needs three points");
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vector2 e = v[j] - v[i];
    Vector2 w = p - v[i];
    Vector2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    // Crossing count decides inside for either winding.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float SdArc(Vector2 p, Vector2 centre, float radius, float halfWidth, float fromDeg, float toDeg) {
  Vector2 q = p - centre;
  float span = toDeg - fromDeg;
  float ring = std::fabs(q.Length() - radius) - halfWidth;
  if (span >= 360.0f) return ring;
  float angle = std::atan2(q.y, q.x) * engine::kRad2Deg;
  // Adding 720 keeps the value from going negative for fromDeg up to 540. For an arc from 350 to
  // 370, a point at 5 degrees gives 375, so rel = 15, within the span of 20.
  float rel = std::fmod(angle - fromDeg + 720.0f, 360.0f);
  if (rel <= span) return ring;
  // Outside the angular span: distance to the nearer round end.
  auto end = [&](float deg) {
    float r = deg * engine::kDeg2Rad;
    return centre + Vector2{std::cos(r), std::sin(r)} * radius;
  };
  return std::min((p - end(fromDeg)).Length(), (p - end(toDeg)).Length()) - halfWidth;
}

float SdEllipse(Vector2 p, Vector2 centre, Vector2 radii, float angleDeg) {
  float r = -angleDeg * engine::kDeg2Rad;
  Vector2 q = p - centre;
  Vector2 local{q.x * std::cos(r) - q.y * std::sin(r), q.x * std::sin(r) + q.y * std::cos(r)};
  Vector2 scaled{local.x / radii.x, local.y / radii.y};
  float k = scaled.Length();
  // The gradient vanishes at the centre, so the depth there is returned directly: the smaller
  // radius.
  if (k <= 0.0f) return -std::min(radii.x, radii.y);
  // First-order distance: the implicit value over its gradient's length.
  Vector2 grad{local.x / (radii.x * radii.x), local.y / (radii.y * radii.y)};
  return k * (k - 1.0f) / std::max(grad.Length(), 1e-6f);
}

// Where a and b differ by k or more the result is the smaller one; where they are equal it is k /
// 4 lower, which fills the joint. k must be above zero.
float SmoothUnion(float a, float b, float k) {
  float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return b + (a - b) * h - k * h * (1.0f - h);
}

}  // namespace art

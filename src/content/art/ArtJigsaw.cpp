// Jigsaw halves: one piece per type, split by a cut with a notch that only its own partner fills.
#include <array>
#include <cassert>

#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {

// The whole piece in piece coordinates: a rounded bar twice a sprite's drawing width, cut at x = 0.
constexpr float kPieceHalfWidth = 1.35f;
constexpr float kPieceHalfHeight = 0.62f;
constexpr float kPieceRadius = 0.22f;
// Each half is moved this far towards the middle of its own sprite, which keeps the outer end and
// the tip of a knob inside the picture.
constexpr float kHalfShift = 0.4375f;  // 7/16: a whole number of pixels at every sprite size
constexpr float kBorder = 0.05f;

// Sixteen calm colours that stay apart from each other and from white and black faces.
constexpr std::array<Color, kJigsawTypes> kPalette = {{
    {0.91f, 0.42f, 0.36f},  // coral
    {0.98f, 0.66f, 0.22f},  // orange
    {0.96f, 0.89f, 0.36f},  // saffron
    {0.56f, 0.70f, 0.40f},  // sage
    {0.10f, 0.52f, 0.48f},  // teal
    {0.36f, 0.69f, 0.92f},  // sky
    {0.32f, 0.42f, 0.86f},  // cornflower
    {0.66f, 0.52f, 0.90f},  // lavender
    {0.82f, 0.40f, 0.72f},  // orchid
    {0.74f, 0.20f, 0.36f},  // raspberry
    {0.78f, 0.60f, 0.40f},  // caramel
    {0.30f, 0.80f, 0.34f},  // leaf
    {0.60f, 0.90f, 0.92f},  // ice
    {0.24f, 0.26f, 0.52f},  // indigo
    {1.00f, 0.66f, 0.70f},  // blush
    {0.50f, 0.56f, 0.64f},  // slate
}};

// A knob that sticks out to +x from the cut, centred at height y0. Four kinds.
float Knob(int kind, Vector2 p, float y0) {
  switch (kind) {
    case 0: {  // round knob on a neck
      float head = SdCircle(p, {0.28f, y0}, 0.21f);
      float neck = SdBox(p, {0.04f, y0}, {0.12f, 0.14f}, 0.0f);
      return SmoothUnion(head, neck, 0.06f);
    }
    case 1:  // square tab
      return SdBox(p, {0.15f, y0}, {0.2f, 0.22f}, 0.06f);
    case 2: {  // wedge
      static const std::vector<Vector2> wedge = {{-0.05f, -0.28f}, {0.36f, 0.0f}, {-0.05f, 0.28f}};
      return SdPolygon({p.x, p.y - y0}, wedge) - 0.03f;
    }
    default: {  // two small knobs
      float d = 1e9f;
      for (float dy : {-0.22f, 0.22f}) {
        float head = SdCircle(p, {0.22f, y0 + dy}, 0.14f);
        float neck = SdBox(p, {0.04f, y0 + dy}, {0.1f, 0.09f}, 0.0f);
        d = Union(d, SmoothUnion(head, neck, 0.05f));
      }
      return d;
    }
  }
}

// Signed distance to the part of the plane on half 0's side of the cut of `type`.
float HalfZeroSide(int type, Vector2 p) {
  const int kind = type % 4;
  const int variant = type / 4;
  const bool outwards = variant == 0 || variant == 2;  // the knob belongs to half 0
  float y0 = variant == 2 ? 0.16f : (variant == 3 ? -0.16f : 0.0f);
  if (kind == 3 && variant >= 2) y0 *= 0.6f;  // the double knob must stay inside the piece
  if (outwards) return Union(p.x, Knob(kind, p, y0));
  return Subtract(p.x, Knob(kind, {-p.x, p.y}, y0));
}

}  // namespace

float JigsawPairOffset() { return kHalfShift; }

Image PaintJigsawHalf(int size, int type, int half) {
  assert(type >= 0 && type < kJigsawTypes && (half == 0 || half == 1) && "no such jigsaw half");
  ArtCanvas c(size);
  const float shift = half == 0 ? kHalfShift : -kHalfShift;
  auto shape = [=](Vector2 image) {
    Vector2 p{image.x - shift, image.y};
    float side = HalfZeroSide(type, p);
    if (half == 1) side = -side;
    return Intersect(SdBox(p, {0, 0}, {kPieceHalfWidth, kPieceHalfHeight}, kPieceRadius), side);
  };
  Color colour = kPalette[static_cast<std::size_t>(type)];
  Color edge{colour.r * 0.72f, colour.g * 0.72f, colour.b * 0.72f, 1.0f};
  c.Fill(shape, edge);
  c.Fill([&](Vector2 p) { return shape(p) + kBorder; }, colour);
  return c.ToImage();
}

}  // namespace art

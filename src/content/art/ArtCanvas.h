// Drawing surface of the procedural sprites: shapes are given as signed distance functions in unit
// coordinates (the picture spans -1..1 on both axes, y up, origin in the middle) and are
// antialiased analytically over one pixel, so edges stay clean at every sprite size.
#pragma once

#include <functional>
#include <vector>

#include "platform/render/Image.h"
#include "platform/math/Math.h"

namespace art {

using engine::Color;
using engine::Image;
using engine::Vector2;

// Signed distance in unit coordinates: negative inside the shape.
using Sdf = std::function<float(Vector2)>;

class ArtCanvas {
 public:
  // A square transparent canvas of size x size pixels.
  explicit ArtCanvas(int size);

  int Size() const { return size_; }
  // The width of one pixel in unit coordinates.
  float PixelUnits() const { return 2.0f / static_cast<float>(size_); }
  // Unit coordinates of the centre of pixel (x, y), y counted from the top row.
  Vector2 ToUnits(int x, int y) const;

  // Paints the shape over what is there.
  void Fill(const Sdf& shape, Color color);
  // Removes the shape from what is there (a hole through every layer).
  void Cut(const Sdf& shape);
  // Paints the shape solid inside and fading to nothing over `softness` units outside its edge.
  void Glow(const Sdf& shape, float softness, Color color);
  // Paints a coverage mask (0..1 per pixel, rows from the top) over what is there.
  void FillMask(const std::vector<float>& mask, Color color);
  // Coverage of a shape per pixel, for masks that several layers share.
  std::vector<float> Coverage(const Sdf& shape) const;

  Image ToImage() const;

 private:
  static constexpr int kTile = 8;

  void Over(std::size_t pixel, float coverage, Color color);
  // Per pixel coverage(distance); pixels deeper inside than `solidBelow` are 1 and pixels further
  // outside than `clearAbove` are 0, so whole tiles away from the edge are skipped.
  std::vector<float> Evaluate(const Sdf& shape, float solidBelow, float clearAbove,
                              const std::function<float(float)>& coverage) const;

  int size_;
  std::vector<float> rgba_;  // straight colour, 0..1
};

// Shapes. p is the point asked about; all lengths in unit coordinates.
float SdCircle(Vector2 p, Vector2 centre, float radius);
// Box of half extents `half` with corners rounded by `radius` (radius <= min(half)).
float SdBox(Vector2 p, Vector2 centre, Vector2 half, float radius);
// A stroke from a to b with round ends, `radius` thick on each side.
float SdSegment(Vector2 p, Vector2 a, Vector2 b, float radius);
// Any simple polygon (either winding).
float SdPolygon(Vector2 p, const std::vector<Vector2>& points);
// A ring of centre radius `radius` and half thickness `halfWidth`, only between the angles
// `fromDeg` and `toDeg` (counter-clockwise from +x), with round ends. Full ring when the span is 360.
float SdArc(Vector2 p, Vector2 centre, float radius, float halfWidth, float fromDeg, float toDeg);
// An ellipse turned by `angleDeg`; the distance is approximate but exact enough for a one-pixel edge.
float SdEllipse(Vector2 p, Vector2 centre, Vector2 radii, float angleDeg);

inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float a, float b) { return Intersect(a, -b); }
// A union that blends the two shapes over `k` units, for soft joins.
float SmoothUnion(float a, float b, float k);

}  // namespace art

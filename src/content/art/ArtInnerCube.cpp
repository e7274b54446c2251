// The opener's mark: a cube rising out of an open box, with an arrow over it.
#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {
constexpr Color kInk{1, 1, 1, 1};
}  // namespace

Image PaintInnerCubeOpener(int size) {
  ArtCanvas c(size);
  // The open box: three sides of a square, the top left open.
  c.Fill(
      [](Vector2 p) {
        float d = SdSegment(p, {-0.62f, 0.05f}, {-0.62f, -0.7f}, 0.075f);
        d = Union(d, SdSegment(p, {-0.62f, -0.7f}, {0.62f, -0.7f}, 0.075f));
        return Union(d, SdSegment(p, {0.62f, -0.7f}, {0.62f, 0.05f}, 0.075f));
      },
      kInk);
  // The cube coming out of it.
  c.Fill([](Vector2 p) { return SdBox(p, {0, -0.22f}, {0.3f, 0.3f}, 0.06f); }, kInk);
  // The arrow pointing out.
  c.Fill(
      [](Vector2 p) {
        return Union(SdSegment(p, {-0.3f, 0.42f}, {0, 0.72f}, 0.08f), SdSegment(p, {0, 0.72f}, {0.3f, 0.42f}, 0.08f));
      },
      kInk);
  return c.ToImage();
}

}  // namespace art

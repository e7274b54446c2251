// The marks on a portal's disc: the number of the world it leads to in pips, so the worlds differ
// by form as well as by the disc's colour.
#include <cassert>
#include <vector>

#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {

// Light pips in a dark ring: the discs run from light grey to charcoal, and the mark reads on all.
constexpr Color kPip{0.96f, 0.95f, 1.0f, 1};
constexpr Color kRing{0.12f, 0.09f, 0.2f, 1};
constexpr float kPipRadius = 0.24f;
constexpr float kRingWidth = 0.08f;

// Laid out as on a die, inside the disc (the picture's edge is the disc's rim).
std::vector<Vector2> Pips(int world) {
  switch (world) {
    case 1: return {{0, 0}};
    case 2: return {{-0.38f, 0.38f}, {0.38f, -0.38f}};
    default: return {{0, 0.44f}, {-0.4f, -0.26f}, {0.4f, -0.26f}};
  }
}

}  // namespace

Image PaintPortalMark(int size, int world) {
  assert(world >= 1 && world <= kPortalWorlds && "a portal level has worlds 1 to 3");
  ArtCanvas c(size);
  for (Vector2 centre : Pips(world)) {
    c.Fill([=](Vector2 p) { return SdCircle(p, centre, kPipRadius + kRingWidth); }, kRing);
    c.Fill([=](Vector2 p) { return SdCircle(p, centre, kPipRadius); }, kPip);
  }
  return c.ToImage();
}

}  // namespace art

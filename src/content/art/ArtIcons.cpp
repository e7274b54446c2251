// The overlay's icons: menu, sound and music switches, next and previous level.
#include <cmath>
#include <vector>

#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {

constexpr Color kInk{1, 1, 1, 1};

void Speaker(ArtCanvas& c) {
  static const std::vector<Vector2> body = {{-0.78f, -0.22f}, {-0.46f, -0.22f}, {-0.06f, -0.58f},
                                            {-0.06f, 0.58f},  {-0.46f, 0.22f},  {-0.78f, 0.22f}};
  c.Fill([](Vector2 p) { return SdPolygon(p, body) - 0.03f; }, kInk);
}

void Note(ArtCanvas& c) {
  static const std::vector<Vector2> beam = {{-0.30f, 0.40f}, {0.60f, 0.56f}, {0.60f, 0.76f}, {-0.30f, 0.60f}};
  c.Fill(
      [](Vector2 p) {
        float d = SdEllipse(p, {-0.47f, -0.50f}, {0.22f, 0.16f}, 20.0f);
        d = Union(d, SdEllipse(p, {0.37f, -0.34f}, {0.22f, 0.16f}, 20.0f));
        d = Union(d, SdBox(p, {-0.305f, 0.04f}, {0.055f, 0.54f}, 0.0f));
        d = Union(d, SdBox(p, {0.545f, 0.20f}, {0.055f, 0.54f}, 0.0f));
        return Union(d, SdPolygon(p, beam));
      },
      kInk);
}

// A diagonal stroke with a clear gap cut around it, so it reads over the crossed-out picture.
void Slash(ArtCanvas& c) {
  c.Cut([](Vector2 p) { return SdSegment(p, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.16f); });
  c.Fill([](Vector2 p) { return SdSegment(p, {-0.75f, 0.75f}, {0.75f, -0.75f}, 0.075f); }, kInk);
}

void Chevron(ArtCanvas& c, float direction) {
  Vector2 top{-0.2f * direction, 0.6f}, tip{0.32f * direction, 0.0f}, bottom{-0.2f * direction, -0.6f};
  c.Fill([=](Vector2 p) { return Union(SdSegment(p, top, tip, 0.12f), SdSegment(p, tip, bottom, 0.12f)); }, kInk);
}

// A round arrow: most of a circle, with its head at the end where the turn stops.
void RoundArrow(ArtCanvas& c, float fromDegrees, float toDegrees, Vector2 headTip, Vector2 headA, Vector2 headB) {
  c.Fill([=](Vector2 p) { return SdArc(p, {0.0f, 0.0f}, 0.5f, 0.1f, fromDegrees, toDegrees); }, kInk);
  const std::vector<Vector2> head = {headTip, headA, headB};
  c.Fill([head](Vector2 p) { return SdPolygon(p, head); }, kInk);
}

}  // namespace

Image PaintIcon(int size, Icon icon) {
  ArtCanvas c(size);
  switch (icon) {
    case Icon::Menu:
      for (float y : {-0.45f, 0.0f, 0.45f}) {
        c.Fill([=](Vector2 p) { return SdSegment(p, {-0.6f, y}, {0.6f, y}, 0.1f); }, kInk);
      }
      break;
    case Icon::SoundOn:
      Speaker(c);
      for (float r : {0.34f, 0.62f}) {
        c.Fill([=](Vector2 p) { return SdArc(p, {-0.06f, 0.0f}, r, 0.065f, -48.0f, 48.0f); }, kInk);
      }
      break;
    case Icon::SoundOff:
      Speaker(c);
      c.Fill(
          [](Vector2 p) {
            return Union(SdSegment(p, {0.22f, -0.22f}, {0.66f, 0.22f}, 0.07f),
                         SdSegment(p, {0.22f, 0.22f}, {0.66f, -0.22f}, 0.07f));
          },
          kInk);
      break;
    case Icon::MusicOn:
      Note(c);
      break;
    case Icon::MusicOff:
      Note(c);
      Slash(c);
      break;
    case Icon::Next:
      Chevron(c, 1.0f);
      break;
    case Icon::Previous:
      Chevron(c, -1.0f);
      break;
    case Icon::Restart:
      // A near-full turn, its head at the top.
      RoundArrow(c, -250.0f, 70.0f, {-0.065f, 0.555f}, {0.245f, 0.677f}, {0.095f, 0.263f});
      break;
    case Icon::Undo:
      // A half turn back to the left, its head pointing down-left.
      RoundArrow(c, -90.0f, 120.0f, {-0.466f, 0.308f}, {-0.36f, 0.624f}, {-0.14f, 0.242f});
      break;
    case Icon::Levels:
      for (float x : {-0.42f, 0.0f, 0.42f})
        for (float y : {-0.42f, 0.0f, 0.42f})
          c.Fill([=](Vector2 p) { return SdBox(p, {x, y}, {0.15f, 0.15f}, 0.04f); }, kInk);
      break;
    case Icon::FocusRing:
      // The dark rim stays dark under any tint, so the frame reads on light boxes and dark sky.
      c.Fill([](Vector2 p) { return std::fabs(SdBox(p, {0, 0}, {0.86f, 0.86f}, 0.2f)) - 0.09f; }, {0, 0, 0, 0.55f});
      c.Fill([](Vector2 p) { return std::fabs(SdBox(p, {0, 0}, {0.86f, 0.86f}, 0.2f)) - 0.045f; }, kInk);
      break;
  }
  return c.ToImage();
}

}  // namespace art

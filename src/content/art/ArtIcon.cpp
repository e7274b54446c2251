#include "content/art/ArtIcon.h"

#include <cmath>
#include <vector>

#include "content/art/ArtCanvas.h"
#include "content/art/ArtMaterials.h"

namespace art {
namespace {

using engine::Color;
using engine::Vector2;

Color Property(const char* material, const char* property) {
  const MaterialDef* m = FindArtMaterial(material);
  const Color* c = m ? m->Find(property) : nullptr;
  return c ? *c : Color::White();
}

// A quadrilateral a b c d shrunk towards its middle, so that rounding it keeps its size.
std::vector<Vector2> Shrunk(std::vector<Vector2> quad, float by) {
  Vector2 mid{0, 0};
  for (Vector2 p : quad) mid = mid + p * 0.25f;
  for (Vector2& p : quad) {
    Vector2 d = p - mid;
    float len = d.Length();
    if (len > by) p = mid + d * ((len - by) / len);
  }
  return quad;
}

}  // namespace

engine::Image PaintGameIcon(int size) {
  const char* box = "Assets/Materials/boxo.mat";
  const Color top = Property(box, "_TopColor"), right = Property(box, "_RightColor");
  const Color front = Property(box, "_FrontColor"), rim = Property(box, "_RimColor");
  const Color glow = Property("Materials/PressedSprite", "_Color");
  const Color background{0x30 / 255.0f, 0x4C / 255.0f, 0x78 / 255.0f, 1};

  ArtCanvas canvas(size);
  // The tile: the game's background, a rounded square.
  canvas.Fill([](Vector2 p) { return art::SdBox(p, {0, 0}, {0.92f, 0.92f}, 0.26f); }, background);
  // A soft shadow under the box.
  canvas.Glow(
      [](Vector2 p) {
        return art::SdEllipse(p, {0, -0.72f}, {0.42f, 0.07f}, 0);
      },
      0.12f, {0.10f, 0.12f, 0.18f, 0.45f});

  // The box as the game shows it: a hexagon of three faces around the corner nearest the eye,
  // the two upper faces and the one below.
  const float r = 0.58f;
  const float s = r * std::sqrt(3.0f) * 0.5f;
  const Vector2 c{0, 0.06f};
  const Vector2 up = c + Vector2{0, r}, upperRight = c + Vector2{s, r * 0.5f}, lowerRight = c + Vector2{s, -r * 0.5f};
  const Vector2 down = c + Vector2{0, -r}, lowerLeft = c + Vector2{-s, -r * 0.5f},
                upperLeft = c + Vector2{-s, r * 0.5f};
  const float round = 0.035f;
  auto face = [&](std::vector<Vector2> quad, Color color) {
    std::vector<Vector2> inner = Shrunk(std::move(quad), round);
    canvas.Fill([inner, round](Vector2 p) { return art::SdPolygon(p, inner) - round; }, color);
  };
  face({c, lowerLeft, upperLeft, up}, top);
  face({c, up, upperRight, lowerRight}, right);
  face({c, lowerRight, down, lowerLeft}, front);
  // The soft rim along the three inner edges.
  const float rimWidth = 0.012f;
  for (Vector2 end : {up, lowerLeft, lowerRight})
    canvas.Fill([=](Vector2 p) { return art::SdSegment(p, c, end, rimWidth); }, {rim.r, rim.g, rim.b, 0.7f});

  // A pressed button on the right face: its plate, and the glow over it.
  const Vector2 faceCentre = (c + upperRight + lowerRight + up) * 0.25f;
  const Vector2 alongUp = (up - c) * 0.5f, alongRight = (lowerRight - c) * 0.5f;
  std::vector<Vector2> button;
  for (Vector2 k : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{1, 1}, Vector2{-1, 1}})
    button.push_back(faceCentre + alongRight * (k.x * 0.5f) + alongUp * (k.y * 0.5f));
  std::vector<Vector2> plate = Shrunk(button, 0.03f);
  canvas.Fill([plate](Vector2 p) { return art::SdPolygon(p, plate) - 0.03f; }, top);
  std::vector<Vector2> light = Shrunk(button, 0.07f);
  canvas.Glow([light](Vector2 p) { return art::SdPolygon(p, light) - 0.02f; }, 0.05f, glow);

  return canvas.ToImage();
}

}  // namespace art

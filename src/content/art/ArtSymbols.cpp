// Shape symbols, button plates, glows, order marks, math signs and arrows.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/ArtCanvas.h"
#include "content/art/ArtSprites.h"

namespace art {

namespace {

constexpr Color kInk{1, 1, 1, 1};
// The pressed plate's middle, as a share of its tint.
constexpr Color kPlateMiddle{0.6f, 0.6f, 0.6f, 1};
constexpr char32_t kMinusSign = U'\u2212';

// The polygon moved inwards by `inset` along every edge normal (convex, either winding).
std::vector<Vector2> Inset(const std::vector<Vector2>& poly, float inset) {
  const std::size_t n = poly.size();
  float area = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = poly[i], b = poly[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  const float side = area > 0.0f ? 1.0f : -1.0f;  // inward normal is left of the edge for ccw
  auto inward = [&](Vector2 a, Vector2 b) {
    Vector2 e = (b - a) * (1.0f / (b - a).Length());
    return Vector2{-e.y, e.x} * side;
  };
  std::vector<Vector2> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 prev = poly[(i + n - 1) % n], cur = poly[i], next = poly[(i + 1) % n];
    Vector2 n0 = inward(prev, cur), n1 = inward(cur, next);
    Vector2 bis = n0 + n1;
    float cosHalf = (n0.x * bis.x + n0.y * bis.y) / bis.Length();
    out[i] = cur + bis * (inset / (bis.Length() * cosHalf));
  }
  return out;
}

// A convex polygon with its corners rounded by `radius`, keeping its outer size.
Sdf RoundedPolygon(std::vector<Vector2> poly, float radius) {
  std::vector<Vector2> inner = Inset(poly, radius);
  return [inner, radius](Vector2 p) { return SdPolygon(p, inner) - radius; };
}

std::vector<Vector2> EquilateralTriangle() {
  // Side 1.6, pointing up, sat slightly below the middle so it looks centred.
  const float half = 0.8f, h = 1.6f * std::sqrt(3.0f) / 2.0f, y0 = -h / 2.0f - 0.04f;
  return {{-half, y0}, {half, y0}, {0.0f, y0 + h}};
}

std::u32string Digits(long long value, bool trueMinus) {
  std::string ascii = std::to_string(value < 0 ? -value : value);
  std::u32string text;
  if (value < 0) text.push_back(trueMinus ? kMinusSign : U'-');
  for (char c : ascii) text.push_back(static_cast<char32_t>(c));
  return text;
}

// Rows of a grid of `count` marks, at most `perRow` to a row, fuller rows on top.
std::vector<int> Rows(int count, int perRow) {
  int rows = (count + perRow - 1) / perRow;
  std::vector<int> out(static_cast<std::size_t>(rows), count / rows);
  for (int i = 0; i < count % rows; ++i) ++out[static_cast<std::size_t>(i)];
  return out;
}

// Order bars stand on a floor, like the columns of a chart: a lone stroke is a minus and two
// parallel strokes an equals sign on some turn of the face, a comb is neither.
void PaintBarsOnFloor(ArtCanvas& c, int count, float top, float height, float maxSpacing, float width) {
  const float spacing = std::min(width / static_cast<float>(std::max(count, 1)), maxSpacing);
  const float radius = std::min(spacing * 0.26f, 0.1f);
  const float floorY = top - height + radius;
  // The floor is wide even under one bar, so that a lone bar reads as a T and never as a stroke.
  const float half = std::max((static_cast<float>(count - 1) / 2.0f) * spacing + radius * 1.9f, width * 0.42f);
  c.Fill([=](Vector2 p) { return SdSegment(p, {-half, floorY}, {half, floorY}, radius); }, kInk);
  for (int i = 0; i < count; ++i) {
    float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * spacing;
    Vector2 a{x, top - radius}, b{x, floorY};
    c.Fill([=](Vector2 p) { return SdSegment(p, a, b, radius); }, kInk);
  }
}

void PaintCountedBars(ArtCanvas& c, int count) {
  std::vector<int> rows = Rows(count, 4);
  const float height = 1.45f, gap = 0.18f;
  const float length = (height - gap * static_cast<float>(rows.size() - 1)) / static_cast<float>(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    float top = height / 2.0f - static_cast<float>(r) * (length + gap);
    PaintBarsOnFloor(c, rows[r], top, length, 0.42f, 1.3f);
  }
}

void PaintCountedDots(ArtCanvas& c, int count) {
  std::vector<int> rows = Rows(count, 4);
  const int cols = *std::max_element(rows.begin(), rows.end());
  const float cell = std::min({1.5f / static_cast<float>(cols), 1.5f / static_cast<float>(rows.size()), 0.62f});
  const float radius = cell * 0.34f;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    float y = (static_cast<float>(rows.size() - 1) / 2.0f - static_cast<float>(r)) * cell;
    for (int i = 0; i < rows[r]; ++i) {
      Vector2 centre{(static_cast<float>(i) - static_cast<float>(rows[r] - 1) / 2.0f) * cell, y};
      c.Fill([=](Vector2 p) { return SdCircle(p, centre, radius); }, kInk);
    }
  }
}

// A circular arrow turning back (counter-clockwise), the trap mark.
void PaintBackArrow(ArtCanvas& c, float radius, float halfWidth) {
  const float from = -70.0f, to = 190.0f;
  c.Fill([=](Vector2 p) { return SdArc(p, {0, 0}, radius, halfWidth, from, to); }, kInk);
  float t = to * engine::kDeg2Rad;
  Vector2 end{std::cos(t) * radius, std::sin(t) * radius};
  Vector2 radial{std::cos(t), std::sin(t)};
  Vector2 tangent{-std::sin(t), std::cos(t)};
  float head = halfWidth * 2.9f;
  std::vector<Vector2> tri = {end + radial * head, end - radial * head, end + tangent * (head * 1.3f)};
  c.Fill(RoundedPolygon(tri, halfWidth * 0.35f), kInk);
}

}  // namespace

Image PaintShapeSymbol(int size, ShapeSymbol shape) {
  ArtCanvas c(size);
  switch (shape) {
    case ShapeSymbol::Triangle:
      c.Fill(RoundedPolygon(EquilateralTriangle(), 0.05f), kInk);
      break;
    case ShapeSymbol::Square:
      c.Fill([](Vector2 p) { return SdBox(p, {0, 0}, {0.7f, 0.7f}, 0.1f); }, kInk);
      break;
    case ShapeSymbol::Circle:
      c.Fill([](Vector2 p) { return SdCircle(p, {0, 0}, 0.78f); }, kInk);
      break;
    case ShapeSymbol::Empty:
      break;  // an empty face shows nothing
  }
  return c.ToImage();
}

Image PaintButtonBase(int size, bool triangle) {
  ArtCanvas c(size);
  if (triangle) {
    c.Glow(RoundedPolygon({{-0.82f, -0.82f}, {0.82f, -0.82f}, {-0.82f, 0.82f}}, 0.14f), 0.12f, kInk);
  } else {
    c.Glow([](Vector2 p) { return SdBox(p, {0, 0}, {0.82f, 0.82f}, 0.22f); }, 0.12f, kInk);
  }
  return c.ToImage();
}

Image PaintPressedGlow(int size) {
  ArtCanvas c(size);
  // A plate over the button's whole top, so the face itself changes colour, not a halo round the
  // symbol. Its middle is a deeper shade of the tint, so that the light symbol of a pressed button
  // reads on the pale colours too; the rim keeps the tint at full strength.
  const Sdf plate = [](Vector2 p) { return SdBox(p, {0, 0}, {0.8f, 0.8f}, 0.34f); };
  c.Glow(plate, 0.1f, kInk);
  c.Fill([](Vector2 p) { return SdBox(p, {0, 0}, {0.66f, 0.66f}, 0.24f); }, kPlateMiddle);
  return c.ToImage();
}

Image PaintSoftCircle(int size) {
  ArtCanvas c(size);
  c.Glow([](Vector2 p) { return SdCircle(p, {0, 0}, 0.2f); }, 0.78f, kInk);
  return c.ToImage();
}

Image PaintOrderMark(int size, OrderMark kind, std::optional<int> number, const ArtFont& font) {
  ArtCanvas c(size);
  const bool counted = number && *number >= 1 && *number <= kMaxCountedMarks;
  switch (kind) {
    case OrderMark::Bar:
      if (counted) {
        PaintCountedBars(c, *number);
      } else {
        PaintBarsOnFloor(c, 1, -0.42f, 0.4f, 0.42f, 0.9f);
        if (number) font.Draw(c, Digits(*number, true), {0.0f, 0.22f}, 0.7f, 1.6f, kInk);
      }
      break;
    case OrderMark::Circle:
      if (counted) {
        PaintCountedDots(c, *number);
      } else {
        c.Fill([](Vector2 p) { return SdCircle(p, {0.0f, -0.66f}, 0.13f); }, kInk);
        if (number) font.Draw(c, Digits(*number, true), {0.0f, 0.14f}, 0.8f, 1.6f, kInk);
      }
      break;
    case OrderMark::Push:
      c.Fill([](Vector2 p) { return SdArc(p, {0, 0}, 0.72f, 0.08f, 0.0f, 360.0f); }, kInk);
      if (number) {
        font.Draw(c, Digits(*number, true), {0.0f, 0.0f}, 0.62f, 0.95f, kInk);
      } else {
        c.Fill([](Vector2 p) { return SdCircle(p, {0, 0}, 0.26f); }, kInk);
      }
      break;
    case OrderMark::PushBack:
      PaintBackArrow(c, 0.62f, 0.09f);
      if (number) font.Draw(c, Digits(*number, true), {0.0f, 0.0f}, 0.45f, 0.7f, kInk);
      break;
  }
  return c.ToImage();
}

std::optional<Image> PaintMathNumber(int size, int value, const ArtFont& font) {
  ArtCanvas c(size);
  // Digits as tall as the operators are wide, so that they read on a 720p screen too.
  if (!font.Draw(c, Digits(value, true), {0.0f, 0.0f}, 1.0f, 1.8f, kInk)) return std::nullopt;
  return c.ToImage();
}

Image PaintMathOperator(int size, MathOperator op) {
  ArtCanvas c(size);
  const float w = 0.11f, len = 0.62f;
  auto bar = [&](Vector2 a, Vector2 b) { c.Fill([=](Vector2 p) { return SdSegment(p, a, b, w); }, kInk); };
  auto dot = [&](Vector2 centre) { c.Fill([=](Vector2 p) { return SdCircle(p, centre, 0.14f); }, kInk); };
  const float d = len * 0.78f;
  switch (op) {
    case MathOperator::Plus:
      bar({-len, 0}, {len, 0});
      bar({0, -len}, {0, len});
      break;
    case MathOperator::Minus:
      bar({-len, 0}, {len, 0});
      break;
    case MathOperator::Times:
      bar({-d, -d}, {d, d});
      bar({-d, d}, {d, -d});
      break;
    case MathOperator::Divide:
      bar({-len, 0}, {len, 0});
      dot({0, 0.44f});
      dot({0, -0.44f});
      break;
    case MathOperator::Equals:
      bar({-len, 0.25f}, {len, 0.25f});
      bar({-len, -0.25f}, {len, -0.25f});
      break;
  }
  return c.ToImage();
}

Image PaintArrow(int size, int circle, bool doubled, bool start) {
  ArtCanvas c(size);
  // Circle 2 is drawn in outline, a little fuller so that its inside stays open.
  const bool outlined = circle == 2;
  const float shaft = outlined ? 0.16f : 0.1f;
  const float headHalf = outlined ? 0.5f : 0.42f;
  const float disc = outlined ? 0.24f : 0.2f;
  const float tail = start ? -0.5f : -0.72f;
  auto head = [=](float tipY) {
    return RoundedPolygon({{-headHalf, tipY - 0.5f}, {headHalf, tipY - 0.5f}, {0.0f, tipY}}, 0.05f);
  };
  Sdf tip = head(0.8f);
  Sdf second = head(0.36f);
  Sdf arrow = [=](Vector2 p) {
    float d = Union(SdSegment(p, {0, tail}, {0, 0.4f}, shaft), tip(p));
    if (doubled) d = Union(d, second(p));
    if (start) d = Union(d, SdCircle(p, {0, -0.66f}, disc));
    return d;
  };
  if (outlined) {
    const float stroke = 0.08f;
    c.Fill(
        [=](Vector2 p) {
          float d = arrow(p);
          return Subtract(d, d + stroke);
        },
        kInk);
  } else {
    c.Fill(arrow, kInk);
  }
  return c.ToImage();
}

}  // namespace art

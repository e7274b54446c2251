// An RGBA8 picture, as a renderer draws it and a PNG holds it. Rows run top to bottom (row 0 is the
// top of the picture, as in a PNG); colour is straight, not premultiplied, by alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

  // Byte offset of pixel (x, y), y counted from the top row.
  std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 4; }
  std::uint8_t Alpha(int x, int y) const { return rgba[Offset(x, y) + 3]; }
  const std::uint8_t* Pixel(int x, int y) const { return &rgba[Offset(x, y)]; }
};

}  // namespace engine

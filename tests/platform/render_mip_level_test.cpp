// Mipmap levels made on the CPU: each pixel the mean of the source area it covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/MipLevel.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// A picture whose every pixel is one grey value (all four channels alike).
Pixels Grey(const std::vector<int>& values) {
  Pixels p;
  for (int v : values)
    for (int c = 0; c < 4; ++c) p.push_back(static_cast<std::uint8_t>(v));
  return p;
}

TEST(MipLevel, EachPixelIsTheMeanOfTheAreaItCovers) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<int> in;
    int outWidth, outHeight;
    std::vector<int> out;
  };
  const Case cases[] = {
      {"2x2, rounded half up", 2, 2, {0, 255, 255, 0}, 1, 1, {128}},
      {"4x2, two blocks", 4, 2, {10, 20, 100, 100, 30, 40, 200, 0}, 2, 1, {25, 100}},
      {"odd width keeps its last column", 3, 1, {0, 30, 90}, 1, 1, {40}},
      {"a column stays one wide", 1, 4, {0, 100, 200, 200}, 1, 2, {50, 200}},
      {"1x1 stays", 1, 1, {77}, 1, 1, {77}},
      {"5x1: halves share the middle pixel", 5, 1, {0, 0, 100, 200, 200}, 2, 1, {20, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 0, h = 0;
    const Pixels out = engine::NextMipLevel(Grey(c.in), c.width, c.height, &w, &h);
    EXPECT_EQ(w, c.outWidth);
    EXPECT_EQ(h, c.outHeight);
    EXPECT_EQ(out, Grey(c.out));
  }
}

TEST(MipLevel, ChannelsStayApartAndAnEvenChainEndsAtOnePixel) {
  // Premultiplied red over transparent: colour and alpha average alike, so the result stays
  // premultiplied.
  Pixels in(16 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      in[(y * 16 + x) * 4 + 0] = 200;
      in[(y * 16 + x) * 4 + 3] = 200;
    }
  int w = 16, h = 8, levels = 0;
  Pixels p = in;
  while (w > 1 || h > 1) {
    p = engine::NextMipLevel(p, w, h, &w, &h);
    ++levels;
    ASSERT_EQ(p.size(), static_cast<std::size_t>(w) * h * 4);
  }
  EXPECT_EQ(levels, 4);
  EXPECT_EQ(p, (Pixels{100, 0, 0, 100}));
}

}  // namespace

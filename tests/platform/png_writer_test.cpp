/*
 * Writes small images to the test temp folder with WritePng and reads them back two ways: the
 * signature and header fields straight from the file's bytes, then the pixels through a private
 * copy of stb_image. Each pixel's colour encodes its row and column, so a swapped axis or a wrong
 * flip shows up as a wrong value. A second test feeds sizes, buffers and paths that must be
 * refused.
 */
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STBI_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace {

using engine::Image;
using engine::WritePng;

TEST(PngWriterTest, WritesAReadablePngOfTheRightSizeAndRowOrder) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "/png_writer_test.png";
  const int w = 5, h = 3;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      // Red is 0, 100, 200 for rows 0 to 2 and green runs 0 to 200 across the columns, so both fit
      // a byte without wrapping.
      p[0] = static_cast<std::uint8_t>(y * 100), p[1] = static_cast<std::uint8_t>(x * 50), p[2] = 7, p[3] = 200;
    }
  }
  for (bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "flipped" : "as is");
    ASSERT_TRUE(WritePng(path, w, h, rgba.data(), flip));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. The
    // assert stops the test here because the fixed offsets below are read unchecked.
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    auto be32 = [&](std::size_t at) {
      return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), w);
    EXPECT_EQ(be32(20), h);

    int dw = 0, dh = 0, comp = 0;
    unsigned char* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &dw, &dh, &comp, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    EXPECT_EQ(decoded[0], flip ? 200 : 0) << "top row red";
    // With w = 5 and h = 3 the index is 4 * 5 * 2 = 40, the red byte of the last row's first
    // pixel.
    EXPECT_EQ(decoded[4 * w * (h - 1)], flip ? 0 : 200) << "bottom row red";
    // Column 3 gives green 3 * 50 = 150 in either pass, since flipping reorders rows and leaves
    // columns alone.
    EXPECT_EQ(decoded[4 * 3 + 1], 150);
    EXPECT_EQ(decoded[3], 200) << "alpha kept";
    stbi_image_free(decoded);
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  std::filesystem::remove(path);
}

TEST(PngWriterTest, RefusesBadInputAndUnwritablePaths) {
  std::vector<std::uint8_t> pixel(4, 255);
  const std::string dir = ::testing::TempDir();
  EXPECT_FALSE(WritePng(dir + "/zero.png", 0, 1, pixel.data(), false));
  EXPECT_FALSE(WritePng(dir + "/negative.png", 1, -1, pixel.data(), false));
  EXPECT_FALSE(WritePng(dir + "/null.png", 1, 1, nullptr, false));
  EXPECT_FALSE(WritePng(dir + "/no/such/folder/x.png", 1, 1, pixel.data(), false));
  EXPECT_FALSE(std::filesystem::exists(dir + "/zero.png"));
  Image broken(2, 2);
  // A 2 by 2 RGBA image needs 16 bytes; with 3 the size no longer matches the dimensions, and the
  // writer must notice before reading past the end.
  broken.rgba.resize(3);
  EXPECT_FALSE(WritePng(dir + "/broken.png", broken));
  Image ok(2, 2);
  EXPECT_TRUE(WritePng(dir + "/ok.png", ok));
  std::filesystem::remove(dir + "/ok.png");
}

}  // namespace

#include "platform/render/PngWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

// The encoder is compiled into this file only and kept private to it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool flipY) {
  if (width <= 0 || height <= 0 || rgba == nullptr || path.empty()) return false;
  if (width > std::numeric_limits<int>::max() / 4 / height) return false;
  const int stride = width * 4;

  const std::uint8_t* rows = rgba;
  std::vector<std::uint8_t> flipped;
  if (flipY) {
    flipped.resize(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
      std::memcpy(&flipped[static_cast<std::size_t>(y) * stride],
                  rgba + static_cast<std::size_t>(height - 1 - y) * stride, static_cast<std::size_t>(stride));
    }
    rows = flipped.data();
  }

  // Encode in memory, write a temporary file next to the target, then rename it over the target:
  // a crash or a full disk never leaves a truncated picture under the final name.
  std::vector<unsigned char> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rows, stride) || png.empty()) return false;
  const std::string temp = path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  ok = std::fclose(file) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const Image& image) {
  if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) return false;
  return WritePng(path, image.width, image.height, image.rgba.data(), false);
}

}  // namespace engine

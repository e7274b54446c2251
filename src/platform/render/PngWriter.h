// Writes RGBA8 pictures as PNG files (screenshots, art previews).
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/Image.h"

namespace engine {

// Writes `rgba` (width * height * 4 bytes, rows from the top unless flipY) to `path`. flipY takes
// the rows from the bottom up, as a GL read-back gives them. False when the size is not positive
// or the file cannot be written; a failed write leaves no partial file behind.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool flipY);
bool WritePng(const std::string& path, const Image& image);

}  // namespace engine

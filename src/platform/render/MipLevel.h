// A texture's next mipmap level, made on the CPU: a software GL driver makes mipmaps by drawing
// with shaders it has to compile first, which costs the first sprite of a start a tenth of a second.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The level below a width x height RGBA8 picture (any row order, any alpha convention: every
// channel is averaged alike): half the size in each direction, rounded down, at least 1. Each
// pixel is the mean of the area of the source it covers, so an odd size loses no edge.
std::vector<std::uint8_t> NextMipLevel(const std::vector<std::uint8_t>& rgba, int width, int height, int* outWidth,
                                       int* outHeight);

}  // namespace engine

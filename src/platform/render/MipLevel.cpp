/*
 * Shrinks a picture by area averaging in two passes, first across each row and then down the
 * columns. Taps works out once per axis which source cells feed each target cell and with what
 * weight, and both passes reuse those weights for every row, column and channel.
 */
#include "platform/render/MipLevel.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// For each of `to` cells along an axis of `from` cells: the source cells it covers and how much
// of each, the weights of one cell adding up to 1.
struct Tap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Tap> Taps(int from, int to) {
  std::vector<Tap> taps(static_cast<std::size_t>(to));
  // Source cells per target cell. From 5 to 2 it is 2.5: target 0 takes cells 0 to 2 with weights
  // 0.4, 0.4, 0.2, and target 1 takes cells 2 to 4 with 0.2, 0.4, 0.4.
  const double scale = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    const double begin = d * scale, end = (d + 1) * scale;
    Tap& tap = taps[static_cast<std::size_t>(d)];
    tap.first = static_cast<int>(std::floor(begin));
    // The s < from test keeps the index inside the source should rounding push end past it.
    for (int s = tap.first; s < from && s < end; ++s) {
      const double covered = std::min<double>(s + 1, end) - std::max<double>(s, begin);
      tap.weights.push_back(static_cast<float>(covered / scale));
    }
  }
  return taps;
}

}  // namespace

std::vector<std::uint8_t> NextMipLevel(const std::vector<std::uint8_t>& rgba, int width, int height, int* outWidth,
                                       int* outHeight) {
  // A side of 1 stays 1, with a single tap of weight 1.
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  *outWidth = w;
  *outHeight = h;
  const std::vector<Tap> across = Taps(width, w), down = Taps(height, h);
  // Rows first, into floats, then columns.
  std::vector<float> rows(static_cast<std::size_t>(w) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < w; ++x) {
      const Tap& tap = across[static_cast<std::size_t>(x)];
      float* dst = &rows[(static_cast<std::size_t>(y) * w + x) * 4];
      for (std::size_t k = 0; k < tap.weights.size(); ++k) {
        const std::uint8_t* src = &rgba[(static_cast<std::size_t>(y) * width + tap.first + k) * 4];
        for (int c = 0; c < 4; ++c) dst[c] += tap.weights[k] * src[c];
      }
    }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const Tap& tap = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (std::size_t k = 0; k < tap.weights.size(); ++k)
          sum += tap.weights[k] * rows[((static_cast<std::size_t>(tap.first) + k) * w + x) * 4 + c];
        // Rounds only here, as the first pass keeps floats; the clamp guards the byte against
        // float weights that sum to slightly more than 1.
        out[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
            static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      }
  }
  return out;
}

}  // namespace engine

// Measurements the sound tests share: loudness, edges and seams of rendered clips.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace soundcheck {

inline float Sample(const engine::AudioClip& clip, int frame, int channel) {
  return clip.samples[static_cast<std::size_t>(frame) * clip.channels + channel];
}

// The size of a typical large step between neighbouring samples: the 99th percentile over every
// channel. A click is a step well above it.
inline float TypicalLargeStep(const engine::AudioClip& clip) {
  std::vector<float> steps;
  for (int i = 1; i < clip.frames(); ++i) {
    for (int c = 0; c < clip.channels; ++c) steps.push_back(std::abs(Sample(clip, i, c) - Sample(clip, i - 1, c)));
  }
  if (steps.empty()) return 0;
  const auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
  std::nth_element(steps.begin(), at, steps.end());
  return *at;
}

// The step from the last frame back to the first, as a loop plays it.
inline float SeamStep(const engine::AudioClip& clip) {
  float step = 0;
  for (int c = 0; c < clip.channels; ++c) {
    step = std::max(step, std::abs(Sample(clip, 0, c) - Sample(clip, clip.frames() - 1, c)));
  }
  return step;
}

// The largest step between neighbouring samples anywhere in a loop, the seam included.
inline float LargestLoopStep(const engine::AudioClip& clip) {
  float step = SeamStep(clip);
  for (int i = 1; i < clip.frames(); ++i) {
    for (int c = 0; c < clip.channels; ++c)
      step = std::max(step, std::abs(Sample(clip, i, c) - Sample(clip, i - 1, c)));
  }
  return step;
}

// Largest magnitude among the first (or last) `frames` frames.
inline float EdgePeak(const engine::AudioClip& clip, int frames, bool atEnd) {
  float peak = 0;
  for (int i = 0; i < std::min(frames, clip.frames()); ++i) {
    const int frame = atEnd ? clip.frames() - 1 - i : i;
    for (int c = 0; c < clip.channels; ++c) peak = std::max(peak, std::abs(Sample(clip, frame, c)));
  }
  return peak;
}

// RMS of frames [from, to).
inline float RangeRms(const engine::AudioClip& clip, int from, int to) {
  double sum = 0;
  int count = 0;
  for (int i = std::max(0, from); i < std::min(to, clip.frames()); ++i) {
    for (int c = 0; c < clip.channels; ++c) {
      sum += static_cast<double>(Sample(clip, i, c)) * Sample(clip, i, c);
      ++count;
    }
  }
  return count > 0 ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
}

}  // namespace soundcheck

/*
 * Converts float samples to signed 16-bit, one at a time or a whole clip.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

int16_t ToPcm16Sample(float s) {
  if (std::isnan(s)) return 0;
  // Scaling by 32767 on both sides maps -1 to -32767, so -32768 never occurs.
  return static_cast<int16_t>(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

AudioClip ToPcm16(AudioClip clip) {
  if (clip.samples.empty()) return clip;
  clip.pcm16.resize(clip.samples.size());
  std::transform(clip.samples.begin(), clip.samples.end(), clip.pcm16.begin(), ToPcm16Sample);
  // Swapping with a temporary releases the memory; clear() would keep the capacity.
  std::vector<float>().swap(clip.samples);
  return clip;
}

}  // namespace engine

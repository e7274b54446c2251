// A sound in memory: interleaved float samples in -1..1.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, frames * channels
  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  float seconds() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

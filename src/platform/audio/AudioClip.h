// A sound in memory. The synthesiser works in interleaved float samples in -1..1; a clip the game
// keeps is held as 16-bit samples instead (half the memory), which is what a device plays anyway.
// A streamed clip holds no samples at all: its stream makes them while it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/ClipStream.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, frames * channels
  std::vector<int16_t> pcm16;  // the same, once converted by ToPcm16 (then samples is empty)
  // Set for a streamed clip (mono or stereo) of streamFrames frames; samples and pcm16 stay empty.
  std::shared_ptr<const ClipStream> stream;
  int streamFrames = 0;
  bool streamed() const { return stream != nullptr; }
  int frames() const {
    if (channels <= 0) return 0;
    if (stream) return streamFrames;
    return static_cast<int>(samples.empty() ? pcm16.size() : samples.size()) / channels;
  }
  float seconds() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0; }
};

// One float sample as 16-bit: clamped to -1..1, NaN as silence.
int16_t ToPcm16Sample(float s);
// Moves the float samples into pcm16 and frees them.
AudioClip ToPcm16(AudioClip clip);

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

// What the audio manager needs from a device: voices for sounds, streams for music.
// The app picks one backend at start-up; the manager keeps every name, bus and
// playlist rule, so a backend only plays what it is told.
#pragma once

#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace engine {

// A playing sound; 0 is no voice. Ids are not reused while the backend lives.
using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts `clip` now. gain in 0..1; pitch > 0 scales speed and tone together
  // (0.5 = an octave down and twice as long). A looping voice runs until stopped.
  // Returns 0 when the clip cannot be played.
  virtual VoiceId PlayVoice(const AudioClipPtr& clip, float gain, float pitch, bool loop) = 0;
  virtual void StopVoice(VoiceId voice) = 0;
  virtual void SetVoiceGain(VoiceId voice, float gain) = 0;
  // True once the voice ended, was stopped, or was taken for a newer sound. Unknown ids are finished.
  virtual bool VoiceFinished(VoiceId voice) const = 0;

  // Music: one stream per playlist controller, addressed by a small index (0, 1, ...).
  // Starts `clip` at once, dropping whatever the stream played or had queued.
  virtual void StartMusic(int stream, const AudioClipPtr& clip, float gain) = 0;
  // Plays `clip` right after the current one, without a gap.
  virtual void QueueMusic(int stream, const AudioClipPtr& clip) = 0;
  // The stream is near the end of its clip and has nothing queued after it.
  virtual bool MusicWantsNext(int stream) const = 0;
  // The stream still has sound to play (false once its last clip ran out or it was stopped).
  virtual bool MusicPlaying(int stream) const = 0;
  virtual void SetMusicGain(int stream, float gain) = 0;
  virtual void StopMusic(int stream) = 0;

  // Once a frame, with the frame's real seconds.
  virtual void Update(float realDelta) = 0;
};

}  // namespace engine

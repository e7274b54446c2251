// The audio device through OpenAL Soft: a fixed pool of voices for sounds, one streamed
// source per music stream. Only this backend's source file sees the OpenAL headers.
#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"

namespace engine {

class OpenALAudioBackend final : public AudioBackend {
 public:
  // Sounds playing at once; a new sound on a full pool takes the oldest voice.
  static constexpr int kVoices = 32;

  // Opens the default device. Null when there is none: the game then runs silent, and says
  // so on stderr once per run.
  static std::unique_ptr<OpenALAudioBackend> Open(int voices = kVoices);
  ~OpenALAudioBackend() override;
  OpenALAudioBackend(const OpenALAudioBackend&) = delete;
  OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

  VoiceId PlayVoice(const AudioClipPtr& clip, float gain, float pitch, bool loop) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceGain(VoiceId voice, float gain) override;
  bool VoiceFinished(VoiceId voice) const override;

  void StartMusic(int stream, const AudioClipPtr& clip, float gain) override;
  void QueueMusic(int stream, const AudioClipPtr& clip) override;
  bool MusicWantsNext(int stream) const override;
  bool MusicPlaying(int stream) const override;
  void SetMusicGain(int stream, float gain) override;
  void StopMusic(int stream) override;

  void Update(float realDelta) override;

  // Size of the voice pool, and clips uploaded to the device (each once).
  int voiceCount() const;
  int uploadedClipCount() const;
  // OpenAL errors seen since the device was opened.
  int errorCount() const;

 private:
  struct Device;
  explicit OpenALAudioBackend(std::unique_ptr<Device> device);
  std::unique_ptr<Device> d_;
};

}  // namespace engine

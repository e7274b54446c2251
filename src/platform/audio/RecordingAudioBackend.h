// A backend with no device: it keeps every request, in order, and plays each voice and
// music clip for as long as it would last on a device (its length / pitch, in the real
// seconds given to Update). Tests read the requests; headless runs use it as a silent device.
#pragma once

#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend final : public AudioBackend {
 public:
  enum class Op { PlayVoice, StopVoice, SetVoiceGain, StartMusic, QueueMusic, SetMusicGain, StopMusic };
  struct Call {
    Op op = Op::PlayVoice;
    VoiceId voice = 0;  // voice calls
    int stream = -1;    // music calls
    AudioClipPtr clip;  // PlayVoice, StartMusic, QueueMusic
    float gain = 0;     // PlayVoice, SetVoiceGain, StartMusic, SetMusicGain
    float pitch = 1;    // PlayVoice
    bool loop = false;  // PlayVoice
  };
  // A music stream asks for its next clip this many seconds before the current one ends.
  static constexpr double kMusicLookahead = 0.25;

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

  // Every request so far, oldest first.
  const std::vector<Call>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Only the requests of one kind, oldest first.
  std::vector<Call> CallsOf(Op op) const;
  int PlayingVoiceCount() const { return static_cast<int>(voices_.size()); }
  // The gain a playing voice has now (0 when it is not playing).
  float VoiceGain(VoiceId voice) const;
  // What a stream plays now: its clip (null when silent) and gain.
  AudioClipPtr MusicClip(int stream) const;
  float MusicGain(int stream) const;

 private:
  struct Voice {
    double remaining;
    float gain;
    bool loop;
  };
  struct Stream {
    AudioClipPtr clip, next;
    double remaining = 0;
    float gain = 1;
  };
  const Stream* FindStream(int stream) const;
  Call& Record(Op op);

  std::vector<Call> calls_;
  std::map<VoiceId, Voice> voices_;
  std::map<int, Stream> streams_;
  VoiceId lastVoice_ = 0;
};

}  // namespace engine

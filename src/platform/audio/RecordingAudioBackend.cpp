/*
 * Logs each request in calls_ and applies it to a small model of voices and music streams. Update
 * moves the model on by the time it is given, ending voices and passing streams to their queued
 * clips. The query methods read the model and leave the log alone, so without Update calls nothing
 * ever finishes by itself.
 */
#include "platform/audio/RecordingAudioBackend.h"

namespace engine {
namespace {
// Frames of 1/60 s add up to a clip's length only within rounding.
constexpr double kEpsilon = 1e-6;
}  // namespace

// The reference points into calls_, so it must be filled in before the next Record, which may move
// the vector's storage. Fields the caller leaves alone keep the defaults of Call.
RecordingAudioBackend::Call& RecordingAudioBackend::Record(Op op) {
  calls_.emplace_back().op = op;
  return calls_.back();
}

VoiceId RecordingAudioBackend::PlayVoice(const AudioClipPtr& clip, float gain, float pitch, bool loop) {
  // Counting up before use makes the first id 1, so 0 is not given to a voice.
  VoiceId id = ++lastVoice_;
  Call& c = Record(Op::PlayVoice);
  c.voice = id;
  c.clip = clip;
  c.gain = gain;
  c.pitch = pitch;
  c.loop = loop;
  double length = clip ? clip->seconds() : 0.0;
  // A clip of 3 s at pitch 1.5 lasts 2 s. A pitch of 0 or less keeps the plain length, which
  // avoids dividing by zero.
  voices_[id] = {pitch > 0 ? length / pitch : length, gain, loop};
  return id;
}

void RecordingAudioBackend::StopVoice(VoiceId voice) {
  Record(Op::StopVoice).voice = voice;
  voices_.erase(voice);
}

void RecordingAudioBackend::SetVoiceGain(VoiceId voice, float gain) {
  Call& c = Record(Op::SetVoiceGain);
  c.voice = voice;
  c.gain = gain;
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

// Voices that ended, were stopped or never existed look the same here: none has an entry in
// voices_.
bool RecordingAudioBackend::VoiceFinished(VoiceId voice) const { return !voices_.count(voice); }

float RecordingAudioBackend::VoiceGain(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : it->second.gain;
}

void RecordingAudioBackend::StartMusic(int stream, const AudioClipPtr& clip, float gain) {
  Call& c = Record(Op::StartMusic);
  c.stream = stream;
  c.clip = clip;
  c.gain = gain;
  // Starting replaces whatever the stream had, including a clip still waiting in next.
  Stream& s = streams_[stream];
  s.clip = clip;
  s.next = nullptr;
  s.remaining = clip ? clip->seconds() : 0.0;
  s.gain = gain;
}

void RecordingAudioBackend::QueueMusic(int stream, const AudioClipPtr& clip) {
  Call& c = Record(Op::QueueMusic);
  c.stream = stream;
  c.clip = clip;
  Stream& s = streams_[stream];
  if (!s.clip) {
    // Nothing left to follow: the queued clip starts at once.
    s.clip = clip;
    s.remaining = clip ? clip->seconds() : 0.0;
  } else {
    s.next = clip;
  }
}

const RecordingAudioBackend::Stream* RecordingAudioBackend::FindStream(int stream) const {
  auto it = streams_.find(stream);
  return it == streams_.end() ? nullptr : &it->second;
}

// A 10 s clip asks from about 9.75 s on, and stops asking once a clip is queued behind it.
bool RecordingAudioBackend::MusicWantsNext(int stream) const {
  const Stream* s = FindStream(stream);
  return s && s->clip && !s->next && s->remaining <= kMusicLookahead + kEpsilon;
}

bool RecordingAudioBackend::MusicPlaying(int stream) const {
  const Stream* s = FindStream(stream);
  return s && s->clip;
}

void RecordingAudioBackend::SetMusicGain(int stream, float gain) {
  Call& c = Record(Op::SetMusicGain);
  c.stream = stream;
  c.gain = gain;
  streams_[stream].gain = gain;
}

// The stream's entry and its gain stay, so MusicGain still answers after a stop; only the clips
// are let go.
void RecordingAudioBackend::StopMusic(int stream) {
  Record(Op::StopMusic).stream = stream;
  if (auto it = streams_.find(stream); it != streams_.end()) {
    it->second.clip = nullptr;
    it->second.next = nullptr;
  }
}

AudioClipPtr RecordingAudioBackend::MusicClip(int stream) const {
  const Stream* s = FindStream(stream);
  return s ? s->clip : nullptr;
}

float RecordingAudioBackend::MusicGain(int stream) const {
  const Stream* s = FindStream(stream);
  return s ? s->gain : 0.0f;
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::CallsOf(Op op) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

void RecordingAudioBackend::Update(float realDelta) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // Looping voices lose no time, so only StopVoice removes them.
    if (!v.loop) v.remaining -= realDelta;
    if (!v.loop && v.remaining <= kEpsilon)
      it = voices_.erase(it);
    else
      ++it;
  }
  for (auto& [index, s] : streams_) {
    if (!s.clip) continue;
    // With 0.01 s left and a step of 0.05, remaining becomes -0.04; a queued clip of 3 s then
    // starts with 2.96 s to go. With nothing queued the clip becomes null and the stream falls
    // silent.
    s.remaining -= realDelta;
    if (s.remaining > kEpsilon) continue;
    // The leftover time belongs to the next clip, so a playlist does not drift.
    s.clip = s.next;
    s.next = nullptr;
    if (s.clip) s.remaining += s.clip->seconds();
  }
}

}  // namespace engine

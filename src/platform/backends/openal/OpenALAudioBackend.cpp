#include "platform/backends/openal/OpenALAudioBackend.h"

#include <al.h>
#include <alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <iterator>
#include <map>
#include <span>
#include <vector>

namespace engine {
namespace {

// Music goes to the device in a few short buffers: enough to ride out a slow frame (frames
// are clamped to 0.1 s) without putting a whole song on the device.
constexpr int kStreamBuffers = 4;
constexpr int kChunkFrames = 8192;
// A voice id carries its pool slot in the low bits, so finding it costs nothing.
constexpr int kSlotBits = 8;
constexpr VoiceId kSlotMask = (VoiceId{1} << kSlotBits) - 1;
// Errors printed before the rest are only counted.
constexpr int kErrorsShown = 5;

// A streamed clip is made as it plays, in its own mono or stereo.
bool Playable(const AudioClip& c) {
  return c.channels > 0 && c.sampleRate > 0 && c.frames() > 0 && (!c.streamed() || c.channels <= 2);
}

// Mono and stereo go as they are; anything wider is mixed down to mono.
int OutputChannels(const AudioClip& c) { return c.channels == 2 ? 2 : 1; }

ALenum FormatOf(int outputChannels) { return outputChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Reads a sample from whichever form the clip holds.
float SampleAt(const AudioClip& c, size_t i) {
  return c.samples.empty() ? static_cast<float>(c.pcm16[i]) / 32767.0f : c.samples[i];
}

// Appends the next frames of a streamed clip, up to `count`; returns how many it gave.
int AppendStreamed(ClipReader& reader, int channels, int count, std::vector<int16_t>& out) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(count) * channels);
  const int got = std::clamp(reader.Read(std::span<int16_t>(out).subspan(at)), 0, count);
  out.resize(at + static_cast<std::size_t>(got) * channels);
  return got;
}

// Appends frames [first, first + count) of a held clip as 16-bit samples.
void AppendPcm(const AudioClip& c, int first, int count, std::vector<int16_t>& out) {
  const auto begin = static_cast<std::ptrdiff_t>(first) * c.channels;
  const auto end = begin + static_cast<std::ptrdiff_t>(count) * c.channels;
  if (c.channels <= 2 && c.samples.empty()) {
    out.insert(out.end(), c.pcm16.begin() + begin, c.pcm16.begin() + end);
    return;
  }
  if (c.channels <= 2) {
    std::transform(c.samples.begin() + begin, c.samples.begin() + end, std::back_inserter(out), ToPcm16Sample);
    return;
  }
  for (int f = first; f < first + count; ++f) {
    float sum = 0;
    for (int ch = 0; ch < c.channels; ++ch) sum += SampleAt(c, static_cast<size_t>(f) * c.channels + ch);
    out.push_back(ToPcm16Sample(sum / static_cast<float>(c.channels)));
  }
}

std::unique_ptr<OpenALAudioBackend> Silent(const char* why) {
  static bool said = false;
  if (!said) std::fprintf(stderr, "cubepress: no audio device (%s); the game runs silent\n", why);
  said = true;
  return nullptr;
}


// OpenAL Soft and the ALSA library it loads print a dozen lines of their own when no device
// exists; the game says it in one. CUBEPRESS_AUDIO_LOG=1 lets them through for debugging.
class QuietLibraries {
 public:
  QuietLibraries() {
    const char* asked = std::getenv("CUBEPRESS_AUDIO_LOG");
    if (asked && *asked && std::string(asked) != "0") return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) Restore();
    if (null >= 0) ::close(null);
  }
  ~QuietLibraries() { Restore(); }
  QuietLibraries(const QuietLibraries&) = delete;
  QuietLibraries& operator=(const QuietLibraries&) = delete;

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

}  // namespace

struct OpenALAudioBackend::Device {
  struct Voice {
    ALuint source = 0;
    VoiceId id = 0;  // 0: free
    uint64_t serial = 0;
    bool loop = false;
    ALuint buffer = 0;  // attached buffer
  };
  struct Upload {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };
  struct Stream {
    ALuint source = 0;
    std::vector<ALuint> buffers, free;
    AudioClipPtr clip, next;
    std::unique_ptr<ClipReader> reader;  // set while `clip` is a streamed one
    int pos = 0;                 // next frame of `clip` to send
    int queued = 0;              // buffers on the source
    int channels = 0, rate = 0;  // format of the queued buffers
    float gain = 1;
    bool active = false;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<Voice> voices;
  uint64_t serial = 0;
  // Keyed by address; the weak pointer tells a live clip from a new one at a reused address.
  std::map<const AudioClip*, Upload> uploads;
  // Buffers of clips that are gone, deleted once no voice plays them.
  std::vector<ALuint> orphans;
  std::map<int, Stream> streams;
  std::vector<int16_t> scratch;
  int errors = 0;

  ~Device();
  bool Check(const char* what);
  bool IsPlaying(ALuint source) const;
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  int PickSlot();
  ALuint BufferFor(const AudioClipPtr& clip);
  void FreeOrphans();
  Stream* StreamFor(int index);
  const Stream* FindStream(int index) const;
  void Restart(Stream& s, const AudioClipPtr& clip);
  static void Begin(Stream& s, AudioClipPtr clip);
  void Fill(Stream& s);
  static bool Exhausted(const Stream& s) { return !s.clip || !Playable(*s.clip) || s.pos >= s.clip->frames(); }
  static bool Playing(const Stream& s) { return s.active && (!Exhausted(s) || s.next || s.queued > 0); }
};

OpenALAudioBackend::Device::~Device() {
  if (!context) {
    if (device) alcCloseDevice(device);
    return;
  }
  alcMakeContextCurrent(context);
  for (Voice& v : voices) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [index, s] : streams) {
    alSourceStop(s.source);
    alDeleteSources(1, &s.source);
    alDeleteBuffers(static_cast<ALsizei>(s.buffers.size()), s.buffers.data());
  }
  for (auto& [clip, u] : uploads) alDeleteBuffers(1, &u.buffer);
  if (!orphans.empty()) alDeleteBuffers(static_cast<ALsizei>(orphans.size()), orphans.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

bool OpenALAudioBackend::Device::Check(const char* what) {
  ALenum e = alGetError();
  if (e == AL_NO_ERROR) return true;
  if (++errors <= kErrorsShown) std::fprintf(stderr, "cubepress: OpenAL: %s failed (0x%x)\n", what, e);
  return false;
}

bool OpenALAudioBackend::Device::IsPlaying(ALuint source) const {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

OpenALAudioBackend::Device::Voice* OpenALAudioBackend::Device::Find(VoiceId id) {
  size_t slot = static_cast<size_t>(id & kSlotMask);
  return id != 0 && slot < voices.size() && voices[slot].id == id ? &voices[slot] : nullptr;
}

const OpenALAudioBackend::Device::Voice* OpenALAudioBackend::Device::Find(VoiceId id) const {
  return const_cast<Device*>(this)->Find(id);
}

int OpenALAudioBackend::Device::PickSlot() {
  int oldest = -1, oldestOneShot = -1;
  for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
    const Voice& v = voices[static_cast<size_t>(i)];
    if (v.id == 0 || !IsPlaying(v.source)) return i;
    if (oldest < 0 || v.serial < voices[static_cast<size_t>(oldest)].serial) oldest = i;
    if (!v.loop && (oldestOneShot < 0 || v.serial < voices[static_cast<size_t>(oldestOneShot)].serial))
      oldestOneShot = i;
  }
  // A full pool: a short sound gives way before an ambience loop does.
  return oldestOneShot >= 0 ? oldestOneShot : oldest;
}

ALuint OpenALAudioBackend::Device::BufferFor(const AudioClipPtr& clip) {
  if (auto it = uploads.find(clip.get()); it != uploads.end()) {
    if (!it->second.clip.expired()) return it->second.buffer;
    orphans.push_back(it->second.buffer);
    uploads.erase(it);
  }
  scratch.clear();
  if (clip->streamed()) {
    if (auto reader = clip->stream->Open()) AppendStreamed(*reader, clip->channels, clip->frames(), scratch);
    if (scratch.empty()) return 0;
  } else {
    AppendPcm(*clip, 0, clip->frames(), scratch);
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!Check("creating a buffer")) return 0;
  alBufferData(buffer, FormatOf(OutputChannels(*clip)), scratch.data(),
               static_cast<ALsizei>(scratch.size() * sizeof(int16_t)), clip->sampleRate);
  if (!Check("uploading a clip")) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  uploads[clip.get()] = {clip, buffer};
  return buffer;
}

void OpenALAudioBackend::Device::FreeOrphans() {
  for (auto it = uploads.begin(); it != uploads.end();) {
    if (it->second.clip.expired()) {
      orphans.push_back(it->second.buffer);
      it = uploads.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(orphans, [&](ALuint buffer) {
    for (const Voice& v : voices)
      if (v.buffer == buffer && IsPlaying(v.source)) return false;
    for (Voice& v : voices)
      if (v.buffer == buffer) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.buffer = 0;
        v.id = 0;
      }
    alDeleteBuffers(1, &buffer);
    Check("deleting a buffer");
    return true;
  });
}

OpenALAudioBackend::Device::Stream* OpenALAudioBackend::Device::StreamFor(int index) {
  if (auto it = streams.find(index); it != streams.end()) return &it->second;
  Stream s;
  alGenSources(1, &s.source);
  if (!Check("creating a music source")) return nullptr;
  s.buffers.resize(kStreamBuffers);
  alGenBuffers(kStreamBuffers, s.buffers.data());
  if (!Check("creating music buffers")) {
    alDeleteSources(1, &s.source);
    return nullptr;
  }
  alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
  s.free = s.buffers;
  return &streams.emplace(index, std::move(s)).first->second;
}

const OpenALAudioBackend::Device::Stream* OpenALAudioBackend::Device::FindStream(int index) const {
  auto it = streams.find(index);
  return it == streams.end() ? nullptr : &it->second;
}

void OpenALAudioBackend::Device::Restart(Stream& s, const AudioClipPtr& clip) {
  alSourceStop(s.source);
  alSourcei(s.source, AL_BUFFER, 0);  // unqueues everything
  s.free = s.buffers;
  s.queued = 0;
  Begin(s, clip);
  s.next = nullptr;
  s.active = clip != nullptr;
  alSourcef(s.source, AL_GAIN, s.gain);
  Check("restarting music");
}

void OpenALAudioBackend::Device::Begin(Stream& s, AudioClipPtr clip) {
  s.clip = std::move(clip);
  s.pos = 0;
  s.reader = s.clip && s.clip->streamed() && Playable(*s.clip) ? s.clip->stream->Open() : nullptr;
  // A stream that cannot be read plays as if it had ended.
  if (s.clip && s.clip->streamed() && !s.reader) s.pos = s.clip->frames();
}

void OpenALAudioBackend::Device::Fill(Stream& s) {
  ALint processed = 0;
  alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(s.source, 1, &b);
    s.free.push_back(b);
    --s.queued;
  }
  while (!s.free.empty()) {
    scratch.clear();
    int channels = 0, rate = 0, frames = 0;
    while (frames < kChunkFrames) {
      if (!Exhausted(s)) {
        if (channels == 0) {
          channels = OutputChannels(*s.clip);
          rate = s.clip->sampleRate;
        }
        int n = std::min(kChunkFrames - frames, s.clip->frames() - s.pos);
        if (s.reader) {
          const int got = AppendStreamed(*s.reader, channels, n, scratch);
          // A stream that runs out before its length ends its clip there.
          s.pos = got < n ? s.clip->frames() : s.pos + got;
          frames += got;
          continue;
        }
        AppendPcm(*s.clip, s.pos, n, scratch);
        s.pos += n;
        frames += n;
        continue;
      }
      if (!s.next) break;
      // Buffers queued on one source share a format: a clip in another format waits until
      // the queue has drained (a short gap, only between clips that differ).
      const AudioClip& n = *s.next;
      int wantChannels = channels ? channels : s.queued > 0 ? s.channels : 0;
      int wantRate = channels ? rate : s.queued > 0 ? s.rate : 0;
      if (Playable(n) && wantChannels && (OutputChannels(n) != wantChannels || n.sampleRate != wantRate)) break;
      Begin(s, std::move(s.next));
      s.next = nullptr;
    }
    if (frames == 0) break;
    ALuint b = s.free.back();
    s.free.pop_back();
    alBufferData(b, FormatOf(channels), scratch.data(), static_cast<ALsizei>(scratch.size() * sizeof(int16_t)), rate);
    alSourceQueueBuffers(s.source, 1, &b);
    if (!Check("streaming music")) {
      s.free.push_back(b);
      break;
    }
    ++s.queued;
    s.channels = channels;
    s.rate = rate;
  }
  // Starts the stream, or picks it up again after it ran dry during a long frame.
  if (s.queued > 0 && !IsPlaying(s.source)) alSourcePlay(s.source);
  if (!Playing(s)) s.active = false;
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Device> device) : d_(std::move(device)) {}

OpenALAudioBackend::~OpenALAudioBackend() = default;

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(int voices) {
  auto d = std::make_unique<Device>();
  bool made = false;
  {
    QuietLibraries quiet;
    d->device = alcOpenDevice(nullptr);
    if (d->device) {
      d->context = alcCreateContext(d->device, nullptr);
      made = d->context && alcMakeContextCurrent(d->context);
    }
  }
  if (!d->device) return Silent("the default device cannot be opened");
  if (!made) {
    if (d->context) alcDestroyContext(d->context);
    d->context = nullptr;
    return Silent("no context on the default device");
  }
  alGetError();
  int count = std::clamp(voices, 1, static_cast<int>(kSlotMask) + 1);
  for (int i = 0; i < count; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    // Sounds are not placed in space: centred, never attenuated.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    d->voices.push_back({source});
  }
  if (d->voices.empty()) return Silent("the device gives no sources");
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(d)));
}

VoiceId OpenALAudioBackend::PlayVoice(const AudioClipPtr& clip, float gain, float pitch, bool loop) {
  if (!clip || !Playable(*clip)) return 0;
  // The manager sends sane values; a device must never see a negative or NaN gain or pitch.
  gain = gain > 0 ? std::min(gain, 1.0f) : 0.0f;
  pitch = pitch > 1e-3f ? pitch : 1e-3f;
  ALuint buffer = d_->BufferFor(clip);
  if (!buffer) return 0;
  int slot = d_->PickSlot();
  Device::Voice& v = d_->voices[static_cast<size_t>(slot)];
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  v.buffer = buffer;
  alSourcef(v.source, AL_GAIN, gain);
  alSourcef(v.source, AL_PITCH, pitch);
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(v.source);
  if (!d_->Check("playing a sound")) {
    v.id = 0;
    return 0;
  }
  v.serial = ++d_->serial;
  v.id = (v.serial << kSlotBits) | static_cast<VoiceId>(slot);
  v.loop = loop;
  return v.id;
}

void OpenALAudioBackend::StopVoice(VoiceId voice) {
  if (Device::Voice* v = d_->Find(voice)) {
    alSourceStop(v->source);
    v->id = 0;
    d_->Check("stopping a sound");
  }
}

void OpenALAudioBackend::SetVoiceGain(VoiceId voice, float gain) {
  if (Device::Voice* v = d_->Find(voice)) {
    alSourcef(v->source, AL_GAIN, gain);
    d_->Check("setting a sound's gain");
  }
}

bool OpenALAudioBackend::VoiceFinished(VoiceId voice) const {
  const Device::Voice* v = d_->Find(voice);
  return !v || !d_->IsPlaying(v->source);
}

void OpenALAudioBackend::StartMusic(int stream, const AudioClipPtr& clip, float gain) {
  Device::Stream* s = d_->StreamFor(stream);
  if (!s) return;
  s->gain = gain;
  d_->Restart(*s, clip);
  d_->Fill(*s);
}

void OpenALAudioBackend::QueueMusic(int stream, const AudioClipPtr& clip) {
  Device::Stream* s = d_->StreamFor(stream);
  if (!s) return;
  if (!Device::Playing(*s)) {
    d_->Restart(*s, clip);
  } else {
    s->next = clip;
  }
  d_->Fill(*s);
}

bool OpenALAudioBackend::MusicWantsNext(int stream) const {
  const Device::Stream* s = d_->FindStream(stream);
  return s && s->active && !s->next && Device::Exhausted(*s);
}

bool OpenALAudioBackend::MusicPlaying(int stream) const {
  const Device::Stream* s = d_->FindStream(stream);
  return s && Device::Playing(*s);
}

void OpenALAudioBackend::SetMusicGain(int stream, float gain) {
  auto it = d_->streams.find(stream);
  if (it == d_->streams.end()) return;
  it->second.gain = gain;
  alSourcef(it->second.source, AL_GAIN, gain);
  d_->Check("setting the music gain");
}

void OpenALAudioBackend::StopMusic(int stream) {
  auto it = d_->streams.find(stream);
  if (it != d_->streams.end()) d_->Restart(it->second, nullptr);
}

void OpenALAudioBackend::Update(float realDelta) {
  for (auto& [index, s] : d_->streams)
    if (s.active) d_->Fill(s);
  d_->FreeOrphans();
}

int OpenALAudioBackend::voiceCount() const { return static_cast<int>(d_->voices.size()); }

int OpenALAudioBackend::uploadedClipCount() const { return static_cast<int>(d_->uploads.size()); }

int OpenALAudioBackend::errorCount() const { return d_->errors; }

}  // namespace engine

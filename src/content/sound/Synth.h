// Building blocks of the procedural sounds: band-limited oscillators, envelopes, one-pole filters,
// delay-tap echo and a small reverb, and the buffer steps that turn a render into a clean clip or a
// seamless loop. Everything renders into engine::AudioClip buffers (interleaved floats in -1..1)
// and is deterministic: noise comes from seeded generators, never from the clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace sound {

constexpr int kSampleRate = 44100;

// Seeded xorshift generator: the same seed gives the same sound on every machine.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  // Uniform in 0..1.
  float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in -1..1.
  float Signed() { return Unit() * 2.0f - 1.0f; }
  float Range(float low, float high) { return low + (high - low) * Unit(); }
  // Uniform integer in 0..count-1 (count > 0).
  int Pick(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, SoftSquare, Noise };

// Attack, decay and release in seconds; sustain is a level 0..1. The attack is an S-curve from
// silence; decay and release fall as (1 - x)^curve, which ends flat (no click) and with a higher
// curve rings out like a struck body.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.0f;
  float release = 0.05f;
  int curve = 2;
};

// Gain of `env` t seconds after the note starts, for a note released `hold` seconds after its start.
float EnvelopeGain(const Adsr& env, float t, float hold);

// One voice. Frequencies in Hz, times in seconds.
struct Tone {
  Wave wave = Wave::Sine;
  float start = 0;    // where the note starts in the buffer; may be negative (cut at 0)
  float hold = 0.1f;  // from the start to the release
  float startHz = 440;
  float endHz = 0;  // pitch sweep target, exponential; 0 keeps startHz
  float sweep = 0;  // length of the sweep; 0 sweeps over the hold
  float gain = 0.5f;
  Adsr env;
  float vibratoHz = 0;
  float vibratoSemitones = 0;
  float tremoloHz = 0;  // slow gain wobble, depth 0..1
  float tremoloDepth = 0;
  float lowPassHz = 0;     // one-pole low-pass; 0 = off
  float lowPassEndHz = 0;  // cutoff sweep over the whole note; 0 keeps lowPassHz
  int lowPassPoles = 1;    // 1 or 2 cascaded poles
  float highPassHz = 0;    // one-pole high-pass; 0 = off
  float pan = 0;           // -1 left .. 1 right; stereo buffers only
  float phase = 0;         // start phase in cycles
  uint32_t seed = 1;       // noise generator
};

// Seconds the tone sounds: hold plus release.
float ToneSeconds(const Tone& tone);

// Adds the tone into the buffer (mono, or stereo with the tone's pan).
void AddTone(engine::AudioClip& out, const Tone& tone);
// Adds many tones at once: the same result as one AddTone each, much faster for long buffers.
void AddTones(engine::AudioClip& out, std::span<const Tone> tones);

// The tones of a buffer rendered a stretch at a time, in order, into memory that holds only that
// stretch: the same samples AddTones makes, for buffers too long to hold. Copying one copies
// where it is.
class ToneStream {
 public:
  // Frames in a stretch (the last one may be shorter). AddTones goes by the same stretches, which
  // is what makes the two alike to the bit.
  static constexpr int kChunkFrames = 4096;

  ToneStream(std::span<const Tone> tones, int sampleRate, int channels, int bufferFrames);
  ToneStream(const ToneStream&);
  ToneStream& operator=(const ToneStream&);
  ToneStream(ToneStream&&) noexcept;
  ToneStream& operator=(ToneStream&&) noexcept;
  ~ToneStream();

  // Adds the stretch that starts at position() into `out`, which holds the buffer from there on
  // (room for at least one stretch), and returns its length in frames; 0 at the buffer's end.
  int AddNext(std::span<float> out);
  // Buffer frame where the next stretch starts.
  int position() const { return position_; }
  // Nothing more to add: the buffer's end is reached or every tone has ended.
  bool Finished() const;

 private:
  class Voice;
  std::vector<Voice> voices_;  // by first frame
  std::vector<std::size_t> active_;
  std::size_t next_ = 0;  // first voice not yet started
  int position_ = 0;
  [[maybe_unused]] int channels_ = 1;  // only the debug check of AddNext's room reads it
  int frames_ = 0;
};

// A plucked note: a sine with a quiet octave and a fast-fading twelfth, all gone after `ring` s.
void AppendPluck(std::vector<Tone>& into, float start, float hz, float gain, float ring, float pan = 0);
void AddPluck(engine::AudioClip& out, float start, float hz, float gain, float ring, float pan = 0);

// A struck bell: inharmonic sine partials, the high ones dying first.
void AppendBell(std::vector<Tone>& into, float start, float hz, float gain, float ring, float pan = 0);
void AddBell(engine::AudioClip& out, float start, float hz, float gain, float ring, float pan = 0);

// Echo as feed-forward delay taps of the dry signal. `cross` takes the tap from the other channel
// of a stereo buffer, for a ping-pong echo.
struct EchoTap {
  float delay = 0.1f;
  float gain = 0.3f;
  bool cross = false;
};
void AddEcho(engine::AudioClip& clip, std::span<const EchoTap> taps);

// The same echo over a buffer that comes a stretch at a time, in order.
class EchoStream {
 public:
  EchoStream(std::span<const EchoTap> taps, int channels, int sampleRate);
  // Adds the echo to the next stretch of interleaved frames, in place.
  void Process(std::span<float> samples);

 private:
  std::vector<EchoTap> taps_;
  std::vector<int> delays_;  // frames
  int channels_ = 1;
  int longest_ = 1;
  std::vector<float> dry_;  // the last `longest_` frames before their echo, as a ring
  int64_t seen_ = 0;        // frames processed
};

// A small room: four damped feedback delay lines per channel and two diffusing all-passes.
struct Reverb {
  float mix = 0.25f;          // wet level added to the dry signal
  float decaySeconds = 2.0f;  // time to fall by 60 dB
  float dampingHz = 3000;     // the tail darkens above this
};
void AddReverb(engine::AudioClip& clip, const Reverb& reverb);

// The same room over a buffer that comes a stretch at a time, in order.
class ReverbStream {
 public:
  ReverbStream(const Reverb& reverb, int channels, int sampleRate);
  ReverbStream(const ReverbStream&);
  ReverbStream& operator=(const ReverbStream&);
  ReverbStream(ReverbStream&&) noexcept;
  ReverbStream& operator=(ReverbStream&&) noexcept;
  ~ReverbStream();
  // Adds the room to the next stretch of interleaved frames, in place.
  void Process(std::span<float> samples);

 private:
  static constexpr std::size_t kCombs = 4, kAllPasses = 2;
  struct Comb;
  struct AllPass;
  int channels_ = 1;
  float wetGain_ = 0;
  std::vector<Comb> combs_;         // kCombs per channel
  std::vector<AllPass> allPasses_;  // kAllPasses per channel
};

// A silent buffer of the given length.
engine::AudioClip MakeClip(const std::string& name, float seconds, int channels, int sampleRate = kSampleRate);
// Frame count of `seconds` at `sampleRate`, rounded.
int FramesFor(float seconds, int sampleRate);

// Raised-cosine fades: the first and the last frame become exactly zero.
void FadeEdges(engine::AudioClip& clip, float fadeInSeconds, float fadeOutSeconds);
// Scales the clip so that its largest sample is `peak`; a silent clip stays silent.
void NormalizePeak(engine::AudioClip& clip, float peak);
float PeakOf(const engine::AudioClip& clip);
float RmsOf(const engine::AudioClip& clip);

// Makes a seamless loop of `loopFrames` from a render of the loop plus a tail: everything that rings
// past the loop end is added onto the start, as the next repetition would hear it, and the buffer
// is cut to the loop. Sounds must all start inside the loop for the result to be exact.
void FoldLoop(engine::AudioClip& clip, int loopFrames);

// Turns a seamless loop so that it starts at its quietest seam among the frames [fromFrame, toFrame)
// (the seam is scored by the samples on both sides of it). Returns the frame that became frame 0.
int RotateToQuietSeam(engine::AudioClip& clip, int fromFrame, int toFrame);

// Semitone number (69 = A4, 440 Hz) to Hz.
float MidiHz(float note);

}  // namespace sound

/*
 * Renders tones into float sample buffers and shapes the result with echo, reverb, fades,
 * levelling and loop folding. A tone becomes a voice that reads a shared wave table, or a noise
 * generator, and adds its output to the buffer. A stream sorts the voices by start frame and lets
 * those that are sounding take turns on short stretches, so a buffer can be filled in one go or
 * piece by piece. The echo and reverb streams likewise carry their delay lines from call to call.
 * Rendering and effects keep the buffer's length, so tails need room that is already there.
 */
#include "content/sound/Synth.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <vector>

namespace sound {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kTableSize = 2048;

// One cycle of each periodic wave, built from a few harmonics so that even high notes stay free of
// aliasing; one guard sample at the end for interpolation.
struct WaveTables {
  std::array<float, kTableSize + 1> sine{};
  std::array<float, kTableSize + 1> triangle{};
  std::array<float, kTableSize + 1> softSquare{};

  // The loop runs to kTableSize inclusive, which fills the guard sample with the start of the next
  // cycle. An interpolating read of the last index therefore needs no wrap test.
  WaveTables() {
    for (int i = 0; i <= kTableSize; ++i) {
      const double x = kTwoPi * static_cast<double>(i) / kTableSize;
      sine[i] = static_cast<float>(std::sin(x));
      double tri = 0;
      double square = 0;
      // Odd harmonics: 1/n^2 with alternating sign for the triangle; a square whose upper
      // harmonics are tapered so it sounds round.
      constexpr std::array<double, 5> kSquareTaper = {1.0, 0.7, 0.45, 0.25, 0.12};
      for (int k = 0; k < 5; ++k) {
        const int n = 2 * k + 1;
        const double sign = (k % 2 == 0) ? 1.0 : -1.0;
        tri += sign * std::sin(n * x) / (n * n);
        square += kSquareTaper[k] * std::sin(n * x) / n;
      }
      // 8/pi^2 is the scale of the endless triangle series. The five harmonics summed here reach
      // about 0.96 at a quarter cycle.
      triangle[i] = static_cast<float>(tri * 8.0 / (kTwoPi * kTwoPi / 4.0));  // peak 1
      softSquare[i] = static_cast<float>(square);
    }
    // The tapered harmonics have no handy closed form for their peak, so it is measured and
    // divided out. Tone gains then mean about the same for each wave.
    float peak = 0;
    for (float v : softSquare) peak = std::max(peak, std::abs(v));
    for (float& v : softSquare) v /= peak;
  }
};

// Built on the first call and unchanged afterwards. The tables live until the program ends, so
// voices can keep raw pointers into them, even when the voices are copied.
const WaveTables& Tables() {
  static const WaveTables tables;
  return tables;
}

// The null pointer for noise doubles as a flag: Voice picks the noise renderer and the noise
// make-up gain by testing the table for null.
const float* TableFor(Wave wave) {
  switch (wave) {
    case Wave::Sine:
      return Tables().sine.data();
    case Wave::Triangle:
      return Tables().triangle.data();
    case Wave::SoftSquare:
      return Tables().softSquare.data();
    case Wave::Noise:
      return nullptr;
  }
  return nullptr;
}

// Table value at a phase of 0..1 (for the slow modulators).
inline float Lookup(const float* table, double phase) {
  const double index = phase * kTableSize;
  const int i = static_cast<int>(index);
  const float f = static_cast<float>(index - i);
  return table[i] + f * (table[i + 1] - table[i]);
}

// Oscillators keep their phase as a 64-bit fraction of a cycle: it wraps by itself, the top 11 bits
// index the table, and it drifts by far less than a sample over minutes (loops stay seamless).
constexpr int kTableBits = 11;
static_assert(kTableSize == 1 << kTableBits);

// The upper 32 bits split into an 11-bit index and a 21-bit fraction; the lower 32 only keep the
// pitch exact. A phase of 2^62, a quarter cycle, gives index 512 and fraction 0, the crest of the
// sine.
inline float LookupFixed(const float* table, uint64_t phase) {
  const auto i = static_cast<uint32_t>(phase >> (64 - kTableBits));
  const auto fraction = static_cast<uint32_t>(phase >> 32) & ((1u << (32 - kTableBits)) - 1);
  const float f = static_cast<float>(fraction) * (1.0f / static_cast<float>(1u << (32 - kTableBits)));
  return table[i] + f * (table[i + 1] - table[i]);
}

// Cycles per frame to a fixed-point phase step. A double holds only 53 bits, so the upper and the
// lower 32 bits of the step are found one after the other. Pitches outside 0..rate are clamped.
inline uint64_t PhaseStep(double cycles) {
  // The limit stays just below 1 because a full cycle would make the upper half 2^32, which the
  // shift would push out, leaving a step of 0. An input of 0.25 gives 2^30 here and a step of
  // 2^62, so four steps wrap to the starting phase.
  const double upper = std::clamp(cycles, 0.0, 0.9999999) * 4294967296.0;
  const auto high = static_cast<uint64_t>(upper);
  return (high << 32) + static_cast<uint64_t>((upper - static_cast<double>(high)) * 4294967296.0);
}

inline float Power(float x, int n) {
  float result = 1;
  for (int i = 0; i < n; ++i) result *= x;
  return result;
}

// The attack is a smoothstep from 0 to 1, with no corner at either end; the decay then falls to
// the sustain level along a power curve. With sustain 0 and curve 3, half of the decay leaves
// 0.5^3 = 0.125. An attack of 0 skips the first branch and so its division, and a decay of 0 goes
// straight to sustain.
float PreReleaseGain(const Adsr& env, float t) {
  if (t < env.attack) {
    const float x = t / env.attack;
    return x * x * (3.0f - 2.0f * x);
  }
  const float d = env.decay > 0 ? (t - env.attack) / env.decay : 1.0f;
  if (d >= 1.0f) return env.sustain;
  return env.sustain + (1.0f - env.sustain) * Power(1.0f - d, env.curve);
}

// Smoothing factor of a one-pole low-pass at `hz`.
inline float OnePoleFactor(double hz, int rate) {
  const double w = kTwoPi * hz / rate;
  return static_cast<float>(w / (1.0 + w));
}

// Filtered noise keeps its loudness whatever the cutoff, so a noise gain means the same for every
// band: a one-pole low-pass passes a/(2-a) of white noise's power.
inline float NoiseMakeUp(float factor, int poles) {
  return std::sqrt((2.0f - factor) / factor) * (poles > 1 ? 1.4f : 1.0f);
}

constexpr int kBlockFrames = 32;

// Running state of one tone while it renders.
struct ToneState {
  const float* table = nullptr;  // nullptr: noise
  uint64_t phase = 0;
  uint64_t step = 0;     // phase step of the current frame
  double increment = 0;  // cycles per frame, before vibrato
  double sweepRatio = 1;
  int sweepFrames = 0;
  double vibrato = 1;  // pitch factor of the current block
  bool lowPass = false;
  bool twoPoles = false;
  float lowFactor = 0;
  float noiseMakeUp = 1;
  float highFactor = 0;
  float low1 = 0, low2 = 0, highState = 0;
  float gain = 0, gainStep = 0;
  float gainLeft = 1, gainRight = 1;
  int first = 0;  // buffer frame of the tone's frame 0
  Rng noise{1};
};

// The state is copied into locals: the output is floats as well, so the compiler would otherwise
// reload every field after each store.
// `samples` holds the buffer from frame `base` on.
template <bool kNoise, bool kStereo, bool kFiltered, bool kSweep>
void RenderBlock(float* samples, int base, ToneState& st, int from, int to) {
  const float* table = st.table;
  uint64_t phase = st.phase;
  uint64_t step = st.step;
  double increment = st.increment;
  const double sweepRatio = st.sweepRatio;
  const int sweepFrames = st.sweepFrames;
  const double vibrato = st.vibrato;
  const bool lowPass = st.lowPass;
  const bool twoPoles = st.twoPoles;
  const float lowFactor = st.lowFactor;
  const float noiseMakeUp = st.noiseMakeUp;
  const float highFactor = st.highFactor;
  float low1 = st.low1, low2 = st.low2, highState = st.highState;
  const float gain = st.gain;
  const float gainStep = st.gainStep;
  const float gainLeft = st.gainLeft, gainRight = st.gainRight;
  const int first = st.first;
  Rng noise = st.noise;
  for (int i = from; i < to; ++i) {
    float s;
    if constexpr (kNoise) {
      // Uniform noise in -1..1 has an RMS of 1/sqrt(3), so sqrt(3) brings it to 1.
      s = noise.Signed() * 1.7320508f;  // unit RMS
    } else {
      s = LookupFixed(table, phase);
      phase += step;
      // The glide multiplies the pitch by a constant ratio per frame, so it is even in musical
      // intervals: from 100 to 400 Hz it passes 200 Hz halfway. After sweepFrames the increment
      // stays at the end pitch.
      if (kSweep && i < sweepFrames) {
        increment *= sweepRatio;
        step = PhaseStep(increment * vibrato);
      }
    }
    // One filtered variant serves low-pass, high-pass or both, so which of them applies is still
    // tested at run time.
    if (kFiltered && lowPass) {
      low1 += lowFactor * (s - low1);
      s = low1;
      if (twoPoles) {
        low2 += lowFactor * (low1 - low2);
        s = low2;
      }
      if constexpr (kNoise) s *= noiseMakeUp;
    }
    // The high-pass is the signal minus its own low-passed copy.
    if (kFiltered && highFactor > 0) {
      highState += highFactor * (s - highState);
      s -= highState;
    }
    const float g = gain + gainStep * static_cast<float>(i - from);
    const int frame = first + i;
    // A tone that starts before the buffer still runs through its early frames. Only the write is
    // skipped, so phase, sweep, filters and noise are already right when frame 0 arrives.
    if (frame < 0) continue;
    const int n = frame - base;
    if constexpr (kStereo) {
      samples[2 * static_cast<std::size_t>(n)] += s * g * gainLeft;
      samples[2 * static_cast<std::size_t>(n) + 1] += s * g * gainRight;
    } else {
      samples[n] += s * g;
    }
  }
  st.phase = phase;
  st.step = step;
  st.increment = increment;
  st.low1 = low1;
  st.low2 = low2;
  st.highState = highState;
  // A block may be cut short by the end of a stretch. Moving the gain on by the frames done lets
  // the rest of the block continue the same ramp.
  st.gain = gain + gainStep * static_cast<float>(to - from);
  st.noise = noise;
}

using RenderFunction = void (*)(float*, int, ToneState&, int, int);

// The inner loop is specialised for what the tone uses, so a plain tone carries no filter or sweep.
template <bool kNoise, bool kStereo>
RenderFunction PickRenderer(bool filtered, bool sweep) {
  if (filtered) return sweep ? RenderBlock<kNoise, kStereo, true, true> : RenderBlock<kNoise, kStereo, true, false>;
  return sweep ? RenderBlock<kNoise, kStereo, false, true> : RenderBlock<kNoise, kStereo, false, false>;
}

RenderFunction PickRenderer(bool noise, bool stereo, bool filtered, bool sweep) {
  // Noise has no pitch, so its sweep flag is dropped.
  if (noise) return stereo ? PickRenderer<true, true>(filtered, false) : PickRenderer<true, false>(filtered, false);
  return stereo ? PickRenderer<false, true>(filtered, sweep) : PickRenderer<false, false>(filtered, sweep);
}

// Partials of plucks and bells stop below the top of the band.
constexpr float kHighestPartialHz = 0.45f * kSampleRate;

}  // namespace

// A tone being rendered. It renders forward in pieces, so that many voices can take turns on one
// stretch of the buffer.
class ToneStream::Voice {
 public:
  // Works out all that stays fixed for the tone; render_ is chosen last because it depends on the
  // table, filter and sweep settings made before it.
  Voice(const Tone& tone, int rate, int channels, int bufferFrames) : tone_(tone), rate_(rate), stereo_(channels == 2) {
    first_ = FramesFor(tone.start, rate);
    count_ = FramesFor(ToneSeconds(tone), rate);
    // A silent tone, or one starting at or past the buffer's end, gets an end of 0 or less. Done()
    // is then true at once and ToneStream drops the voice.
    end_ = tone.gain == 0 ? 0 : std::min(count_, bufferFrames - first_);
    st_.table = TableFor(tone.wave);
    st_.phase = PhaseStep(tone.phase - std::floor(tone.phase));
    st_.increment = tone.startHz / rate;
    // An endHz of 0 or less means a steady pitch. With a real glide, a sweep time of 0 or less
    // stands for the whole hold.
    const float endHz = tone.endHz > 0 ? tone.endHz : tone.startHz;
    if (endHz != tone.startHz && tone.startHz > 0 && endHz > 0) {
      st_.sweepFrames = std::max(1, FramesFor(tone.sweep > 0 ? tone.sweep : tone.hold, rate));
      st_.sweepRatio = std::pow(endHz / tone.startHz, 1.0 / st_.sweepFrames);
    }
    st_.lowPass = tone.lowPassHz > 0;
    st_.twoPoles = tone.lowPassPoles > 1;
    st_.highFactor = tone.highPassHz > 0 ? OnePoleFactor(tone.highPassHz, rate) : 0;
    st_.noise = Rng(tone.seed);
    st_.first = first_;
    // Equal-power panning: pan -1..1 becomes an angle of 0..90 degrees. The factor sqrt(2) makes
    // the centre exactly 1 on both sides, as in mono, while a hard pan gives 1.414 on one side and
    // 0 on the other.
    const float angle = (std::clamp(tone.pan, -1.0f, 1.0f) + 1.0f) * 0.78539816f;
    st_.gainLeft = stereo_ ? std::cos(angle) * 1.41421356f : 1.0f;
    st_.gainRight = stereo_ ? std::sin(angle) * 1.41421356f : 1.0f;
    sweepFilter_ = st_.lowPass && tone.lowPassEndHz > 0;
    lowPassRatio_ = sweepFilter_ ? std::pow(tone.lowPassEndHz / tone.lowPassHz, 1.0 / count_) : 1.0;
    // StartBlock takes each block's starting gain from the end of the previous one, so the first
    // needs this seed.
    gainNext_ = GainAt(0);
    render_ = PickRenderer(st_.table == nullptr, stereo_, st_.lowPass || st_.highFactor > 0, st_.sweepFrames > 0);
  }

  int FirstFrame() const { return first_; }
  bool Done() const { return next_ >= end_; }

  // Renders the tone's frames that fall before buffer frame `to` into `samples`, which holds the
  // buffer from frame `base` on.
  void RenderUntil(float* samples, int base, int to) {
    const int limit = std::min(end_, to - first_);
    while (next_ < limit) {
      if (next_ == blockEnd_) StartBlock();
      const int stop = std::min(blockEnd_, limit);
      render_(samples, base, st_, next_, stop);
      next_ = stop;
    }
  }

 private:
  // Envelope, tremolo, vibrato and filter sweeps change slowly: they are set per block of frames,
  // the gain ramping linearly across the block; the waveform itself runs per frame.
  void StartBlock() {
    const int blockStart = next_;
    blockEnd_ = std::min(end_, blockStart + kBlockFrames);
    // The gain is read no later than the tone's last frame. A held tone without release would
    // otherwise ramp towards the 0 that EnvelopeGain returns from the hold time on.
    const float gainEnd = GainAt(std::min(blockEnd_, count_ - 1));
    st_.gain = gainNext_;
    st_.gainStep = (gainEnd - gainNext_) / static_cast<float>(blockEnd_ - blockStart);
    gainNext_ = gainEnd;
    st_.vibrato = 1.0;
    if (tone_.vibratoSemitones != 0) {
      const double cycles = static_cast<double>(tone_.vibratoHz) / rate_ * blockStart;
      // 0.05776 is ln(2)/12, the straight-line form of 2^(s/12): one semitone gives 1.0578,
      // against an exact 1.0595.
      st_.vibrato = 1.0 + tone_.vibratoSemitones * 0.05776 * Lookup(Tables().sine.data(), cycles - std::floor(cycles));
    }
    // Needs the vibrato factor set above. The increment itself stays free of vibrato, so the sweep
    // does not accumulate it.
    st_.step = PhaseStep(st_.increment * st_.vibrato);
    // A fixed cutoff is computed once, in the first block; a sweeping one moves geometrically from
    // lowPassHz towards lowPassEndHz over the tone's length. The make-up gain follows it so that
    // noise keeps its level.
    if (st_.lowPass && (blockStart == 0 || sweepFilter_)) {
      st_.lowFactor = OnePoleFactor(tone_.lowPassHz * std::pow(lowPassRatio_, blockStart), rate_);
      st_.noiseMakeUp = st_.table == nullptr ? NoiseMakeUp(st_.lowFactor, tone_.lowPassPoles) : 1.0f;
    }
  }

  float GainAt(int frame) const {
    float gain =
        tone_.gain * EnvelopeGain(tone_.env, static_cast<float>(frame) / static_cast<float>(rate_), tone_.hold);
    if (tone_.tremoloDepth > 0) {
      const double cycles = static_cast<double>(tone_.tremoloHz) / rate_ * frame;
      // Tremolo only lowers the gain, between 1 and 1 - depth. A depth of 0.4 swings between 1 and
      // 0.6 and starts at 0.8, where the sine is 0.
      gain *= 1.0f - tone_.tremoloDepth * 0.5f * (1.0f + Lookup(Tables().sine.data(), cycles - std::floor(cycles)));
    }
    return gain;
  }

  // A copy, so the caller's tones need not outlive the stream.
  Tone tone_;
  int rate_;
  bool stereo_;
  int first_ = 0;  // buffer frame of the tone's frame 0
  int count_ = 0;  // frames the tone lasts
  int end_ = 0;    // frames to render (the buffer may end first)
  int next_ = 0;   // next tone frame to render
  int blockEnd_ = 0;
  float gainNext_ = 0;
  bool sweepFilter_ = false;
  double lowPassRatio_ = 1;
  ToneState st_;
  RenderFunction render_ = nullptr;
};

// A delay line with a damped feedback path (one comb of the reverb).
struct ReverbStream::Comb {
  std::vector<float> line;
  int index = 0;
  float feedback = 0;
  float damp = 0;
  float low = 0;
  // Returns what entered one line length ago, without the new input. The low-pass sits inside the
  // feedback, so high frequencies lose more on every pass and the tail grows darker. The line must
  // not be empty.
  float Process(float x) {
    const float y = line[index];
    low += damp * (y - low);
    line[index] = x + feedback * low;
    if (++index == static_cast<int>(line.size())) index = 0;
    return y;
  }
};

// A Schroeder all-pass: it smears the combs' separate echoes into a denser tail while passing all
// frequencies at equal strength over time.
struct ReverbStream::AllPass {
  std::vector<float> line;
  int index = 0;
  float gain = 0.6f;
  float Process(float x) {
    const float delayed = line[index];
    const float y = delayed - gain * x;
    line[index] = x + gain * y;
    if (++index == static_cast<int>(line.size())) index = 0;
    return y;
  }
};

// A xorshift generator: the same seed repeats the same noise. A state of 0 would stay 0 for good,
// so it must never be reached by seeding.
uint32_t Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

float EnvelopeGain(const Adsr& env, float t, float hold) {
  if (t < 0) return 0;
  if (t < hold) return PreReleaseGain(env, t);
  if (env.release <= 0) return 0;
  const float r = (t - hold) / env.release;
  if (r >= 1.0f) return 0;
  // The release starts from the level reached at `hold`, so a note let go in mid-attack does not
  // jump. From 0.5 with curve 2, half of the release leaves 0.5 * 0.25 = 0.125.
  return PreReleaseGain(env, hold) * Power(1.0f - r, env.curve);
}

float ToneSeconds(const Tone& tone) { return tone.hold + std::max(0.0f, tone.env.release); }

// Rounds to the nearest frame, so 0.003 s at 44100 Hz is 132 frames. Tone starts, tone lengths and
// clip lengths share this rounding and so agree with each other.
int FramesFor(float seconds, int sampleRate) {
  return static_cast<int>(std::lround(static_cast<double>(seconds) * sampleRate));
}

void AddTone(engine::AudioClip& out, const Tone& tone) { AddTones(out, std::span<const Tone>(&tone, 1)); }

void AddTones(engine::AudioClip& out, std::span<const Tone> tones) {
  assert((out.channels == 1 || out.channels == 2) && "AddTones renders into mono or stereo buffers");
  ToneStream stream(tones, out.sampleRate, out.channels, out.frames());
  while (!stream.Finished()) {
    const auto at = static_cast<std::size_t>(stream.position()) * out.channels;
    stream.AddNext(std::span<float>(out.samples).subspan(at));
  }
}

ToneStream::ToneStream(std::span<const Tone> tones, int sampleRate, int channels, int bufferFrames)
    : channels_(channels), frames_(bufferFrames) {
  voices_.reserve(tones.size());
  for (const Tone& tone : tones) {
    Voice voice(tone, sampleRate, channels, bufferFrames);
    if (!voice.Done()) voices_.push_back(std::move(voice));
  }
  // AddNext admits voices from the front and stops at the first that starts later, so it relies on
  // this order. Equal starts keep the order in which the tones were given.
  std::stable_sort(voices_.begin(), voices_.end(),
                   [](const Voice& a, const Voice& b) { return a.FirstFrame() < b.FirstFrame(); });
}

// These are defaulted here, where Voice is a complete type, because the vector of voices needs its
// definition. A copied stream stays valid since active_ holds indices, not pointers.
ToneStream::ToneStream(const ToneStream&) = default;
ToneStream& ToneStream::operator=(const ToneStream&) = default;
ToneStream::ToneStream(ToneStream&&) noexcept = default;
ToneStream& ToneStream::operator=(ToneStream&&) noexcept = default;
ToneStream::~ToneStream() = default;

// May be true before the end of the buffer: once no voice is left, nothing would be added to the
// remaining frames.
bool ToneStream::Finished() const { return position_ >= frames_ || (active_.empty() && next_ == voices_.size()); }

// The span must begin at the buffer frame given by position(). Output is added to what it already
// holds, and the number of frames covered is returned, or 0 at the end of the buffer.
int ToneStream::AddNext(std::span<float> out) {
  const int chunkStart = position_;
  const int chunkEnd = std::min(frames_, chunkStart + kChunkFrames);
  if (chunkStart >= chunkEnd) return 0;
  assert(out.size() >= static_cast<std::size_t>(chunkEnd - chunkStart) * channels_ && "ToneStream: room for a stretch");
  // Every voice sounding in a short stretch renders into it before the next stretch starts, so the
  // stretch stays in cache however long the buffer is.
  while (next_ < voices_.size() && voices_[next_].FirstFrame() < chunkEnd) active_.push_back(next_++);
  for (std::size_t index : active_) voices_[index].RenderUntil(out.data(), chunkStart, chunkEnd);
  std::erase_if(active_, [&](std::size_t index) { return voices_[index].Done(); });
  position_ = chunkEnd;
  return chunkEnd - chunkStart;
}

// Adds up to three harmonics, the higher ones weaker and shorter, so the tone mellows as it rings.
// The decay spans the whole hold down to a sustain of 0, so by the end almost nothing is left and
// no release is needed to avoid a click.
void AppendPluck(std::vector<Tone>& into, float start, float hz, float gain, float ring, float pan) {
  constexpr std::array<float, 3> kPartial = {1.0f, 2.0f, 3.0f};
  constexpr std::array<float, 3> kGain = {1.0f, 0.22f, 0.08f};
  constexpr std::array<float, 3> kRing = {1.0f, 0.5f, 0.2f};
  for (std::size_t k = 0; k < kPartial.size(); ++k) {
    Tone tone;
    tone.start = start;
    tone.startHz = hz * kPartial[k];
    // The ratios rise, so once one partial is too high the later ones are too.
    if (tone.startHz >= kHighestPartialHz) break;
    tone.hold = ring * kRing[k];
    tone.env = {.attack = 0.003f, .decay = tone.hold, .sustain = 0, .release = 0, .curve = 3};
    tone.gain = gain * kGain[k];
    tone.pan = pan;
    into.push_back(tone);
  }
}

// Built like the pluck, but mostly with ratios that are not whole numbers, which gives the
// metallic sound: 500 Hz yields 500, 1000, 1380, 2035 and 2715 Hz. The staggered phases keep the
// partials from starting in step.
void AppendBell(std::vector<Tone>& into, float start, float hz, float gain, float ring, float pan) {
  constexpr std::array<float, 5> kRatio = {1.0f, 2.0f, 2.76f, 4.07f, 5.43f};
  constexpr std::array<float, 5> kGain = {1.0f, 0.3f, 0.45f, 0.2f, 0.1f};
  constexpr std::array<float, 5> kRing = {1.0f, 0.7f, 0.45f, 0.3f, 0.18f};
  for (std::size_t k = 0; k < kRatio.size(); ++k) {
    Tone tone;
    tone.start = start;
    tone.startHz = hz * kRatio[k];
    if (tone.startHz >= kHighestPartialHz) break;
    tone.hold = ring * kRing[k];
    tone.env = {.attack = 0.002f, .decay = tone.hold, .sustain = 0, .release = 0, .curve = 4};
    tone.gain = gain * kGain[k];
    tone.pan = pan;
    tone.phase = 0.1f * static_cast<float>(k);
    into.push_back(tone);
  }
}

void AddPluck(engine::AudioClip& out, float start, float hz, float gain, float ring, float pan) {
  std::vector<Tone> tones;
  AppendPluck(tones, start, hz, gain, ring, pan);
  AddTones(out, tones);
}

void AddBell(engine::AudioClip& out, float start, float hz, float gain, float ring, float pan) {
  std::vector<Tone> tones;
  AppendBell(tones, start, hz, gain, ring, pan);
  AddTones(out, tones);
}

void AddEcho(engine::AudioClip& clip, std::span<const EchoTap> taps) {
  EchoStream(taps, clip.channels, clip.sampleRate).Process(clip.samples);
}

EchoStream::EchoStream(std::span<const EchoTap> taps, int channels, int sampleRate)
    : taps_(taps.begin(), taps.end()), channels_(channels) {
  for (const EchoTap& tap : taps) {
    // At least one frame, because Process stores the current frame only after the taps have read.
    delays_.push_back(std::max(1, FramesFor(tap.delay, sampleRate)));
    longest_ = std::max(longest_, delays_.back());
  }
  dry_.assign(static_cast<std::size_t>(longest_) * channels, 0.0f);
}

void EchoStream::Process(std::span<float> samples) {
  const auto channels = static_cast<std::size_t>(channels_);
  std::vector<float> frame(channels);
  for (std::size_t at = 0; at + channels <= samples.size(); at += channels) {
    // The dry frame is saved before the taps add to it. Storing the mixed frame would make the
    // echoes echo again.
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), channels, frame.begin());
    for (std::size_t k = 0; k < taps_.size(); ++k) {
      const int64_t source = seen_ - delays_[k];
      if (source < 0) continue;
      // Taps read the dry signal, kept for as far back as the longest one reaches.
      const float* from = &dry_[static_cast<std::size_t>(source % longest_) * channels];
      for (std::size_t c = 0; c < channels; ++c) {
        const std::size_t fromChannel = (taps_[k].cross && channels == 2) ? 1 - c : c;
        samples[at + c] += taps_[k].gain * from[fromChannel];
      }
    }
    // Must follow the taps: the longest one reads this very slot. With longest_ = 3 and seen_ = 5,
    // slot 2 still holds frame 2 until frame 5 replaces it.
    std::copy(frame.begin(), frame.end(), dry_.begin() + static_cast<std::ptrdiff_t>((seen_ % longest_) * channels));
    ++seen_;
  }
}

void AddReverb(engine::AudioClip& clip, const Reverb& reverb) {
  ReverbStream(reverb, clip.channels, clip.sampleRate).Process(clip.samples);
}

ReverbStream::ReverbStream(const Reverb& reverb, int channels, int rate)
    : channels_(channels), wetGain_(reverb.mix * 0.25f) {
  constexpr std::array<float, kCombs> kCombMs = {29.7f, 37.1f, 41.1f, 43.7f};
  constexpr std::array<float, kAllPasses> kAllPassMs = {5.0f, 1.7f};
  combs_.resize(static_cast<std::size_t>(channels) * kCombs);
  allPasses_.resize(static_cast<std::size_t>(channels) * kAllPasses);
  for (int c = 0; c < channels; ++c) {
    // The right channel's lines are a little longer, which spreads the tail across the field.
    const int spread = c * 23;
    for (std::size_t k = 0; k < kCombMs.size(); ++k) {
      const int length = FramesFor(kCombMs[k] / 1000.0f, rate) + spread;
      Comb& comb = combs_[static_cast<std::size_t>(c) * kCombs + k];
      comb.line.assign(length, 0.0f);
      // Chosen so that the tail falls by 60 dB in decaySeconds, whatever the line length. A line
      // of 1813 frames at 44100 Hz with a decay of 1 s gets 10^(-0.123), about 0.75 per pass.
      comb.feedback =
          static_cast<float>(std::pow(10.0, -3.0 * length / (static_cast<double>(reverb.decaySeconds) * rate)));
      comb.damp = OnePoleFactor(reverb.dampingHz, rate);
    }
    for (std::size_t k = 0; k < kAllPassMs.size(); ++k) {
      allPasses_[static_cast<std::size_t>(c) * kAllPasses + k].line.assign(
          FramesFor(kAllPassMs[k] / 1000.0f, rate) + spread / 3, 0.0f);
    }
  }
}

ReverbStream::ReverbStream(const ReverbStream&) = default;
ReverbStream& ReverbStream::operator=(const ReverbStream&) = default;
ReverbStream::ReverbStream(ReverbStream&&) noexcept = default;
ReverbStream& ReverbStream::operator=(ReverbStream&&) noexcept = default;
ReverbStream::~ReverbStream() = default;

void ReverbStream::Process(std::span<float> samples) {
  const auto channels = static_cast<std::size_t>(channels_);
  for (std::size_t at = 0; at + channels <= samples.size(); at += channels) {
    for (std::size_t c = 0; c < channels; ++c) {
      const float x = samples[at + c];
      float wet = 0;
      // The combs run side by side on the dry input, then the all-passes run one after another on
      // their sum. The dry signal keeps its full level.
      for (std::size_t k = 0; k < kCombs; ++k) wet += combs_[c * kCombs + k].Process(x);
      for (std::size_t k = 0; k < kAllPasses; ++k) wet = allPasses_[c * kAllPasses + k].Process(wet);
      samples[at + c] = x + wetGain_ * wet;
    }
  }
}

engine::AudioClip MakeClip(const std::string& name, float seconds, int channels, int sampleRate) {
  engine::AudioClip clip;
  clip.name = name;
  clip.sampleRate = sampleRate;
  clip.channels = channels;
  clip.samples.assign(static_cast<std::size_t>(FramesFor(seconds, sampleRate)) * channels, 0.0f);
  return clip;
}

void FadeEdges(engine::AudioClip& clip, float fadeInSeconds, float fadeOutSeconds) {
  const int frames = clip.frames();
  const int channels = clip.channels;
  // At least one frame, so the outermost samples become 0 even for a fade time of 0. An empty clip
  // gives 0 and skips both loops.
  const int fadeIn = std::min(frames, std::max(1, FramesFor(fadeInSeconds, clip.sampleRate)));
  const int fadeOut = std::min(frames, std::max(1, FramesFor(fadeOutSeconds, clip.sampleRate)));
  for (int i = 0; i < fadeIn; ++i) {
    // A raised cosine, flat at both ends: four frames get 0, 0.146, 0.5 and 0.854. In a clip
    // shorter than both fades together, the overlapping gains multiply.
    const float g = 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * i / fadeIn));
    for (int c = 0; c < channels; ++c) clip.samples[static_cast<std::size_t>(i) * channels + c] *= g;
  }
  for (int j = 0; j < fadeOut; ++j) {
    const int i = frames - 1 - j;
    const float g = 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi * 0.5 * j / fadeOut));
    for (int c = 0; c < channels; ++c) clip.samples[static_cast<std::size_t>(i) * channels + c] *= g;
  }
}

float PeakOf(const engine::AudioClip& clip) {
  float peak = 0;
  for (float v : clip.samples) peak = std::max(peak, std::abs(v));
  return peak;
}

float RmsOf(const engine::AudioClip& clip) {
  if (clip.samples.empty()) return 0;
  double sum = 0;
  for (float v : clip.samples) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(clip.samples.size())));
}

void NormalizePeak(engine::AudioClip& clip, float peak) {
  const float current = PeakOf(clip);
  // A silent clip has no peak to scale from and is left alone, which also avoids a division by
  // zero.
  if (current <= 0) return;
  const float scale = peak / current;
  for (float& v : clip.samples) v *= scale;
}

// Lays whatever rings past the loop's end over its beginning, so the tail is heard when the loop
// comes round. The modulo lets a tail span several loops: with 4 loop frames, frame 9 lands on
// frame 1. Sources lie beyond the loop and targets within it, so no sum is read again.
void FoldLoop(engine::AudioClip& clip, int loopFrames) {
  assert(loopFrames > 0 && "FoldLoop needs a loop of at least one frame");
  const int channels = clip.channels;
  const int frames = clip.frames();
  for (int i = loopFrames; i < frames; ++i) {
    const std::size_t to = static_cast<std::size_t>(i % loopFrames) * channels;
    const std::size_t from = static_cast<std::size_t>(i) * channels;
    for (int c = 0; c < channels; ++c) clip.samples[to + c] += clip.samples[from + c];
  }
  clip.samples.resize(static_cast<std::size_t>(std::min(frames, loopFrames)) * channels);
}

// Finds the frame in fromFrame..toFrame, end excluded, where it and its predecessor are quietest
// together, and makes it the first frame. The clip must already loop, because its old end and
// start now meet inside it. Returns the number of frames shifted; the earliest of equal candidates
// wins.
int RotateToQuietSeam(engine::AudioClip& clip, int fromFrame, int toFrame) {
  const int frames = clip.frames();
  const int channels = clip.channels;
  if (frames < 2) return 0;
  fromFrame = std::clamp(fromFrame, 0, frames - 1);
  toFrame = std::clamp(toFrame, fromFrame + 1, frames);
  int best = fromFrame;
  float bestScore = 1e30f;
  for (int k = fromFrame; k < toFrame; ++k) {
    const int before = (k + frames - 1) % frames;
    float score = 0;
    for (int c = 0; c < channels; ++c) {
      score += std::abs(clip.samples[static_cast<std::size_t>(before) * channels + c]) +
               std::abs(clip.samples[static_cast<std::size_t>(k) * channels + c]);
    }
    if (score < bestScore) {
      bestScore = score;
      best = k;
    }
  }
  std::rotate(clip.samples.begin(), clip.samples.begin() + static_cast<std::ptrdiff_t>(best) * channels,
              clip.samples.end());
  return best;
}

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz. Fractions give pitches
// between the keys.
float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

}  // namespace sound

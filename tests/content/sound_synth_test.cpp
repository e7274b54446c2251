// The synthesizer's building blocks: envelopes, oscillators, the chunked tone renderer, echo,
// reverb, and the loop steps (fold, seam rotation).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "content/sound/Synth.h"
#include "content/sound_checks.h"

namespace {

using namespace sound;
constexpr double kPi = 3.14159265358979323846;

// Turns a whole frame number into the seconds that tones, taps and clips take, so a test can aim
// at one exact frame. The rotation test asserts that 999 frames survive the trip through MakeClip.
float Seconds(int frames) { return static_cast<float>(frames) / kSampleRate; }

TEST(SoundEnvelope, StartsSilentHoldsAndReleasesFromWhereItIs) {
  // Curve 2 makes the falls quadratic: halfway through the decay the gain is 0.5 + 0.5 * 0.5^2 =
  // 0.625, and halfway through the release it is 0.5 * 0.5^2 = 0.125.
  const Adsr env{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.3f, .curve = 2};
  struct Case {
    float t, hold, gain;
  };
  // The final case lets go at 0.05 s, when the attack has only reached 0.5. At 0.2 s half of the
  // release has passed, so 0.5 * 0.25 = 0.125 is left; a release that began from full gain would
  // give 0.25.
  const std::vector<Case> cases = {
      {-0.01f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f},    {0.05f, 0.5f, 0.5f},    // S-curve attack, half way
      {0.1f, 0.5f, 1.0f},   {0.2f, 0.5f, 0.625f},  {0.3f, 0.5f, 0.5f},     // decay to the sustain level
      {0.45f, 0.5f, 0.5f},  {0.65f, 0.5f, 0.125f}, {0.8f, 0.5f, 0.0f},     // release over 0.3 s
      {2.0f, 0.5f, 0.0f},   {0.05f, 0.05f, 0.5f},  {0.2f, 0.05f, 0.125f},  // released during the attack
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EnvelopeGain(env, c.t, c.hold), c.gain, 1e-5f) << "t " << c.t << " hold " << c.hold;
  }
}

TEST(SoundOscillator, SineFollowsItsFrequency) {
  engine::AudioClip clip = MakeClip("sine", 0.1f, 1);
  Tone tone;
  tone.startHz = 1000;
  tone.hold = 0.1f;
  tone.gain = 0.5f;
  // With no attack, decay or release and a sustain of 1 the envelope is flat, so the samples are
  // the bare oscillator times the gain and can be held against a formula.
  tone.env = {.attack = 0, .decay = 0, .sustain = 1, .release = 0, .curve = 1};
  AddTone(clip, tone);
  for (int i = 0; i < clip.frames(); ++i) {
    // Computed afresh from the frame number, so the expected value gathers no phase error along
    // the clip. It also fixes the starting phase at zero.
    const double expected = 0.5 * std::sin(2 * kPi * 1000.0 * i / kSampleRate);
    ASSERT_NEAR(clip.samples[static_cast<std::size_t>(i)], expected, 1e-4) << "frame " << i;
  }
}

// Frequency from the zero crossings in [from, to) seconds.
double MeasuredHz(const engine::AudioClip& clip, float from, float to) {
  int crossings = 0;
  const int a = FramesFor(from, kSampleRate), b = FramesFor(to, kSampleRate);
  for (int i = a + 1; i < b; ++i) {
    // Zero counts as not negative, so a crossing that lands exactly on a sample (-, 0, + or +, 0,
    // -) is counted once, not twice.
    if ((clip.samples[static_cast<std::size_t>(i - 1)] < 0) != (clip.samples[static_cast<std::size_t>(i)] < 0)) {
      ++crossings;
    }
  }
  // A cycle has two crossings. The count is whole, so one crossing more or less is worth 10 Hz
  // over a 0.05 s window, 25 Hz over 0.02 s and 1.25 Hz over 0.4 s; the callers' tolerances have
  // to allow for that.
  return crossings / 2.0 / (to - from);
}

TEST(SoundOscillator, SweepMovesFromStartToEndPitchAndStays) {
  engine::AudioClip clip = MakeClip("sweep", 1.0f, 1);
  Tone tone;
  tone.startHz = 200;
  tone.endHz = 800;
  tone.sweep = 0.5f;
  tone.hold = 1.0f;
  tone.env = {.attack = 0, .decay = 0, .sustain = 1, .release = 0, .curve = 1};
  AddTone(clip, tone);
  // The measurement averages over its window, so the expected pitch is taken at the middle, 0.025
  // s: 200 * 4^0.05 is about 214 Hz.
  EXPECT_NEAR(MeasuredHz(clip, 0.0f, 0.05f), 200 * std::pow(4.0, 0.025 / 0.5), 15);
  // A linear sweep would be at 500 Hz here, well outside the tolerance.
  EXPECT_NEAR(MeasuredHz(clip, 0.24f, 0.26f), 400, 30);  // exponential: an octave half way
  EXPECT_NEAR(MeasuredHz(clip, 0.6f, 1.0f), 800, 10);
}

// A mix of everything a tone can do, crossing many render chunks.
std::vector<Tone> MixedTones(int offsetFrames) {
  // Each tone's start gets the same offset, so two calls with different offsets describe the same
  // mix moved as a whole.
  const float offset = Seconds(offsetFrames);
  std::vector<Tone> tones;
  Tone pad;
  pad.wave = Wave::Triangle;
  // The five starts (frames 1000, 5000, 7, 12345 and 20000) are staggered, so tones begin at
  // unrelated positions and overlap one another.
  pad.start = offset + Seconds(1000);
  pad.hold = 0.8f;
  pad.startHz = 220;
  pad.env = {.attack = 0.2f, .decay = 0, .sustain = 1, .release = 0.4f, .curve = 2};
  pad.vibratoHz = 5;
  pad.vibratoSemitones = 0.2f;
  pad.tremoloHz = 3;
  pad.tremoloDepth = 0.5f;
  pad.pan = -0.4f;
  tones.push_back(pad);
  Tone wind;
  wind.wave = Wave::Noise;
  wind.start = offset + Seconds(5000);
  wind.hold = 0.6f;
  wind.env = {.attack = 0.2f, .decay = 0.4f, .sustain = 0, .release = 0.01f, .curve = 2};
  wind.lowPassHz = 400;
  wind.lowPassEndHz = 3000;
  wind.lowPassPoles = 2;
  wind.highPassHz = 150;
  wind.pan = 0.7f;
  // The seed is fixed so that separate renders can draw the same noise; the sample-by-sample
  // comparisons would fail on different noise.
  wind.seed = 99;
  tones.push_back(wind);
  Tone chirp;
  chirp.wave = Wave::SoftSquare;
  chirp.start = offset + Seconds(7);
  chirp.hold = 0.3f;
  chirp.startHz = 900;
  chirp.endHz = 300;
  chirp.env = {.attack = 0.01f, .decay = 0.3f, .sustain = 0, .release = 0.01f, .curve = 3};
  chirp.lowPassHz = 2500;
  tones.push_back(chirp);
  AppendBell(tones, offset + Seconds(12345), 1320, 0.3f, 0.5f, 0.2f);
  AppendPluck(tones, offset + Seconds(20000), 440, 0.3f, 0.4f, -0.2f);
  return tones;
}

TEST(SoundRenderer, ToneIsTheSameWhereverItFallsInTheBuffer) {
  // Long buffers render in chunks; a tone must not depend on where the chunk edges cut it.
  constexpr int kShift = 1234;
  engine::AudioClip early = MakeClip("early", 1.5f, 2);
  engine::AudioClip late = MakeClip("late", 1.5f, 2);
  AddTones(early, MixedTones(0));
  AddTones(late, MixedTones(kShift));
  // Two silent clips would also match, so the mix has to be audible before the comparison means
  // anything.
  ASSERT_GT(RmsOf(early), 0.01f);
  // Frame i of the early clip belongs at i + 1234 in the late one. The loop stops where that index
  // would leave the late clip, so the early clip's last 1234 frames are not compared.
  for (int i = 0; i + kShift < late.frames(); ++i) {
    for (int c = 0; c < 2; ++c) {
      ASSERT_NEAR(soundcheck::Sample(late, i + kShift, c), soundcheck::Sample(early, i, c), 1e-6f)
          << "frame " << i << " channel " << c;
    }
  }
}

TEST(SoundRenderer, TonesRenderedTogetherEqualTheirSum) {
  const std::vector<Tone> tones = MixedTones(300);
  engine::AudioClip together = MakeClip("together", 1.5f, 2);
  engine::AudioClip oneByOne = MakeClip("one by one", 1.5f, 2);
  AddTones(together, tones);
  // The tolerance below leaves room for float rounding, since a joint render may add the tones up
  // in another order than one call per tone.
  for (const Tone& tone : tones) AddTone(oneByOne, tone);
  for (std::size_t i = 0; i < together.samples.size(); ++i) {
    ASSERT_NEAR(together.samples[i], oneByOne.samples[i], 1e-6f) << "sample " << i;
  }
}

TEST(SoundRenderer, PanSendsAToneToOneSide) {
  struct Case {
    float pan, left, right;
  };
  // The panning keeps the power constant, with the centre at unity: left^2 + right^2 is 2 in each
  // case, as 1 + 1 in the middle and 1.414^2 at either side.
  const std::vector<Case> cases = {{-1, 1.414f, 0}, {0, 1, 1}, {1, 0, 1.414f}};
  for (const Case& c : cases) {
    engine::AudioClip clip = MakeClip("pan", 0.05f, 2);
    Tone tone;
    tone.startHz = 441;
    tone.hold = 0.05f;
    tone.gain = 1;
    tone.env = {.attack = 0, .decay = 0, .sustain = 1, .release = 0, .curve = 1};
    tone.pan = c.pan;
    AddTone(clip, tone);
    float left = 0, right = 0;
    for (int i = 0; i < clip.frames(); ++i) {
      // The tone runs through about 22 cycles (441 Hz for 0.05 s), so the largest sample comes
      // close to the true amplitude of the channel.
      left = std::max(left, std::abs(soundcheck::Sample(clip, i, 0)));
      right = std::max(right, std::abs(soundcheck::Sample(clip, i, 1)));
    }
    EXPECT_NEAR(left, c.left, 0.01f) << "pan " << c.pan;
    EXPECT_NEAR(right, c.right, 0.01f) << "pan " << c.pan;
  }
}

TEST(SoundEcho, TapsRepeatTheDrySignalAndPingPongCrosses) {
  engine::AudioClip clip = MakeClip("echo", 0.1f, 2);
  clip.samples[100 * 2] = 1.0f;  // an impulse on the left
  // The delays are whole frames, so the impulse from frame 100 must land exactly on 541 and 982.
  // The second tap has the crossing flag set and comes out on the other channel.
  const std::array<EchoTap, 2> taps = {{{Seconds(441), 0.5f, false}, {Seconds(882), 0.25f, true}}};
  AddEcho(clip, taps);
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, 100, 0), 1.0f);
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, 541, 0), 0.5f);
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, 541, 1), 0.0f);
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, 982, 1), 0.25f);  // crossed to the right
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, 982, 0), 0.0f);
  // Taps read the dry signal only: no echo of an echo.
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, 982 + 441, 0), 0.0f);
  // Squared RMS times the sample count is the total energy. It must equal that of the three
  // impulses 1, 0.5 and 0.25, so a stray sample anywhere else in the clip would show up here.
  EXPECT_NEAR(RmsOf(clip) * RmsOf(clip) * static_cast<float>(clip.samples.size()), 1.0f + 0.25f + 0.0625f, 1e-5f);
}

TEST(SoundReverb, TailDecaysByItsTimeAndStaysOnTheSideItWasFed) {
  const float decay = 1.0f;
  engine::AudioClip clip = MakeClip("room", 2.0f, 2);
  clip.samples[0] = 1.0f;
  AddReverb(clip, {.mix = 1.0f, .decaySeconds = decay, .dampingHz = 20000});
  const int early = FramesFor(0.05f, kSampleRate), late = FramesFor(decay, kSampleRate);
  // Measured from frame 1, which keeps the impulse in frame 0 out of the reference level.
  const float start = soundcheck::RangeRms(clip, 1, early);
  const float quarter = soundcheck::RangeRms(clip, late / 4, late / 4 + early);
  const float end = soundcheck::RangeRms(clip, late, late + early);
  // If the tail falls 60 dB over the decay time, the usual meaning of a reverb time, a quarter of
  // it costs about 15 dB, a ratio near 0.18. The bound of 0.01 is therefore loose.
  EXPECT_GT(quarter, start * 0.01f);  // still ringing a quarter of the way
  EXPECT_LT(end, start * 0.01f);      // more than 40 dB down by the decay time
  EXPECT_LT(quarter, start);
}

TEST(SoundLoop, NoteRingingPastTheEndGoesOnAtTheStart) {
  // The loop is 0.5 s; a note starts 0.1 s before its end and rings 0.3 s. Played on repeat, the
  // start of each pass hears the end of that note from the pass before.
  constexpr float kLoop = 0.5f;
  Tone note;
  note.start = kLoop - 0.1f;
  note.hold = 0.2f;
  note.startHz = 523.25f;
  note.gain = 0.5f;
  note.env = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.3f, .release = 0.1f, .curve = 2};
  // The note sounds from 0.4 s to 0.7 s, so the buffer needs room beyond the loop; without it
  // there would be no tail to fold.
  engine::AudioClip folded = MakeClip("folded", kLoop + 0.5f, 1);
  AddTone(folded, note);
  FoldLoop(folded, FramesFor(kLoop, kSampleRate));
  ASSERT_EQ(folded.frames(), FramesFor(kLoop, kSampleRate));

  engine::AudioClip expected = MakeClip("expected", kLoop, 1);
  AddTone(expected, note);  // this pass
  // The start becomes -0.1 s, so AddTone has to enter the note 0.1 s in, with the envelope and
  // phase it has by then.
  note.start -= kLoop;      // the pass before, cut at 0
  AddTone(expected, note);
  for (int i = 0; i < folded.frames(); ++i) {
    ASSERT_NEAR(folded.samples[static_cast<std::size_t>(i)], expected.samples[static_cast<std::size_t>(i)], 1e-6f)
        << "frame " << i;
  }
  EXPECT_GT(soundcheck::EdgePeak(folded, 100, false), 0.05f);  // really sounding at the start
  EXPECT_LE(soundcheck::SeamStep(folded), soundcheck::TypicalLargeStep(folded));
}

TEST(SoundLoop, TailLongerThanTheLoopWrapsMoreThanOnce) {
  engine::AudioClip clip = MakeClip("wrap", 1.0f, 1);
  clip.samples[10] = 1;
  clip.samples[10 + 1000] = 2;
  // The values 1, 2 and 4 add up to 7 only if each arrives exactly once; losing the second wrap
  // would leave 3.
  clip.samples[10 + 2000] = 4;
  FoldLoop(clip, 1000);
  ASSERT_EQ(clip.frames(), 1000);
  EXPECT_FLOAT_EQ(clip.samples[10], 7);
}

TEST(SoundLoop, RotationStartsAtTheQuietestSeamAndKeepsTheOrder) {
  // Three whole cycles of a sine over 999 frames, so the loop is seamless; its zero crossings
  // are at frames 0, 166.5, 333, ...: inside [100, 400) the quietest seam is at 333.
  constexpr int kFrames = 999;
  engine::AudioClip clip = MakeClip("ring", Seconds(kFrames), 1);
  ASSERT_EQ(clip.frames(), kFrames);
  for (int i = 0; i < kFrames; ++i) {
    clip.samples[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * kPi * 3 * i / kFrames));
  }
  const engine::AudioClip before = clip;
  const int start = RotateToQuietSeam(clip, 100, 400);
  EXPECT_EQ(start, 333);
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_FLOAT_EQ(clip.samples[static_cast<std::size_t>(i)],
                    before.samples[static_cast<std::size_t>((i + start) % kFrames)]);
  }
  // The new first sample is old frame 333, at zero, and the last is old frame 332, at about
  // 0.0094, so the bound only just holds.
  EXPECT_LT(std::abs(clip.samples.front()) + std::abs(clip.samples.back()), 0.01f);
}

TEST(SoundBuffer, FadesZeroTheEdgesAndNormaliseSetsThePeak) {
  engine::AudioClip clip = MakeClip("flat", 0.1f, 2);
  for (float& v : clip.samples) v = 0.4f;
  FadeEdges(clip, 0.01f, 0.02f);
  EXPECT_FLOAT_EQ(clip.samples.front(), 0.0f);
  EXPECT_FLOAT_EQ(clip.samples.back(), 0.0f);
  EXPECT_FLOAT_EQ(soundcheck::Sample(clip, clip.frames() / 2, 1), 0.4f);
  NormalizePeak(clip, 0.8f);
  EXPECT_FLOAT_EQ(PeakOf(clip), 0.8f);

  engine::AudioClip silent = MakeClip("silent", 0.1f, 1);
  // A peak of zero is the edge case: scaling by target over peak would divide by zero and turn the
  // silence into NaN.
  NormalizePeak(silent, 0.8f);
  EXPECT_FLOAT_EQ(PeakOf(silent), 0.0f);
}

}  // namespace

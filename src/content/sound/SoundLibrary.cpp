#include "content/sound/SoundLibrary.h"

#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "content/sound/Synth.h"

namespace sound {

namespace {

using Render = void (*)(engine::AudioClip& clip, int variation);

// Every variation is normalised to this peak; group volumes then set the balance.
constexpr float kEffectPeak = 0.8f;
constexpr float kLoopPeak = 0.7f;
constexpr float kFadeIn = 0.002f;
constexpr float kFadeOut = 0.015f;

// Small pitch offsets between variations, so a sound repeated in a run does not machine-gun.
constexpr std::array<float, 3> kVariationPitch = {1.0f, 1.035f, 0.965f};

float VariationPitch(int variation) {
  return kVariationPitch[static_cast<std::size_t>(variation) % kVariationPitch.size()];
}

Adsr Hit(float decay, int curve = 3) {
  return {.attack = 0.002f, .decay = decay, .sustain = 0, .release = 0.005f, .curve = curve};
}

// A struck tone that has died away `decay` seconds after its start.
Tone HitTone(Wave wave, float start, float hz, float gain, float decay, int curve = 3) {
  Tone tone;
  tone.wave = wave;
  tone.start = start;
  tone.hold = 0.002f + decay;
  tone.startHz = hz;
  tone.gain = gain;
  tone.env = Hit(decay, curve);
  return tone;
}

// A tone that rises over `attack` and falls away over `decay`.
Tone SwellTone(Wave wave, float start, float hz, float gain, float attack, float decay) {
  Tone tone;
  tone.wave = wave;
  tone.start = start;
  tone.hold = attack + decay;
  tone.startHz = hz;
  tone.gain = gain;
  tone.env = {.attack = attack, .decay = decay, .sustain = 0, .release = 0.005f, .curve = 2};
  return tone;
}

Tone Sweep(Tone tone, float endHz, float seconds = 0) {
  tone.endHz = endHz;
  tone.sweep = seconds;
  return tone;
}

Tone Band(Tone tone, float lowPassHz, float lowPassEndHz, float highPassHz, int poles = 2) {
  tone.lowPassHz = lowPassHz;
  tone.lowPassEndHz = lowPassEndHz;
  tone.highPassHz = highPassHz;
  tone.lowPassPoles = poles;
  return tone;
}

Tone Seeded(Tone tone, uint32_t seed) {
  tone.seed = seed;
  return tone;
}

// --- Buttons -------------------------------------------------------------------------------------

// A soft click that rises in pitch: the press of every button.
void RenderPress(engine::AudioClip& clip, int variation) {
  const float p = VariationPitch(variation);
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0, 540 * p, 0.6f, 0.11f), 860 * p, 0.05f));
  AddTone(clip, Sweep(HitTone(Wave::Triangle, 0, 1080 * p, 0.12f, 0.05f), 1720 * p, 0.05f));
  AddTone(clip, Seeded(Band(HitTone(Wave::Noise, 0, 0, 0.15f, 0.006f, 2), 9000, 0, 2500, 1), 11 + variation));
}

// The release. The button plays it at half speed, so it is made an octave and a bit above the press
// and half as long: in the game it lands a little below the press and falls slightly.
void RenderRelease(engine::AudioClip& clip, int variation) {
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0, 1500, 0.6f, 0.09f), 1180, 0.05f));
  AddTone(clip, Sweep(HitTone(Wave::Triangle, 0, 3000, 0.08f, 0.04f), 2360, 0.04f));
  AddTone(clip, Seeded(Band(HitTone(Wave::Noise, 0, 0, 0.1f, 0.004f, 2), 10000, 0, 3000, 1), 21));
}

// A pure sine blip: a refused touch, and the portal (played a little lower there).
void RenderPureClick(engine::AudioClip& clip, int variation) {
  AddTone(clip, HitTone(Wave::Sine, 0, 1320, 0.6f, 0.08f, 4));
  AddTone(clip, HitTone(Wave::Sine, 0, 2640, 0.1f, 0.03f, 4));
}

void RenderSynthClick(engine::AudioClip& clip, int variation) {
  AddTone(clip, Band(Sweep(HitTone(Wave::SoftSquare, 0, 660, 0.5f, 0.07f), 620), 2600, 1200, 0, 1));
  AddTone(clip, HitTone(Wave::Sine, 0, 1320, 0.1f, 0.03f));
}

// --- Menu ----------------------------------------------------------------------------------------

void RenderClick(engine::AudioClip& clip, int variation) {
  const float p = VariationPitch(variation);
  AddTone(clip, Sweep(HitTone(Wave::Triangle, 0, 1750 * p, 0.5f, 0.035f, 4), 1400 * p, 0.02f));
  AddTone(clip, HitTone(Wave::Sine, 0, 440 * p, 0.2f, 0.04f));
  AddTone(clip, Seeded(Band(HitTone(Wave::Noise, 0, 0, 0.25f, 0.008f, 2), 7000, 0, 1500, 1), 31 + variation));
}

// A low rounded pop: menu buttons, level navigation, the opener.
void RenderGrab(engine::AudioClip& clip, int variation) {
  const float p = VariationPitch(variation);
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0, 320 * p, 0.6f, 0.09f), 560 * p, 0.035f));
  AddTone(clip, HitTone(Wave::Sine, 0, 1120 * p, 0.12f, 0.025f));
  AddTone(clip, Seeded(Band(HitTone(Wave::Noise, 0, 0, 0.08f, 0.005f, 2), 4000, 0, 0, 1), 41 + variation));
}

// Two rising blips, a fifth apart.
void RenderSelect(engine::AudioClip& clip, int variation) {
  AddTone(clip, HitTone(Wave::Sine, 0, 880, 0.5f, 0.06f));
  AddTone(clip, HitTone(Wave::Triangle, 0, 1760, 0.05f, 0.03f));
  AddTone(clip, HitTone(Wave::Sine, 0.06f, 1318.5f, 0.5f, 0.12f));
  AddTone(clip, HitTone(Wave::Triangle, 0.06f, 2637, 0.05f, 0.05f));
}

// --- Puzzle feedback -----------------------------------------------------------------------------

// A bright strummed major chord over a short pad: a group completed.
void RenderSuccess(engine::AudioClip& clip, int variation) {
  constexpr std::array<float, 4> kChord = {523.25f, 659.26f, 783.99f, 1046.5f};
  for (std::size_t i = 0; i < kChord.size(); ++i) {
    AddPluck(clip, 0.035f * static_cast<float>(i), kChord[i], 0.35f, 0.9f);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    Tone pad;
    pad.startHz = kChord[i];
    pad.hold = 0.5f;
    pad.gain = 0.08f;
    pad.env = {.attack = 0.02f, .decay = 0.6f, .sustain = 0.3f, .release = 0.6f, .curve = 2};
    AddTone(clip, pad);
  }
  AddBell(clip, 0.14f, 2093.0f, 0.08f, 0.6f);
  constexpr std::array<EchoTap, 2> kEcho = {{{0.12f, 0.28f, false}, {0.24f, 0.12f, false}}};
  AddEcho(clip, kEcho);
}

// Soft falling notes over a dropping breath and a low bump: a group popped back.
void RenderCollapse(engine::AudioClip& clip, int variation) {
  constexpr std::array<float, 4> kFall = {659.26f, 523.25f, 440.0f, 349.23f};
  for (std::size_t i = 0; i < kFall.size(); ++i) {
    AddPluck(clip, 0.07f * static_cast<float>(i), kFall[i], 0.3f - 0.04f * static_cast<float>(i), 0.45f);
  }
  AddTone(clip, Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.12f, 0.01f, 0.6f), 1800, 250, 0), 51));
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0.2f, 140, 0.35f, 0.3f), 70, 0.15f));
  constexpr std::array<EchoTap, 1> kEcho = {{{0.15f, 0.2f, false}}};
  AddEcho(clip, kEcho);
}

// A short sliding rub: a touch block moving in or out (0.3 s and 0.2 s slides).
void RenderSlide(engine::AudioClip& clip, int variation) {
  Tone rub = Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.35f, 0.06f, 0.0f), 700, 2000, 300), 61);
  rub.hold = 0.22f;
  rub.env = {.attack = 0.06f, .decay = 0, .sustain = 1, .release = 0.12f, .curve = 2};
  rub.tremoloHz = 28;
  rub.tremoloDepth = 0.25f;
  AddTone(clip, rub);
  Tone hum = Band(Sweep(rub, 230, 0.3f), 900, 0, 0, 1);
  hum.wave = Wave::Triangle;
  hum.startHz = 170;
  hum.gain = 0.08f;
  hum.tremoloDepth = 0;
  AddTone(clip, hum);
}

// --- Turns ---------------------------------------------------------------------------------------

// A whoosh: filtered noise swelling and fading while its band moves from `fromHz` to `toHz`, with a
// faint tone moving with it.
void AddWhoosh(engine::AudioClip& clip, float fromHz, float toHz, float attack, float decay, uint32_t seed) {
  AddTone(clip, Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.5f, attack, decay), fromHz, toHz, 250), seed));
  AddTone(clip, Sweep(SwellTone(Wave::Sine, 0, fromHz * 0.16f, 0.06f, attack, decay), toHz * 0.16f));
}

void RenderRotateLeft(engine::AudioClip& clip, int variation) { AddWhoosh(clip, 2600, 500, 0.14f, 0.3f, 71); }

void RenderRotateRight(engine::AudioClip& clip, int variation) { AddWhoosh(clip, 500, 2600, 0.14f, 0.3f, 72); }

// The rotator's turn: a fuller whoosh with a low body under it.
void RenderRotateNew(engine::AudioClip& clip, int variation) {
  AddTone(clip, Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.5f, 0.2f, 0.38f), 350, 3000, 120), 73));
  AddTone(clip, Sweep(SwellTone(Wave::Sine, 0, 95, 0.18f, 0.12f, 0.4f), 150, 0.4f));
  AddTone(clip, Sweep(SwellTone(Wave::Triangle, 0, 190, 0.04f, 0.12f, 0.4f), 300, 0.4f));
}

void RenderTumblingRotate(engine::AudioClip& clip, int variation) {
  AddTone(clip, Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.45f, 0.12f, 0.35f), 600, 2200, 200), 74));
  AddTone(clip, Sweep(SwellTone(Wave::Triangle, 0, 300, 0.08f, 0.1f, 0.35f), 450, 0.3f));
}

// --- Mechanisms ----------------------------------------------------------------------------------

// A low rumble, a thud and a small bounce: a cube rolling over onto its next face.
void RenderTumblingBox(engine::AudioClip& clip, int variation) {
  const float p = variation == 0 ? 1.0f : 0.93f;
  const auto seed = static_cast<uint32_t>(81 + variation * 7);
  AddTone(clip, Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.3f, 0.1f, 0.15f), 220, 0, 0), seed));
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0.12f, 130 * p, 0.7f, 0.3f), 52 * p, 0.09f));
  AddTone(clip, Seeded(Band(HitTone(Wave::Noise, 0.12f, 0, 0.3f, 0.07f, 2), 500, 0, 0), seed + 1));
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0.34f, 110 * p, 0.3f, 0.18f), 55 * p, 0.07f));
  AddTone(clip, Seeded(Band(HitTone(Wave::Noise, 0.34f, 0, 0.12f, 0.05f, 2), 400, 0, 0), seed + 2));
}

// A rubbery squeeze that closes with a small pop: something pressed out of its socket.
void RenderSqueeze(engine::AudioClip& clip, int variation) {
  Tone squeeze = Band(Sweep(SwellTone(Wave::SoftSquare, 0, 210, 0.5f, 0.03f, 0.25f), 150, 0.25f), 1600, 420, 0);
  squeeze.hold = 0.28f;
  squeeze.env = {.attack = 0.03f, .decay = 0.25f, .sustain = 0.2f, .release = 0.1f, .curve = 2};
  squeeze.vibratoHz = 9;
  squeeze.vibratoSemitones = 0.3f;
  AddTone(clip, squeeze);
  AddTone(clip, Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.12f, 0.02f, 0.3f), 900, 300, 0), 91));
  AddTone(clip, Sweep(HitTone(Wave::Sine, 0.3f, 260, 0.45f, 0.09f), 620, 0.04f));
}

// Rising, wavering high voices over a swell: stepping through a portal.
void RenderPortal(engine::AudioClip& clip, int variation) {
  constexpr std::array<float, 6> kVoices = {587.33f, 659.26f, 739.99f, 880.0f, 987.77f, 1174.66f};
  for (std::size_t i = 0; i < kVoices.size(); ++i) {
    Tone voice;
    voice.start = 0.08f * static_cast<float>(i);
    voice.startHz = kVoices[i];
    voice.endHz = kVoices[i] * 1.5f;
    voice.sweep = 1.2f;
    voice.hold = 0.7f;
    voice.gain = 0.12f;
    voice.env = {.attack = 0.25f, .decay = 0, .sustain = 1, .release = 0.5f, .curve = 2};
    voice.vibratoHz = 5.5f;
    voice.vibratoSemitones = 0.15f;
    voice.phase = 0.17f * static_cast<float>(i);
    AddTone(clip, voice);
  }
  Tone air = Seeded(Band(SwellTone(Wave::Noise, 0, 0, 0.06f, 0.4f, 0.0f), 9000, 0, 3500, 1), 101);
  air.hold = 0.8f;
  air.env = {.attack = 0.4f, .decay = 0, .sustain = 1, .release = 0.5f, .curve = 2};
  AddTone(clip, air);
  AddTone(clip, Sweep(SwellTone(Wave::Sine, 0, 147, 0.12f, 0.3f, 0.9f), 220, 1.0f));
  AddReverb(clip, {.mix = 0.35f, .decaySeconds = 1.2f, .dampingHz = 5000});
  FadeEdges(clip, 0.002f, 0.25f);  // the room's tail eases out instead of being cut
}

// --- Level finish --------------------------------------------------------------------------------

// Three bells climbing a fifth and an octave over a low hum: the level is finished.
void RenderFinishBells(engine::AudioClip& clip, int variation) {
  AddBell(clip, 0.0f, 659.26f, 0.5f, 2.0f);
  AddBell(clip, 0.12f, 987.77f, 0.35f, 1.8f);
  AddBell(clip, 0.24f, 1318.5f, 0.22f, 1.4f);
  AddTone(clip, SwellTone(Wave::Sine, 0, 329.63f, 0.12f, 0.05f, 1.5f));
  constexpr std::array<EchoTap, 2> kEcho = {{{0.18f, 0.25f, false}, {0.36f, 0.12f, false}}};
  AddEcho(clip, kEcho);
}

void RenderSmallChime(engine::AudioClip& clip, int variation) {
  AddBell(clip, 0.0f, 1318.5f, 0.4f, 0.7f);
  AddBell(clip, 0.09f, 1760.0f, 0.35f, 0.75f);
  constexpr std::array<EchoTap, 1> kEcho = {{{0.14f, 0.2f, false}}};
  AddEcho(clip, kEcho);
}

// A tiny bell. The finish sweep plays it an octave up, once per pressed sprite, so it is made low
// and short.
void RenderFinishTick(engine::AudioClip& clip, int variation) {
  AddBell(clip, 0.0f, 784.0f, 0.5f, 0.22f);
  AddTone(clip, HitTone(Wave::Sine, 0, 1568, 0.1f, 0.06f));
}

// --- World loops ---------------------------------------------------------------------------------

// A drone voice: its frequency is a whole number of cycles per loop, so it runs on over the seam.
struct DroneVoice {
  Wave wave;
  int cyclesPerLoop;
  float gain;
  float tremoloCyclesPerLoop;  // whole numbers too, for the same reason
  float tremoloDepth;
  float phase;
};

// Wind: noise gusts of random length and colour; each starts inside the loop and may ring past its
// end, which folds back onto the start.
struct Wind {
  int gusts;
  float lowHz, highHz;  // range of the gusts' low-pass cutoffs
  float highPassHz;
  float gain;
  uint32_t seed;
};

void RenderDroneLoop(engine::AudioClip& clip, std::span<const DroneVoice> voices, std::span<const Wind> winds) {
  const float loopSeconds = clip.seconds();
  const int loopFrames = clip.frames();
  constexpr float kTail = 7.0f;
  engine::AudioClip render = MakeClip(clip.name, loopSeconds + kTail, 1, clip.sampleRate);
  for (const DroneVoice& voice : voices) {
    Tone tone;
    tone.wave = voice.wave;
    tone.hold = loopSeconds;
    tone.env = {.attack = 0, .decay = 0, .sustain = 1, .release = 0, .curve = 1};
    tone.startHz = static_cast<float>(voice.cyclesPerLoop) / loopSeconds;
    tone.gain = voice.gain;
    tone.tremoloHz = voice.tremoloCyclesPerLoop / loopSeconds;
    tone.tremoloDepth = voice.tremoloDepth;
    tone.phase = voice.phase;
    AddTone(render, tone);
  }
  for (const Wind& wind : winds) {
    Rng rng(wind.seed);
    for (int i = 0; i < wind.gusts; ++i) {
      const float length = rng.Range(3.0f, 6.0f);
      const float swell = rng.Range(0.35f, 0.6f);
      Tone gust = SwellTone(Wave::Noise, rng.Range(0, loopSeconds), 0, wind.gain * rng.Range(0.6f, 1.0f),
                            length * swell, length * (1 - swell));
      gust = Band(gust, rng.Range(wind.lowHz, wind.highHz), rng.Range(wind.lowHz, wind.highHz), wind.highPassHz);
      gust.seed = rng.Next();
      AddTone(render, gust);
    }
  }
  FoldLoop(render, loopFrames);
  render.name = clip.name;
  clip = std::move(render);
}

// World 2: an open fifth on A with slow beating and a light wind.
void RenderWorldOne(engine::AudioClip& clip, int variation) {
  constexpr std::array<DroneVoice, 5> kVoices = {{
      {Wave::Sine, 880, 0.35f, 1, 0.2f, 0.0f},       // A1
      {Wave::Sine, 881, 0.25f, 0, 0.0f, 0.3f},       // beats against it once per loop
      {Wave::Triangle, 1760, 0.10f, 2, 0.4f, 0.1f},  // A2
      {Wave::Sine, 2639, 0.08f, 1, 0.6f, 0.5f},      // E3
      {Wave::Sine, 3521, 0.04f, 3, 0.7f, 0.7f},      // A3, a little sharp
  }};
  constexpr std::array<Wind, 1> kWind = {{{10, 300, 900, 120, 0.05f, 111}}};
  RenderDroneLoop(clip, kVoices, kWind);
}

// World 3: a darker minor drone on D with a low rumble and a faint hiss.
void RenderWorldTwo(engine::AudioClip& clip, int variation) {
  constexpr std::array<DroneVoice, 6> kVoices = {{
      {Wave::Sine, 587, 0.22f, 1, 0.2f, 0.0f},        // D1
      {Wave::Sine, 1175, 0.35f, 1, 0.3f, 0.2f},       // D2
      {Wave::Sine, 1176, 0.2f, 0, 0.0f, 0.6f},        // beating partner
      {Wave::Sine, 1397, 0.10f, 1, 0.7f, 0.5f},       // F2
      {Wave::Triangle, 1760, 0.08f, 2, 0.5f, 0.25f},  // A2
      {Wave::Sine, 2350, 0.05f, 3, 0.6f, 0.8f},       // D3
  }};
  constexpr std::array<Wind, 2> kWind = {{{9, 150, 300, 0, 0.12f, 121}, {6, 900, 1500, 600, 0.03f, 122}}};
  RenderDroneLoop(clip, kVoices, kWind);
}

struct GroupDesign {
  SoundGroupPlan plan;
  Render render;
};

// The planned groups: name, seconds per variation, variations, suggested volume, loop, use.
const std::array<GroupDesign, 22> kDesigns = {{
    {{"rotate_left", 0.45f, 1, 0.7f, false, "connection line touch: a falling whoosh"}, RenderRotateLeft},
    {{"rotate_right", 0.45f, 1, 0.7f, false, "a rising whoosh"}, RenderRotateRight},
    {{"rotate_new", 0.6f, 1, 0.8f, false, "rotator turn: a full whoosh with a low body"}, RenderRotateNew},
    {{"new_world", 1.8f, 1, 0.8f, false, "portal: a rising shimmer"}, RenderPortal},
    {{"world_bg_1", 16.0f, 1, 0.6f, true, "world 2 background: a drone on A"}, RenderWorldOne},
    {{"world_bg_2", 16.0f, 1, 0.6f, true, "world 3 background: a drone on D minor"}, RenderWorldTwo},
    {{"finished_new", 2.5f, 1, 0.8f, false, "level finished: bells"}, RenderFinishBells},
    {{"wyciskanie", 0.5f, 1, 0.8f, false, "opener and mover: a squeeze and a pop"}, RenderSqueeze},
    {{"tumbling_box", 0.7f, 2, 0.8f, false, "tumbling cube roll: rumble, thud, bounce"}, RenderTumblingBox},
    {{"tumbling_rotate", 0.5f, 1, 0.7f, false, "tumbling cube turn: a short whoosh"}, RenderTumblingRotate},
    {{"qel-click-synth-pure", 0.12f, 1, 0.6f, false, "refused touch, portal: a pure blip"}, RenderPureClick},
    {{"click_synth", 0.12f, 1, 0.6f, false, "a round synth click"}, RenderSynthClick},
    {{"sfx_weapon_charge", 0.16f, 3, 0.7f, false, "button press: a soft rising click"}, RenderPress},
    {{"sfx_weapon_charge_back", 0.12f, 1, 0.7f, false, "button release, played at half speed"}, RenderRelease},
    {{"click", 0.08f, 2, 0.6f, false, "a small wooden click"}, RenderClick},
    {{"grab", 0.14f, 2, 0.7f, false, "menu and navigation: a low pop"}, RenderGrab},
    {{"select2", 0.2f, 1, 0.6f, false, "two rising blips"}, RenderSelect},
    {{"closedline1", 1.4f, 1, 0.8f, false, "group completed: a strummed major chord"}, RenderSuccess},
    {{"collapse multi", 0.9f, 1, 0.8f, false, "group popped back: a soft collapse"}, RenderCollapse},
    {{"finished", 1.0f, 1, 0.7f, false, "a small two-note chime"}, RenderSmallChime},
    {{"slide loop", 0.35f, 1, 0.7f, false, "touch block sliding: a short rub"}, RenderSlide},
    {{"click_level_finish", 0.3f, 1, 0.6f, false, "finish sweep, played an octave up: a tiny bell"}, RenderFinishTick},
}};

const std::vector<SoundGroupPlan>& Plans() {
  static const std::vector<SoundGroupPlan> plans = [] {
    std::vector<SoundGroupPlan> list;
    for (const GroupDesign& design : kDesigns) list.push_back(design.plan);
    return list;
  }();
  return plans;
}

}  // namespace

std::span<const SoundGroupPlan> SoundGroupPlans() { return Plans(); }

const SoundGroupPlan* FindSoundGroupPlan(std::string_view name) {
  for (const SoundGroupPlan& plan : Plans()) {
    if (name == plan.name) return &plan;
  }
  return nullptr;
}

SoundGroup RenderSoundGroup(const SoundGroupPlan& plan) {
  const GroupDesign* design = nullptr;
  for (const GroupDesign& candidate : kDesigns) {
    if (std::string_view(candidate.plan.name) == plan.name) design = &candidate;
  }
  assert(design != nullptr && "RenderSoundGroup: pass a plan from SoundGroupPlans()");
  SoundGroup group;
  group.name = plan.name;
  group.volume = plan.volume;
  group.loop = plan.loop;
  for (int v = 0; v < plan.variations; ++v) {
    engine::AudioClip clip = MakeClip(plan.name, plan.seconds, 1);
    design->render(clip, v);
    if (plan.loop) {
      NormalizePeak(clip, kLoopPeak);
      // A loop has no silent edge to fade, so it starts where its seam is quietest: the first play
      // then starts without a click as well.
      RotateToQuietSeam(clip, 0, clip.frames());
    } else {
      FadeEdges(clip, kFadeIn, kFadeOut);
      NormalizePeak(clip, kEffectPeak);
    }
    group.variations.push_back(std::move(clip));
  }
  return group;
}

std::vector<SoundGroup> RenderSoundGroups() {
  std::vector<SoundGroup> groups;
  for (const SoundGroupPlan& plan : Plans()) groups.push_back(RenderSoundGroup(plan));
  return groups;
}

}  // namespace sound

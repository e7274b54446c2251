#include "content/sound/Playlists.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/sound/Synth.h"

namespace sound {

namespace {

constexpr float kMusicPeak = 0.8f;
// What rings past the loop end (pad releases, bells, echo and room) and is folded onto the start.
constexpr float kTailSeconds = 8.0f;
// The far end of the tail is faded so cutting it adds no step at the fold.
constexpr float kTailFadeSeconds = 1.0f;
// The loop starts at its quietest seam within this much of the downbeat.
constexpr float kSeamSearchSeconds = 0.12f;

struct Chord {
  int bass;  // semitone numbers, 69 = A4
  std::array<int, 4> pad;
  std::array<int, 5> arp;  // ascending
};

struct Section {
  int arpStepsPerBeat;  // 0 none, 1 quarters, 2 eighths
  float arpGain;
  bool bells;
  bool pulse;
};

struct Song {
  const char* name;
  float bpm;
  int beatsPerChord;
  std::array<Wave, 2> padWaves;  // the two detuned voices of every pad note
  uint32_t seed;
  std::array<Chord, 8> progression;
  std::array<Section, 3> sections;  // one pass through the progression each
};

// D major, unhurried: the music of every level.
const Song kLevelSong = {
    "new playlist",
    72.0f,
    8,
    {Wave::Triangle, Wave::Sine},
    0x51C0FFEEu,
    {{
        {38, {54, 57, 61, 64}, {66, 69, 73, 76, 78}},  // Dmaj9
        {35, {54, 57, 62, 64}, {66, 69, 71, 74, 78}},  // Bm7 add 11
        {43, {54, 59, 62, 66}, {67, 71, 74, 78, 79}},  // Gmaj7
        {45, {55, 57, 62, 64}, {64, 67, 69, 74, 76}},  // A7sus4
        {42, {52, 57, 61, 64}, {64, 66, 69, 73, 76}},  // F#m7
        {40, {55, 59, 62, 66}, {66, 67, 71, 74, 79}},  // Em9
        {43, {54, 57, 59, 62}, {67, 69, 71, 74, 78}},  // Gmaj9
        {45, {52, 57, 62, 64}, {64, 69, 71, 74, 76}},  // Asus4
    }},
    {{{1, 0.085f, false, false}, {2, 0.065f, true, true}, {2, 0.05f, true, false}}},
};

// F with a Lydian lift, a little brighter: the last levels.
const Song kFinishSong = {
    "finish",
    80.0f,
    8,
    {Wave::Triangle, Wave::Triangle},
    0xF1A15E5Du,
    {{
        {41, {52, 57, 60, 64}, {65, 69, 72, 76, 77}},  // Fmaj7
        {41, {55, 59, 62, 67}, {67, 69, 71, 74, 79}},  // G over F
        {45, {52, 55, 60, 64}, {64, 67, 69, 72, 76}},  // Am7
        {38, {53, 57, 60, 64}, {62, 65, 69, 72, 76}},  // Dm9
        {46, {53, 57, 62, 65}, {65, 69, 70, 74, 77}},  // Bbmaj7
        {45, {52, 57, 60, 65}, {64, 65, 69, 72, 76}},  // Fmaj7 over A
        {43, {53, 57, 58, 62}, {65, 67, 70, 74, 77}},  // Gm9
        {36, {55, 60, 62, 65}, {62, 65, 67, 69, 72}},  // C6sus4
    }},
    {{{2, 0.05f, true, false}, {2, 0.065f, true, true}, {1, 0.085f, true, false}}},
};

const std::array<const Song*, 2> kSongs = {&kLevelSong, &kFinishSong};

float ChordSeconds(const Song& song) { return static_cast<float>(song.beatsPerChord) * 60.0f / song.bpm; }

int SongChords(const Song& song) { return static_cast<int>(song.progression.size() * song.sections.size()); }

const std::vector<PlaylistPlan>& Plans() {
  static const std::vector<PlaylistPlan> plans = [] {
    std::vector<PlaylistPlan> list;
    for (const Song* song : kSongs) {
      const int chords = SongChords(*song);
      list.push_back({song->name, ChordSeconds(*song) * static_cast<float>(chords), chords, song->bpm});
    }
    return list;
  }();
  return plans;
}

// Slow detuned pads that swell in and overlap the next chord as they fade.
void AddPad(std::vector<Tone>& out, const Song& song, const Chord& chord, float start) {
  const float length = ChordSeconds(song);
  for (std::size_t i = 0; i < chord.pad.size(); ++i) {
    for (int side = 0; side < 2; ++side) {
      Tone voice;
      voice.wave = song.padWaves[static_cast<std::size_t>(side)];
      voice.start = start;
      voice.hold = length;
      voice.startHz = MidiHz(static_cast<float>(chord.pad[i]) + (side == 0 ? -0.05f : 0.05f));
      voice.gain = 0.045f;
      voice.env = {.attack = 1.6f, .decay = 0, .sustain = 1, .release = 2.8f, .curve = 2};
      voice.pan = side == 0 ? -0.5f : 0.5f;
      voice.phase = 0.13f * static_cast<float>(i) + 0.5f * static_cast<float>(side);
      out.push_back(voice);
    }
  }
}

void AddBass(std::vector<Tone>& out, const Song& song, const Chord& chord, float start) {
  const float hz = MidiHz(static_cast<float>(chord.bass));
  Tone bass;
  bass.start = start;
  bass.hold = ChordSeconds(song) - 0.3f;
  bass.startHz = hz;
  bass.gain = 0.14f;
  bass.env = {.attack = 0.4f, .decay = 0, .sustain = 1, .release = 1.5f, .curve = 2};
  out.push_back(bass);
  bass.startHz = hz * 2;
  bass.gain = 0.05f;
  out.push_back(bass);
  // A filtered octave gives the bass a body on small speakers.
  bass.wave = Wave::Triangle;
  bass.gain = 0.04f;
  bass.lowPassHz = 400;
  out.push_back(bass);
}

void AddArpeggio(std::vector<Tone>& out, const Song& song, const Section& section, const Chord& chord, float start,
                 Rng& rng) {
  if (section.arpStepsPerBeat == 0) return;
  constexpr std::array<int, 8> kPattern = {0, 1, 2, 3, 4, 3, 2, 1};
  const int steps = song.beatsPerChord * section.arpStepsPerBeat;
  const float step = 60.0f / song.bpm / static_cast<float>(section.arpStepsPerBeat);
  for (int i = 0; i < steps; ++i) {
    const float velocity = rng.Range(0.7f, 1.0f);
    const float panJitter = rng.Range(-0.1f, 0.1f);
    if (i > 0 && rng.Unit() < 0.15f) continue;  // an occasional rest keeps the line breathing
    const int note = chord.arp[static_cast<std::size_t>(kPattern[static_cast<std::size_t>(i) % kPattern.size()])];
    const float pan = (i % 2 == 0 ? -0.35f : 0.35f) + panJitter;
    AppendPluck(out, start + step * static_cast<float>(i), MidiHz(static_cast<float>(note)), section.arpGain * velocity,
                1.4f, pan);
  }
}

void AddBells(std::vector<Tone>& out, const Song& song, const Chord& chord, float start, Rng& rng) {
  const int count = 1 + rng.Pick(2);
  const float beat = 60.0f / song.bpm;
  for (int i = 0; i < count; ++i) {
    const int onBeat = rng.Pick(song.beatsPerChord);
    const int note = chord.arp[static_cast<std::size_t>(rng.Pick(static_cast<int>(chord.arp.size())))] + 12;
    AppendBell(out, start + beat * static_cast<float>(onBeat), MidiHz(static_cast<float>(note)), 0.035f, 3.0f,
               rng.Range(-0.6f, 0.6f));
  }
}

// A soft kick on beats one and three and a shaker between the beats, easing in and out over the
// first and last two chords of its section.
void AddPulse(std::vector<Tone>& out, const Song& song, float start, int chordInSection, int chordsInSection,
              Rng& rng) {
  const float ease = std::min({1.0f, static_cast<float>(chordInSection + 1) / 2.0f,
                               static_cast<float>(chordsInSection - chordInSection) / 2.0f});
  const float beat = 60.0f / song.bpm;
  for (int b = 0; b < song.beatsPerChord; ++b) {
    const float t = start + beat * static_cast<float>(b);
    if (b % 2 == 0) {
      Tone kick;
      kick.start = t;
      kick.hold = 0.35f;
      kick.startHz = 95;
      kick.endHz = 45;
      kick.sweep = 0.12f;
      kick.gain = 0.14f * ease;
      kick.env = {.attack = 0.003f, .decay = 0.35f, .sustain = 0, .release = 0.005f, .curve = 3};
      out.push_back(kick);
    }
    Tone shaker;
    shaker.wave = Wave::Noise;
    shaker.start = t + beat * 0.5f;
    shaker.hold = 0.045f;
    shaker.gain = 0.02f * ease * rng.Range(0.7f, 1.0f);
    shaker.env = {.attack = 0.004f, .decay = 0.04f, .sustain = 0, .release = 0.005f, .curve = 2};
    shaker.lowPassHz = 12000;
    shaker.highPassHz = 6000;
    shaker.pan = rng.Range(-0.3f, 0.3f);
    shaker.seed = rng.Next();
    out.push_back(shaker);
  }
}

const Song& SongFor(const PlaylistPlan& plan) {
  for (const Song* song : kSongs) {
    if (std::string_view(song->name) == plan.name) return *song;
  }
  assert(false && "RenderPlaylist: pass a plan from PlaylistPlans()");
  return kLevelSong;
}

// A piece's notes and how they are put together, before anything is rendered.
struct Score {
  std::string name;
  std::vector<Tone> dry;        // pads, bass and pulse
  std::vector<Tone> sparkling;  // the arpeggio and bells, through echo and the room
  std::array<EchoTap, 2> echo;
  Reverb room;
  int loopFrames = 0;
  int frames = 0;  // the loop and the tail that rings past it
};

Score ScoreOf(const PlaylistPlan& plan, const PlaylistOptions& options) {
  const Song& song = SongFor(plan);
  const int chords = options.chords > 0 ? std::min(options.chords, SongChords(song)) : SongChords(song);
  const float chordSeconds = ChordSeconds(song);
  const float loopSeconds = chordSeconds * static_cast<float>(chords);
  Score score;
  score.name = plan.name;
  score.loopFrames = FramesFor(loopSeconds, kSampleRate);
  score.frames = FramesFor(loopSeconds + kTailSeconds, kSampleRate);
  Rng rng(song.seed);
  const int chordsPerSection = static_cast<int>(song.progression.size());
  for (int c = 0; c < chords; ++c) {
    const float start = chordSeconds * static_cast<float>(c);
    const Chord& chord = song.progression[static_cast<std::size_t>(c % chordsPerSection)];
    const Section& section = song.sections[static_cast<std::size_t>(c / chordsPerSection) % song.sections.size()];
    AddPad(score.dry, song, chord, start);
    AddBass(score.dry, song, chord, start);
    AddArpeggio(score.sparkling, song, section, chord, start, rng);
    if (section.bells) AddBells(score.sparkling, song, chord, start, rng);
    if (section.pulse) AddPulse(score.dry, song, start, c % chordsPerSection, chordsPerSection, rng);
  }
  const float beat = 60.0f / song.bpm;
  score.echo = {{{beat * 0.75f, 0.3f, true}, {beat * 1.5f, 0.15f, false}}};
  score.room = {.mix = 0.3f, .decaySeconds = 2.8f, .dampingHz = 3500};
  return score;
}

// Only the far end of the tail is faded; the loop itself is untouched. `frame` is the buffer
// frame of samples[0].
void FadeTail(std::span<float> samples, int frame, int frames) {
  const int fade = FramesFor(kTailFadeSeconds, kSampleRate);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const int j = frames - 1 - (frame + static_cast<int>(i));
    if (j >= fade) continue;
    const float g = static_cast<float>(j) / static_cast<float>(fade);
    for (std::size_t ch = 0; ch < 2; ++ch) samples[i * 2 + ch] *= g * g;
  }
}

// The whole piece before its loop is folded and scaled, rendered a stretch at a time. A copy
// goes on from where the original is.
class ScoreRender {
 public:
  explicit ScoreRender(const Score& score)
      : dry_(score.dry, kSampleRate, 2, score.frames),
        sparkling_(score.sparkling, kSampleRate, 2, score.frames),
        echo_(score.echo, 2, kSampleRate),
        room_(score.room, 2, kSampleRate),
        frames_(score.frames) {}

  // Renders the next stretch into `out` (resized to it) and returns its first buffer frame;
  // out is empty at the end.
  int Next(std::vector<float>& out) {
    const int first = dry_.position();
    const int count = std::max(0, std::min(ToneStream::kChunkFrames, frames_ - first));
    out.assign(static_cast<std::size_t>(count) * 2, 0.0f);
    if (count == 0) return first;
    sparkle_.assign(out.size(), 0.0f);
    dry_.AddNext(out);
    sparkling_.AddNext(sparkle_);
    echo_.Process(sparkle_);
    room_.Process(sparkle_);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += sparkle_[i];
    FadeTail(out, first, frames_);
    return first;
  }
  // Buffer frame of the next stretch.
  int position() const { return dry_.position(); }

 private:
  ToneStream dry_, sparkling_;
  EchoStream echo_;
  ReverbStream room_;
  int frames_;
  std::vector<float> sparkle_;
};

// A piece streamed from a render that goes on as it is heard. What the loop needs from far ahead
// was found by one pass over the whole piece when it was made.
class PieceStream final : public engine::ClipStream, public std::enable_shared_from_this<PieceStream> {
 public:
  int loopFrames = 0;
  int seam = 0;  // the folded loop's frame that is played first
  // The folded loop's first headFrames frames, scaled, as 16-bit: they hold the ringing of the
  // loop's end and its seam, which a render from the start cannot know.
  int headFrames = 0;
  std::vector<int16_t> head;
  float scale = 1;
  bool scaled = false;  // false for a silent piece, which NormalizePeak leaves alone
  // A render at the stretch where the head ends; each play goes on from a copy of it.
  std::optional<ScoreRender> resume;

  std::unique_ptr<engine::ClipReader> Open() const override;
  float Scaled(float v) const { return scaled ? v * scale : v; }
};

class PieceReader final : public engine::ClipReader {
 public:
  explicit PieceReader(std::shared_ptr<const PieceStream> piece) : piece_(std::move(piece)) {}

  int Read(std::span<int16_t> out) override {
    const PieceStream& p = *piece_;
    const int wanted = static_cast<int>(out.size() / 2);
    int n = 0;
    while (n < wanted && given_ < p.loopFrames) {
      const int f = (p.seam + given_) % p.loopFrames;
      int count = 0;
      if (f < p.headFrames) {
        // From the seam to the head's end, or, once round, from the loop's start to the seam.
        count = std::min(wanted - n, (f >= p.seam ? p.headFrames : p.seam) - f);
        std::copy_n(p.head.begin() + static_cast<std::ptrdiff_t>(f) * 2, count * 2, out.begin() + n * 2);
      } else {
        if (!render_) render_ = *p.resume;
        while (f >= chunkFirst_ + static_cast<int>(chunk_.size() / 2)) {
          chunkFirst_ = render_->Next(chunk_);
          if (chunk_.empty()) return n;
        }
        count = std::min({wanted - n, chunkFirst_ + static_cast<int>(chunk_.size() / 2) - f, p.loopFrames - f});
        const auto from = static_cast<std::size_t>(f - chunkFirst_) * 2;
        for (int i = 0; i < count * 2; ++i)
          out[static_cast<std::size_t>(n * 2 + i)] = engine::ToPcm16Sample(p.Scaled(chunk_[from + static_cast<std::size_t>(i)]));
      }
      n += count;
      given_ += count;
    }
    return n;
  }

 private:
  std::shared_ptr<const PieceStream> piece_;
  int given_ = 0;  // frames read so far
  std::optional<ScoreRender> render_;
  std::vector<float> chunk_;
  int chunkFirst_ = 0;
};

std::unique_ptr<engine::ClipReader> PieceStream::Open() const {
  return std::make_unique<PieceReader>(shared_from_this());
}

}  // namespace

std::span<const PlaylistPlan> PlaylistPlans() { return Plans(); }

const PlaylistPlan* FindPlaylistPlan(std::string_view name) {
  for (const PlaylistPlan& plan : Plans()) {
    if (name == plan.name) return &plan;
  }
  return nullptr;
}

engine::AudioClip RenderPlaylist(const PlaylistPlan& plan, const PlaylistOptions& options) {
  const Score score = ScoreOf(plan, options);
  engine::AudioClip mix;
  mix.name = plan.name;
  mix.sampleRate = kSampleRate;
  mix.channels = 2;
  mix.samples.assign(static_cast<std::size_t>(score.frames) * 2, 0.0f);
  engine::AudioClip sparkle = mix;
  // Pads, bass and pulse stay dry; the arpeggio and bells go through echo and the room.
  AddTones(mix, score.dry);
  AddTones(sparkle, score.sparkling);
  AddEcho(sparkle, score.echo);
  AddReverb(sparkle, score.room);
  for (std::size_t i = 0; i < mix.samples.size(); ++i) mix.samples[i] += sparkle.samples[i];
  sparkle = {};
  FadeTail(mix.samples, 0, score.frames);
  FoldLoop(mix, score.loopFrames);
  NormalizePeak(mix, kMusicPeak);
  RotateToQuietSeam(mix, 0, FramesFor(kSeamSearchSeconds, kSampleRate));
  return mix;
}

engine::AudioClip StreamPlaylist(const PlaylistPlan& plan, const PlaylistOptions& options) {
  const Score score = ScoreOf(plan, options);
  const int loop = score.loopFrames;
  const int seamSearch = std::clamp(FramesFor(kSeamSearchSeconds, kSampleRate), 1, loop);
  auto piece = std::make_shared<PieceStream>();
  piece->loopFrames = loop;
  piece->headFrames = std::min(loop, std::max(score.frames - loop, seamSearch));

  // The one pass: the head kept and folded onto as FoldLoop does, the peak of the rest tracked,
  // and a copy of the render taken where the head ends.
  std::vector<float> head(static_cast<std::size_t>(piece->headFrames) * 2);
  std::array<float, 2> last{};  // the loop's last frame, when it is not in the head
  float peak = 0;
  ScoreRender render(score);
  std::vector<float> chunk;
  while (true) {
    if (!piece->resume && piece->headFrames < loop && render.position() + ToneStream::kChunkFrames > piece->headFrames)
      piece->resume = render;
    const int first = render.Next(chunk);
    if (chunk.empty()) break;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const int f = first + static_cast<int>(i / 2);
      const float v = chunk[i];
      if (f >= loop) {
        head[static_cast<std::size_t>(f % loop) * 2 + i % 2] += v;
      } else if (f < piece->headFrames) {
        head[static_cast<std::size_t>(f) * 2 + i % 2] = v;
      } else {
        peak = std::max(peak, std::abs(v));
        if (f == loop - 1) last[i % 2] = v;
      }
    }
  }
  for (float v : head) peak = std::max(peak, std::abs(v));
  piece->scaled = peak > 0;
  if (piece->scaled) piece->scale = kMusicPeak / peak;

  // The seam, scored as RotateToQuietSeam scores it, on the scaled samples.
  if (loop >= 2) {
    auto at = [&](int f, int c) {
      return piece->Scaled(f < piece->headFrames ? head[static_cast<std::size_t>(f) * 2 + c] : last[c]);
    };
    float bestScore = 1e30f;
    for (int k = 0; k < seamSearch; ++k) {
      const int before = (k + loop - 1) % loop;
      float seamScore = 0;
      for (int c = 0; c < 2; ++c) seamScore += std::abs(at(before, c)) + std::abs(at(k, c));
      if (seamScore < bestScore) {
        bestScore = seamScore;
        piece->seam = k;
      }
    }
  }
  piece->head.resize(head.size());
  std::transform(head.begin(), head.end(), piece->head.begin(), [&](float v) { return engine::ToPcm16Sample(piece->Scaled(v)); });

  engine::AudioClip clip;
  clip.name = plan.name;
  clip.sampleRate = kSampleRate;
  clip.channels = 2;
  clip.streamFrames = loop;
  clip.stream = std::move(piece);
  return clip;
}

}  // namespace sound

// The two playlists: a few minutes of music each, stereo, looping without a seam. The renders here
// are shortened to a couple of chords; they go through the same fold and seam steps as the full
// pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "content/sound/Playlists.h"
#include "content/sound/Synth.h"
#include "content/sound_checks.h"

namespace {

using namespace sound;

TEST(SoundMusicPlans, BothPlaylistsLastAFewMinutes) {
  std::vector<std::string> names;
  for (const PlaylistPlan& plan : PlaylistPlans()) {
    names.push_back(plan.name);
    EXPECT_GE(plan.seconds, 120.0f) << plan.name;
    EXPECT_LE(plan.seconds, 180.0f) << plan.name;
    EXPECT_GE(plan.chords, 8) << plan.name;
    // A whole number of bars of four beats.
    const float bars = plan.seconds * plan.bpm / 60.0f / 4.0f;
    EXPECT_NEAR(bars, std::round(bars), 1e-3f) << plan.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"new playlist", "finish"}));
  EXPECT_EQ(FindPlaylistPlan("finish"), &PlaylistPlans()[1]);
  EXPECT_EQ(FindPlaylistPlan("Finish"), nullptr);
}

constexpr int kChords = 2;

// Each playlist is rendered once per test process, and only when a test asks for it: ctest runs
// every test on its own.
const engine::AudioClip& Rendered(std::size_t index) {
  static std::map<std::size_t, engine::AudioClip> rendered;
  auto found = rendered.find(index);
  if (found == rendered.end()) {
    found = rendered.emplace(index, RenderPlaylist(PlaylistPlans()[index], {.chords = kChords})).first;
  }
  return found->second;
}

class SoundMusicTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  const PlaylistPlan& plan() const { return PlaylistPlans()[GetParam()]; }
  const engine::AudioClip& clip() const { return Rendered(GetParam()); }
};

TEST_P(SoundMusicTest, IsAudibleStereoOfTheLoopLength) {
  EXPECT_EQ(clip().name, plan().name);
  EXPECT_EQ(clip().sampleRate, kSampleRate);
  ASSERT_EQ(clip().channels, 2);
  const float chordSeconds = plan().seconds / static_cast<float>(plan().chords);
  EXPECT_EQ(clip().frames(), FramesFor(chordSeconds * kChords, kSampleRate));
  double difference = 0;
  for (int i = 0; i < clip().frames(); ++i) {
    const float d = soundcheck::Sample(clip(), i, 0) - soundcheck::Sample(clip(), i, 1);
    difference += static_cast<double>(d) * d;
  }
  EXPECT_GT(std::sqrt(difference / clip().frames()), 0.01) << "left and right are the same";
  for (float v : clip().samples) ASSERT_TRUE(std::isfinite(v));
  EXPECT_GT(RmsOf(clip()), 0.05f);
  EXPECT_LE(PeakOf(clip()), 0.99f);
  // Music never drops out: every half second has sound.
  const int half = kSampleRate / 2;
  for (int from = 0; from + half <= clip().frames(); from += half) {
    EXPECT_GT(soundcheck::RangeRms(clip(), from, from + half), 0.02f) << "at " << from / half * 0.5 << " s";
  }
}

TEST_P(SoundMusicTest, LoopsWithoutASeam) {
  EXPECT_LE(std::abs(soundcheck::Sample(clip(), 0, 0)), 0.02f);
  EXPECT_LE(std::abs(soundcheck::Sample(clip(), 0, 1)), 0.02f);
  EXPECT_LE(soundcheck::SeamStep(clip()), soundcheck::TypicalLargeStep(clip()));
  EXPECT_LE(soundcheck::LargestLoopStep(clip()), 6 * soundcheck::TypicalLargeStep(clip()));
  // The end's ringing goes on over the start: the level does not drop at the seam.
  const int window = kSampleRate / 20;
  const float end = soundcheck::RangeRms(clip(), clip().frames() - window, clip().frames());
  const float start = soundcheck::RangeRms(clip(), 0, window);
  EXPECT_GT(start, end * 0.5f);
  EXPECT_LT(start, end * 2.0f);
}

TEST_P(SoundMusicTest, RendersTheSameEveryTime) {
  const engine::AudioClip again = RenderPlaylist(plan(), {.chords = kChords});
  EXPECT_EQ(again.samples, clip().samples);
}

// The first frame where two 16-bit stereo renders differ, or -1 when they are alike.
int FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  if (a.size() != b.size()) return static_cast<int>(std::min(a.size(), b.size()) / 2);
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  return at.first == a.end() ? -1 : static_cast<int>((at.first - a.begin()) / 2);
}

// The game streams its music: read in pieces of any size, play after play, it gives the whole
// render's samples as 16-bit, seam and fold included.
TEST_P(SoundMusicTest, StreamsTheWholeRendersSamples) {
  // One chord is shorter than the ringing folded onto the loop's start; two chords are longer.
  for (int chords : {1, kChords}) {
    const engine::AudioClip whole =
        engine::ToPcm16(chords == kChords ? clip() : RenderPlaylist(plan(), {.chords = chords}));
    const engine::AudioClip streamed = StreamPlaylist(plan(), {.chords = chords});
    ASSERT_TRUE(streamed.streamed());
    EXPECT_TRUE(streamed.samples.empty() && streamed.pcm16.empty());
    EXPECT_EQ(streamed.name, plan().name);
    EXPECT_EQ(streamed.sampleRate, whole.sampleRate);
    ASSERT_EQ(streamed.channels, 2);
    ASSERT_EQ(streamed.frames(), whole.frames()) << chords << " chords";
    for (int piece : {1000, 8192}) {
      std::unique_ptr<engine::ClipReader> reader = streamed.stream->Open();
      std::vector<int16_t> read, buffer(static_cast<std::size_t>(piece) * 2);
      while (const int n = reader->Read(buffer)) read.insert(read.end(), buffer.begin(), buffer.begin() + n * 2);
      EXPECT_EQ(FirstDifference(read, whole.pcm16), -1) << chords << " chords, read " << piece << " frames at a time";
      EXPECT_EQ(reader->Read(buffer), 0);
    }
  }
}

std::string PlaylistName(const ::testing::TestParamInfo<std::size_t>& param) {
  std::string name = PlaylistPlans()[param.param].name;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Playlists, SoundMusicTest, ::testing::Range<std::size_t>(0, PlaylistPlans().size()),
                         PlaylistName);

TEST(SoundMusicPieces, PlaylistsAreDifferentPieces) {
  EXPECT_NE(PlaylistPlans()[0].bpm, PlaylistPlans()[1].bpm);
  EXPECT_NE(PlaylistPlans()[0].seconds, PlaylistPlans()[1].seconds);
}

}  // namespace

// Every sound group the game plays: present under its exact name, of its planned length, audible,
// unclipped, free of clicks at its edges, and (for the ambiences) seamless.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/sound/GeneratedAudio.h"
#include "content/sound/SoundLibrary.h"
#include "content/sound/Synth.h"
#include "content/sound_checks.h"
#include "core/AudioConfig.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace {

using namespace sound;

// The list is kept by hand, and two tests lean on it: one matches it both ways against the plans,
// the other checks that each name is registered. A constant missing here makes the plan check fail
// if it has a plan, but goes unnoticed if it has none.
const std::vector<const char*>& AudioConfigNames() {
  static const std::vector<const char*> names = {
      AudioConfig::ROTATE_LEFT,          AudioConfig::ROTATE_RIGHT,
      AudioConfig::ROTATE_NEW,           AudioConfig::NEW_WORLD,
      AudioConfig::WORLD_BG_1,           AudioConfig::WORLD_BG_2,
      AudioConfig::FINISHED_NEW,         AudioConfig::WYCISKANIE,
      AudioConfig::TUMBLING_BOX,         AudioConfig::TUMBLING_ROTATE,
      AudioConfig::QEL_CLICK_1,          AudioConfig::QEL_CLICK_2,
      AudioConfig::QEL_CLICK_3,          AudioConfig::QEL_CLICK_BACK,
      AudioConfig::CLICK_BRUMEL_1,       AudioConfig::CLICK_BRUMEL_2,
      AudioConfig::CLICK_BRUMEL_3,       AudioConfig::GUZIKI_OK,
      AudioConfig::GUZIKI_FAIL,          AudioConfig::LEVEL_FINISHED,
      AudioConfig::GUZIK_TOUCH_BLOCK_ON, AudioConfig::GUZIK_TOUCH_BLOCK_OFF,
      AudioConfig::CLICK_LEVEL_FINISH,
  };
  return names;
}

// Each group is rendered once per test process, and only when a test asks for it: ctest runs
// every test on its own.
const SoundGroup& GroupAt(std::size_t index) {
  // The key is the group's index in SoundGroupPlans(). References to std::map elements survive
  // later insertions, so a group handed out earlier stays valid while others are rendered.
  static std::map<std::size_t, SoundGroup> rendered;
  auto found = rendered.find(index);
  // The lookup comes first because emplace's arguments are evaluated before the call: without it,
  // a hit would still pay for a full render.
  if (found == rendered.end()) found = rendered.emplace(index, RenderSoundGroup(SoundGroupPlans()[index])).first;
  return found->second;
}

// Returns indices rather than names, in ascending plan order, so they can serve directly as test
// parameters for the loop suite.
std::vector<std::size_t> LoopGroups() {
  std::vector<std::size_t> loops;
  for (std::size_t i = 0; i < SoundGroupPlans().size(); ++i) {
    if (SoundGroupPlans()[i].loop) loops.push_back(i);
  }
  return loops;
}

TEST(SoundLibraryNames, TheWorldAmbiencesAreTheLoops) {
  std::vector<std::string> loops;
  for (std::size_t i : LoopGroups()) loops.push_back(SoundGroupPlans()[i].name);
  // Comparing vectors checks order as well as membership: a third looping plan fails, and so does
  // planning WORLD_BG_2 ahead of WORLD_BG_1.
  EXPECT_EQ(loops, (std::vector<std::string>{AudioConfig::WORLD_BG_1, AudioConfig::WORLD_BG_2}));
}

// Checks both directions: each listed name must find a plan, and each plan must be in the list.
// The sets hold std::string, so names compare by their text and not by pointer.
TEST(SoundLibraryNames, EveryAudioConfigGroupHasAPlanAndNothingElseDoes) {
  std::set<std::string> wanted;
  for (const char* name : AudioConfigNames()) {
    wanted.insert(name);
    EXPECT_NE(FindSoundGroupPlan(name), nullptr) << '"' << name << '"';
  }
  std::set<std::string> planned;
  for (const SoundGroupPlan& plan : SoundGroupPlans()) {
    // insert().second is false when the name is already in the set, which is how a duplicate plan
    // shows up.
    EXPECT_TRUE(planned.insert(plan.name).second) << "planned twice: " << plan.name;
    EXPECT_EQ(wanted.count(plan.name), 1u) << "not a group the game plays: " << plan.name;
  }
  // "collapse multi" is a real group, so these two near misses show that the lookup accepts
  // neither a prefix nor different capitals.
  EXPECT_EQ(FindSoundGroupPlan("collapse"), nullptr);
  EXPECT_EQ(FindSoundGroupPlan("Collapse Multi"), nullptr);
}

// The parameter is an index into SoundGroupPlans(). plan() just reads the table, while group()
// goes through GroupAt and renders on first use, so a test body can call it repeatedly at no
// further cost.
class SoundGroupTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  const SoundGroupPlan& plan() const { return SoundGroupPlans()[GetParam()]; }
  const SoundGroup& group() const { return GroupAt(GetParam()); }
};

using SoundLoopGroupTest = SoundGroupTest;

TEST_P(SoundGroupTest, HasItsPlannedShape) {
  ASSERT_EQ(group().name, plan().name);
  EXPECT_FLOAT_EQ(group().volume, plan().volume);
  EXPECT_GT(plan().volume, 0.0f);
  EXPECT_LE(plan().volume, 1.0f);
  EXPECT_EQ(group().loop, plan().loop);
  // An ASSERT, so a wrong count ends the test here. An empty group would otherwise skip the loop
  // below and its clip checks would pass unseen.
  ASSERT_EQ(static_cast<int>(group().variations.size()), plan().variations);
  for (const engine::AudioClip& clip : group().variations) {
    EXPECT_EQ(clip.sampleRate, kSampleRate);
    EXPECT_EQ(clip.channels, 1);
    // The length must match to the frame, using the same seconds-to-frames conversion for the
    // expected value.
    EXPECT_EQ(clip.frames(), FramesFor(plan().seconds, kSampleRate));
  }
}

TEST_P(SoundGroupTest, IsAudibleAndDoesNotClip) {
  const auto& variations = group().variations;
  // Starting b at a + 1 compares each pair once and never a clip with itself. A group with a
  // single variation makes no comparison.
  for (std::size_t a = 0; a < variations.size(); ++a) {
    for (std::size_t b = a + 1; b < variations.size(); ++b) {
      EXPECT_NE(variations[a].samples, variations[b].samples) << "variations " << a << " and " << b;
    }
  }
  for (const engine::AudioClip& clip : variations) {
    // ASSERT stops at the first NaN or infinity instead of reporting each bad sample, and keeps
    // such values out of the level checks below.
    for (float v : clip.samples) ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(RmsOf(clip), 0.03f);
    EXPECT_LE(PeakOf(clip), 0.99f);
    EXPECT_GE(PeakOf(clip), 0.5f);  // normalised, so group volumes alone set the balance
  }
}

TEST_P(SoundGroupTest, StartsAndEndsWithoutAClick) {
  // Frames per millisecond, rounded down: a rate of 44100 would give 44, making the 5 ms tail
  // below 220 frames long.
  const int ms = kSampleRate / 1000;
  for (const engine::AudioClip& clip : group().variations) {
    if (plan().loop) {
      // A loop has no fade; it starts at a quiet point of its seam.
      EXPECT_LE(std::abs(clip.samples.front()), 0.02f);
      EXPECT_LE(std::abs(clip.samples.back()), 0.02f);
    } else {
      EXPECT_LE(std::abs(clip.samples.front()), 1e-4f);
      EXPECT_LE(std::abs(clip.samples.back()), 1e-4f);
      EXPECT_LE(soundcheck::EdgePeak(clip, 10, false), 0.05f);  // fades in, no step
      // Whatever still rings at the end is faded out, not cut.
      EXPECT_LE(soundcheck::RangeRms(clip, clip.frames() - 5 * ms, clip.frames()), 0.15f * RmsOf(clip));
    }
  }
}

// SoundLoopGroupTest is an alias of the same fixture, and its separate suite name lets this test
// be instantiated with the looping groups alone.
TEST_P(SoundLoopGroupTest, LoopsJoinEndToStartSmoothly) {
  ASSERT_TRUE(plan().loop);
  for (const engine::AudioClip& clip : group().variations) {
    EXPECT_LE(soundcheck::SeamStep(clip), soundcheck::TypicalLargeStep(clip));
    // The seam is turned to a quiet point, so the join of the rendered loop now lies inside the
    // clip: no step anywhere may stand out.
    EXPECT_LE(soundcheck::LargestLoopStep(clip), 3 * soundcheck::TypicalLargeStep(clip));
    // No level drop across the seam: what rings at the end goes on at the start.
    const int window = kSampleRate / 10;
    const float end = soundcheck::RangeRms(clip, clip.frames() - window, clip.frames());
    const float start = soundcheck::RangeRms(clip, 0, window);
    // Together the two bounds hold the start within a factor of 0.7 of the end, either way: with
    // an end level of 0.10, the start must lie between 0.07 and about 0.143. Both are strict, so
    // silence on both sides fails.
    EXPECT_GT(start, end * 0.7f);
    EXPECT_LT(start, end / 0.7f);
  }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "collapse multi"
// becomes "collapse_multi". The results must also be unique, so two plans may not differ in
// punctuation alone. The cast matters because isalnum is undefined for negative char values.
std::string GroupName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name = SoundGroupPlans()[info.param].name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Range excludes its end, so the indices run from 0 to size() - 1. Looping groups run in this
// suite as well as in the one below.
INSTANTIATE_TEST_SUITE_P(AllGroups, SoundGroupTest, ::testing::Range<std::size_t>(0, SoundGroupPlans().size()),
                         GroupName);
INSTANTIATE_TEST_SUITE_P(LoopGroups, SoundLoopGroupTest, ::testing::ValuesIn(LoopGroups()), GroupName);

TEST(SoundLibrary, EveryGroupSoundsDifferentFromEveryOther) {
  const std::vector<SoundGroup> groups = RenderSoundGroups();
  for (std::size_t a = 0; a < groups.size(); ++a) {
    for (std::size_t b = a + 1; b < groups.size(); ++b) {
      const engine::AudioClip& x = groups[a].variations[0];
      const engine::AudioClip& y = groups[b].variations[0];
      if (x.samples.size() != y.samples.size()) continue;  // different lengths differ anyway
      double difference = 0;
      for (std::size_t i = 0; i < x.samples.size(); ++i) {
        // Sums squared differences; dividing by the length and taking the root gives the RMS
        // difference. Identical clips give 0, and a steady offset of 0.05 gives 0.05, above the
        // 0.02 limit.
        difference += static_cast<double>(x.samples[i] - y.samples[i]) * (x.samples[i] - y.samples[i]);
      }
      EXPECT_GT(std::sqrt(difference / static_cast<double>(x.samples.size())), 0.02)
          << groups[a].name << " and " << groups[b].name;
    }
  }
}

TEST(SoundLibrary, RendersTheSameEveryTime) {
  const SoundGroupPlan* plan = FindSoundGroupPlan(AudioConfig::WORLD_BG_2);  // noise, loop and rotation
  ASSERT_NE(plan, nullptr);
  // Calls RenderSoundGroup twice instead of using GroupAt, whose cache would compare a clip with
  // itself.
  EXPECT_EQ(RenderSoundGroup(*plan).variations[0].samples, RenderSoundGroup(*plan).variations[0].samples);
  const SoundGroupPlan* press = FindSoundGroupPlan(AudioConfig::QEL_CLICK_3);
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(RenderSoundGroup(*press).variations[2].samples, RenderSoundGroup(*press).variations[2].samples);
}

TEST(SoundLibrary, RegisteredGroupsPlayUnderTheirNames) {
  engine::Engine e;
  auto backend = std::make_unique<engine::RecordingAudioBackend>();
  // The raw pointer is taken before the move, since ownership then passes to the engine's audio
  // and the unique_ptr is left empty.
  engine::RecordingAudioBackend* recording = backend.get();
  e.audio().SetBackend(std::move(backend));
  // One chord keeps the playlist renders short; the checks here need just their presence and
  // channel count.
  RegisterGeneratedAudio(e.audio(), {.chords = 1});
  for (const char* name : AudioConfigNames()) {
    EXPECT_TRUE(e.audio().HasGroup(name)) << '"' << name << '"';
  }
  for (const char* playlist : {"new playlist", "finish"}) {
    const auto* clips = e.audio().FindPlaylist(playlist);
    ASSERT_NE(clips, nullptr) << playlist;
    ASSERT_EQ(clips->size(), 1u);
    EXPECT_EQ((*clips)[0]->channels, 2);
  }
  EXPECT_TRUE(e.audio().PlaySound(AudioConfig::GUZIKI_FAIL, 0.5f));
  EXPECT_TRUE(e.audio().PlaySound(AudioConfig::WORLD_BG_1, 0.45f));
  e.Frame(1.0f / 60);
  const auto plays = recording->CallsOf(engine::RecordingAudioBackend::Op::PlayVoice);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip->name, "collapse multi");
  // The gain is the requested volume times the group's own: a group volume of 0.8 would give 0.4
  // here.
  EXPECT_NEAR(plays[0].gain, 0.5f * FindSoundGroupPlan("collapse multi")->volume, 1e-6f);
  EXPECT_FALSE(plays[0].loop);
  EXPECT_EQ(plays[1].clip->name, "world_bg_1");
  EXPECT_TRUE(plays[1].loop);  // the world ambience runs until it is stopped
}

// The busiest pop-back of the shipped levels (a checkerboard of four pressed buttons): the collapse,
// four release sounds and the touch, all in one frame. Mixed as a device would (the voices' samples
// times their gains, the release at half speed), it never leaves -1..1.
TEST(SoundMix, TheBusiestPopBackNeverClips) {
  engine::Engine e;
  auto backend = std::make_unique<engine::RecordingAudioBackend>();
  engine::RecordingAudioBackend* rec = backend.get();
  e.audio().SetBackend(std::move(backend));
  for (const char* name : {AudioConfig::GUZIKI_FAIL, AudioConfig::QEL_CLICK_BACK, AudioConfig::QEL_CLICK_3}) {
    const SoundGroupPlan* plan = FindSoundGroupPlan(name);
    ASSERT_NE(plan, nullptr) << name;
    SoundGroup group = RenderSoundGroup(*plan);
    engine::SoundGroupDef def{group.volume, "sfx", {}};
    // Each variation is copied into its own shared clip, so the definition does not depend on the
    // local group, which ends with this loop pass.
    for (auto& clip : group.variations) def.variations.push_back(std::make_shared<engine::AudioClip>(clip));
    e.audio().RegisterGroup(name, def);
  }
  e.audio().PlaySound(AudioConfig::GUZIKI_FAIL, 0.5f);
  for (int i = 0; i < 4; ++i) e.audio().PlaySound(AudioConfig::QEL_CLICK_BACK, 1, 0.5f);
  e.audio().PlaySound(AudioConfig::QEL_CLICK_3);
  std::vector<double> mix;
  for (const auto& call : rec->CallsOf(engine::RecordingAudioBackend::Op::PlayVoice)) {
    const auto& samples = call.clip->samples;
    // A slower voice lasts longer: 1000 samples at pitch 0.5 fill 2000 mix slots. Slot 1999 then
    // reads position 999.5, cut to sample 999, and the min guards the last index against rounding.
    const size_t length = static_cast<size_t>(static_cast<double>(samples.size()) / call.pitch);
    // The mix grows to the longest voice and never shrinks. Each voice is added from slot 0, as
    // all of them start together.
    if (mix.size() < length) mix.resize(length, 0.0);
    for (size_t i = 0; i < length; ++i)
      mix[i] += call.gain * samples[std::min(samples.size() - 1, static_cast<size_t>(static_cast<double>(i) * call.pitch))];
  }
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  // Guards against an empty result: with no recorded voices the peak would be 0 and the upper
  // bound would pass without testing anything.
  EXPECT_GT(peak, 0.1);
  EXPECT_LE(peak, 1.0);
}

}  // namespace

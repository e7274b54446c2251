// The window game's sounds arrive while the level runs: a request before its group is ready is
// traced and skipped at once, and the same request plays once the group has arrived.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "app/AudioSetup.h"
#include "app/SoundSource.h"
#include "content/sound/Playlists.h"
#include "content/sound/SoundLibrary.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace app {
namespace {

using Op = engine::RecordingAudioBackend::Op;

engine::AudioClipPtr Clip(const std::string& name, int channels) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->channels = channels;
  c->samples.assign(static_cast<size_t>(44100 * channels), 0.1f);  // one second
  return c;
}

// Hands out what the test puts in, one batch per call: a source that is never ready until told.
class FakeSource final : public SoundSource {
 public:
  std::vector<ReadySound> TakeReady() override { return std::exchange(ready, {}); }
  std::vector<ReadySound> ready;
};

class SoundHandOverTest : public ::testing::Test {
 protected:
  SoundHandOverTest() {
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    rec = backend.get();
    e.audio().SetBackend(std::move(backend));
    e.trace().SetRecording(true);
    InstallGameAudio(e, AudioContent::NamesOnly);
  }
  int SoundEvents() {
    int n = 0;
    for (const auto& ev : e.trace().recorded()) n += ev.type == "sound";
    return n;
  }
  engine::Engine e;
  engine::RecordingAudioBackend* rec;
  FakeSource source;
};

TEST_F(SoundHandOverTest, SoundAskedBeforeItIsReadyIsSkippedThenPlays) {
  const std::string group = sound::SoundGroupPlans()[0].name;
  const std::string other = sound::SoundGroupPlans()[1].name;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(ReceiveReadySounds(e, source), 0);
    EXPECT_FALSE(e.audio().PlaySound(group));
    e.Frame(1.0f / 60);
  }
  EXPECT_TRUE(rec->CallsOf(Op::PlayVoice).empty());
  EXPECT_EQ(SoundEvents(), 3);  // skipped requests are traced all the same

  ReadySound ready;
  ready.name = group;
  ready.group.variations = {Clip("a", 1)};
  source.ready.push_back(ready);
  EXPECT_EQ(ReceiveReadySounds(e, source), 1);
  EXPECT_TRUE(e.audio().PlaySound(group));
  EXPECT_FALSE(e.audio().PlaySound(other));  // still on its way
  ASSERT_EQ(rec->CallsOf(Op::PlayVoice).size(), 1u);
  EXPECT_EQ(rec->CallsOf(Op::PlayVoice)[0].clip->name, "a");
  EXPECT_EQ(SoundEvents(), 5);
}

TEST(SoundHandOver, AmbienceAskedBeforeItIsReadyRunsWhenItArrivesUnlessStopped) {
  struct Case {
    const char* what;
    bool stopped;
    size_t voices;
  };
  for (const Case& c : {Case{"asked", false, 1}, Case{"asked, then stopped", true, 0}}) {
    FakeSource source;
    engine::Engine fresh;
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    engine::RecordingAudioBackend* r = backend.get();
    fresh.audio().SetBackend(std::move(backend));
    InstallGameAudio(fresh, AudioContent::NamesOnly);
    EXPECT_FALSE(fresh.audio().PlaySound("world_bg_1", 0.5f)) << c.what;
    if (c.stopped) fresh.audio().StopAllOfSoundGroup("world_bg_1");
    fresh.Frame(1.0f / 60);

    ReadySound ready;
    ready.name = "world_bg_1";
    ready.group.volume = 0.6f;
    ready.group.loop = true;
    ready.group.variations = {Clip("drone", 1)};
    source.ready.push_back(ready);
    ReceiveReadySounds(fresh, source);
    const auto plays = r->CallsOf(Op::PlayVoice);
    ASSERT_EQ(plays.size(), c.voices) << c.what;
    if (c.voices == 0) continue;
    EXPECT_TRUE(plays[0].loop);
    EXPECT_NEAR(plays[0].gain, 0.3f, 1e-6f);  // the group's volume times the asked factor
    EXPECT_EQ(fresh.audio().InstanceCount("world_bg_1"), 1);
  }
}

TEST_F(SoundHandOverTest, MusicTheLevelAlreadyAskedForStartsWhenItArrives) {
  const std::string tune = sound::PlaylistPlans()[0].name;
  const std::string otherTune = sound::PlaylistPlans()[1].name;
  engine::PlaylistController* music = e.audio().FindPlaylistController("Music");
  ASSERT_NE(music, nullptr);
  music->ChangePlaylistByName(tune);
  e.Frame(1.0f / 60);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(rec->CallsOf(Op::StartMusic).empty());

  // Another piece arriving first does not start anything.
  ReadySound other;
  other.kind = ReadySound::Kind::Playlist;
  other.name = otherTune;
  other.clips = {Clip("other", 2)};
  source.ready.push_back(other);
  ReceiveReadySounds(e, source);
  EXPECT_TRUE(rec->CallsOf(Op::StartMusic).empty());

  ReadySound ready;
  ready.kind = ReadySound::Kind::Playlist;
  ready.name = tune;
  ready.clips = {Clip("tune", 2)};
  source.ready.push_back(ready);
  ReceiveReadySounds(e, source);
  EXPECT_TRUE(music->IsPlaying());
  ASSERT_EQ(rec->CallsOf(Op::StartMusic).size(), 1u);
  EXPECT_EQ(rec->CallsOf(Op::StartMusic)[0].clip->name, "tune");

  // The level asking again keeps it going rather than restarting it.
  music->ChangePlaylistByName(tune);
  EXPECT_EQ(rec->CallsOf(Op::StartMusic).size(), 1u);
}

}  // namespace
}  // namespace app

// Playlist controllers: switching, looping, muting and music across scene loads.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace engine {
namespace {

using Op = RecordingAudioBackend::Op;
// Drives playlist controllers by stepping a real engine in frames of a sixtieth of a second and
// reading what reached the recording backend and the trace. Clip lengths are chosen so that frame
// counts tell which clip must be heard: a and b last thirty frames each, f sixty. Most tests use
// the fixture's single rig, while the table-driven ones build a new rig for each case so that no
// playback state carries over.
constexpr float kFrame = 1.0f / 60;

AudioClipPtr MakeClip(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  // The length comes from the sample count: 0.5 seconds at a rate of 1000 is 500 samples.
  c->samples.assign(static_cast<size_t>(seconds * 1000), 0.1f);
  return c;
}

class PlaylistTest : public ::testing::Test {
 public:
  // An engine with a recording backend and two playlists: "new playlist" (a, b) and "finish" (f).
  struct Rig {
    Rig() {
      auto backend = std::make_unique<RecordingAudioBackend>();
      // The raw pointer is taken before the move, since the engine owns the backend afterwards. It
      // stays usable only while the engine keeps that backend.
      rec = backend.get();
      e.audio().SetBackend(std::move(backend));
      e.trace().SetRecording(true);
      audio.RegisterPlaylist("new playlist", {a, b});
      audio.RegisterPlaylist("finish", {f});
    }
    // Name of the clip heard on the first stream at the end of each of n frames ("-" for
    // silence), repeats folded.
    std::vector<std::string> Listen(int frames) {
      std::vector<std::string> heard;
      for (int i = 0; i < frames; ++i) {
        e.Frame(kFrame);
        AudioClipPtr c = rec->MusicClip(0);
        std::string name = c ? c->name : "-";
        // Only neighbouring repeats are folded, so a, b, a stays three entries, but a clip
        // following itself shows up once.
        if (heard.empty() || heard.back() != name) heard.push_back(name);
      }
      return heard;
    }
    std::vector<std::string> PlaylistOps() {
      std::vector<std::string> ops;
      for (const TraceEvent& ev : e.trace().recorded()) {
        if (ev.type != "playlist") continue;
        std::string op = std::get<std::string>(ev.Find("op")->value);
        // Events without a name give the bare operation, such as "mute"; a switch gives "change
        // finish".
        if (const TraceValue* n = ev.Find("name")) op += " " + std::get<std::string>(n->value);
        ops.push_back(op);
      }
      return ops;
    }

    // Declaration order matters here: audio binds to a part of e, so e has to be constructed
    // first. The clips are initialised before the constructor body registers them.
    Engine e;
    RecordingAudioBackend* rec;
    AudioManager& audio = e.audio();
    AudioClipPtr a = MakeClip("a", 0.5f), b = MakeClip("b", 0.5f), f = MakeClip("f", 1.0f);
  };

 protected:
  std::vector<std::string> Listen(int frames) { return r.Listen(frames); }
  std::vector<std::string> PlaylistOps() { return r.PlaylistOps(); }
  // Must stay ahead of the members below, which are references into it or copies of its clip
  // pointers.
  Rig r;
  Engine& e = r.e;
  RecordingAudioBackend*& rec = r.rec;
  AudioManager& audio = r.audio;
  AudioClipPtr a = r.a, b = r.b, f = r.f;
};

TEST_F(PlaylistTest, FirstControllerIsReachedWithoutAName) {
  EXPECT_EQ(audio.FirstPlaylistController(), nullptr);
  PlaylistController& music = audio.CreatePlaylistController("music", {"new playlist"});
  audio.CreatePlaylistController("other", {"", true, false});
  // The controller created first keeps this place after a second one is added.
  EXPECT_EQ(audio.FirstPlaylistController(), &music);
  EXPECT_EQ(audio.FindPlaylistController("other")->name(), "other");
}

TEST(Playlist, StartsOnCreationOnlyWhenAskedTo) {
  for (bool startOnCreation : {true, false}) {
    SCOPED_TRACE(startOnCreation);
    PlaylistTest::Rig r;
    PlaylistController& pc = r.audio.CreatePlaylistController("m", {"new playlist", true, startOnCreation});
    EXPECT_EQ(r.rec->CallsOf(Op::StartMusic).size(), startOnCreation ? 1u : 0u);
    EXPECT_EQ(pc.IsPlaying(), startOnCreation);
    // Flipping the flag afterwards must change only the stored setting, neither starting nor
    // stopping the music.
    pc.SetStartPlaylistOnCreation(!startOnCreation);
    EXPECT_EQ(pc.startPlaylistOnCreation(), !startOnCreation);
    EXPECT_EQ(pc.IsPlaying(), startOnCreation);  // read at creation only
  }
}

TEST_F(PlaylistTest, ChangeStartsTheFirstClipAndAskingAgainKeepsItGoing) {
  PlaylistController& pc = audio.CreatePlaylistController("music", {"new playlist"});
  pc.ChangePlaylistByName("finish");
  auto starts = rec->CallsOf(Op::StartMusic);
  // One start comes from creating the controller, the other from the switch to "finish".
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].clip, f);
  EXPECT_EQ(pc.currentPlaylist(), "finish");

  pc.ChangePlaylistByName("new playlist");
  EXPECT_EQ(rec->CallsOf(Op::StartMusic).back().clip, a);
  // Forty frames are about 0.67 seconds, past the 0.5 seconds of a.
  Listen(40);  // into the second clip
  // Every level start asks for its music again: the same playlist goes on where it is.
  pc.ChangePlaylistByName("new playlist");
  EXPECT_EQ(rec->CallsOf(Op::StartMusic).size(), 3u);
  EXPECT_EQ(rec->MusicClip(0), b);
  // The trace lists all three requests, including the last, which started nothing. The start at
  // creation is not traced as a change.
  EXPECT_EQ(PlaylistOps(), (std::vector<std::string>{"change finish", "change new playlist", "change new playlist"}));
}

TEST(Playlist, PlaysClipAfterClipAndLoopsOrStops) {
  struct Case {
    bool loop;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {{true, {"a", "b", "a", "b"}}, {false, {"a", "b", "-"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    PlaylistTest::Rig r;
    PlaylistController& pc = r.audio.CreatePlaylistController("music", {"new playlist", c.loop});
    // 119 frames stop just short of two seconds, where a looping playlist would reach a for the
    // third time. Without the loop both clips are over after one second and the rest is silence.
    EXPECT_EQ(r.Listen(2 * 60 - 1), c.heard);
    EXPECT_EQ(pc.IsPlaying(), c.loop);
    // Gapless: the next clip is queued before the current one runs out.
    EXPECT_FALSE(r.rec->CallsOf(Op::QueueMusic).empty());
  }
}

TEST_F(PlaylistTest, StopsAfterTheLastClipWithoutLoop) {
  PlaylistController& pc = audio.CreatePlaylistController("music", {"new playlist", false});
  EXPECT_EQ(Listen(90), (std::vector<std::string>{"a", "b", "-"}));
  EXPECT_FALSE(pc.IsPlaying());
  // Asking for the playlist again starts it from its first clip.
  pc.ChangePlaylistByName("new playlist");
  // Unlike a repeated request during playback, the same name does restart here, because the
  // playlist had run out.
  EXPECT_EQ(rec->MusicClip(0), a);
}

TEST_F(PlaylistTest, LoopTurnedOnDuringTheLastClipGoesBackToTheFirst) {
  PlaylistController& pc = audio.CreatePlaylistController("music", {"new playlist", false});
  // Fifty frames are about 0.83 seconds, and b runs from 0.5 to 1.0.
  Listen(50);  // b, with nothing queued after it
  pc.SetLoopPlaylist(true);
  // Sixty more frames reach about 1.83 seconds: the rest of b, then a from 1.0 to 1.5, then b
  // again. A loop setting read only when b began would give silence after it.
  EXPECT_EQ(Listen(60), (std::vector<std::string>{"b", "a", "b"}));
  EXPECT_TRUE(pc.loopPlaylist());
  EXPECT_EQ(PlaylistOps(), (std::vector<std::string>{"loop"}));
}

TEST_F(PlaylistTest, MutedMusicGoesOnSilentlyAndComesBack) {
  PlaylistController& pc = audio.CreatePlaylistController("music", {"new playlist", true, true, 0.8f});
  pc.Mute();
  EXPECT_TRUE(pc.IsMuted());
  EXPECT_EQ(rec->MusicGain(0), 0.0f);
  // Muting sets the gain to zero but does not pause: the clips advance on their usual schedule.
  EXPECT_EQ(Listen(40), (std::vector<std::string>{"a", "b"}));
  pc.Unmute();
  EXPECT_FALSE(pc.IsMuted());
  EXPECT_FLOAT_EQ(rec->MusicGain(0), 0.8f);
  EXPECT_EQ(rec->MusicClip(0), b);
  // A switch while muted stays muted.
  pc.Mute();
  pc.ChangePlaylistByName("finish");
  // The new clip must start with zero gain already, so nothing is heard before a later gain
  // change.
  EXPECT_EQ(rec->CallsOf(Op::StartMusic).back().gain, 0.0f);
  EXPECT_EQ(PlaylistOps(), (std::vector<std::string>{"mute", "unmute", "mute", "change finish"}));
}

TEST_F(PlaylistTest, MusicGoesOnAcrossSceneLoads) {
  // Both scenes build nothing and report success, so the music depends on the audio manager alone.
  auto empty = [](Scene&, std::string&) { return true; };
  e.SetBuild({{"boot", empty}, {"level", empty}});
  e.LoadSceneImmediately(0);
  PlaylistController& pc = audio.CreatePlaylistController("music", {"new playlist"});
  Listen(10);
  e.LoadScene(1);
  // The ten frames before the load and these thirty make forty, so a gives way to b at its normal
  // time.
  EXPECT_EQ(Listen(30), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(audio.FirstPlaylistController(), &pc);
  EXPECT_TRUE(rec->CallsOf(Op::StopMusic).empty());
  // The single start is the one from creation; a restart hidden by the folded names would show up
  // here.
  EXPECT_EQ(rec->CallsOf(Op::StartMusic).size(), 1u);
}

TEST_F(PlaylistTest, UnknownPlaylistIsLoggedOnceAndChangesNothing) {
  PlaylistController& pc = audio.CreatePlaylistController("music", {"new playlist"});
  ::testing::internal::CaptureStderr();
  // Asked twice, so that the search below can prove the second request adds no further message.
  pc.ChangePlaylistByName("nope");
  pc.ChangePlaylistByName("nope");
  std::string log = ::testing::internal::GetCapturedStderr();
  size_t first = log.find("\"nope\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("\"nope\"", first + 1), std::string::npos) << log;
  // The failed switch must leave the old playlist current and its clip playing, with no start
  // beyond the one at creation.
  EXPECT_EQ(pc.currentPlaylist(), "new playlist");
  EXPECT_EQ(rec->MusicClip(0), a);
  EXPECT_EQ(rec->CallsOf(Op::StartMusic).size(), 1u);
}

// The controller starts with no backend to receive the request, so SetBackend itself has to pass
// on the clip already playing. No frame runs in between, which means the handover must happen
// within that call.
TEST(PlaylistBackend, ABackendSetLaterPicksUpThePlayingClip) {
  Engine e;
  AudioClipPtr clip = MakeClip("song", 2);
  e.audio().RegisterPlaylist("p", {clip});
  e.audio().CreatePlaylistController("music", {"p"});
  auto backend = std::make_unique<RecordingAudioBackend>();
  RecordingAudioBackend* rec = backend.get();
  e.audio().SetBackend(std::move(backend));
  EXPECT_EQ(rec->MusicClip(0), clip);
}

}  // namespace
}  // namespace engine

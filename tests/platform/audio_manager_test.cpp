// Sound groups and buses, checked through the recording backend and the trace.
#include <gtest/gtest.h>

#include <set>

#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/audio/RecordingAudioBackend.h"

namespace engine {
namespace {

using Op = RecordingAudioBackend::Op;
constexpr float kFrame = 1.0f / 60;

AudioClipPtr MakeClip(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->samples.assign(static_cast<size_t>(seconds * 1000), 0.25f);
  return c;
}

double Number(const TraceEvent& e, const char* key) { return std::get<double>(e.Find(key)->value); }
std::string Text(const TraceEvent& e, const char* key) { return std::get<std::string>(e.Find(key)->value); }

std::vector<TraceEvent> EventsOf(Engine& e, const std::string& type) {
  std::vector<TraceEvent> out;
  for (const TraceEvent& ev : e.trace().recorded())
    if (ev.type == type) out.push_back(ev);
  return out;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    auto backend = std::make_unique<RecordingAudioBackend>();
    rec = backend.get();
    e.audio().SetBackend(std::move(backend));
    e.trace().SetRecording(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Frame(kFrame);
  }
  Engine e;
  RecordingAudioBackend* rec;
  AudioManager& audio = e.audio();
};

TEST_F(AudioManagerTest, PlayRequestsReachBackendAndTraceInOrder) {
  struct Case {
    float groupVolume, factor, pitch, expectedGain;
  };
  const std::vector<Case> cases = {
      {0.5f, 1.0f, 1.0f, 0.5f},   // the group's own level
      {0.8f, 0.5f, 0.25f, 0.4f},  // factor scales it; pitch is passed as asked
      {0.8f, 1.5f, 2.0f, 1.0f},   // louder than the device allows: clamped
      {1.0f, 0.0f, 1.3f, 0.0f},   // silent request
  };
  std::vector<AudioClipPtr> clips;
  for (size_t i = 0; i < cases.size(); ++i) {
    clips.push_back(MakeClip("c" + std::to_string(i), 1));
    audio.RegisterGroup("g" + std::to_string(i), {cases[i].groupVolume, "sfx", {clips[i]}});
  }
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(audio.PlaySound("g" + std::to_string(i), cases[i].factor, cases[i].pitch));

  auto plays = rec->CallsOf(Op::PlayVoice);
  auto sounds = EventsOf(e, "sound");
  ASSERT_EQ(plays.size(), cases.size());
  ASSERT_EQ(sounds.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plays[i].clip, clips[i]);
    EXPECT_FLOAT_EQ(plays[i].gain, cases[i].expectedGain);
    EXPECT_FLOAT_EQ(plays[i].pitch, cases[i].pitch);
    // The trace keeps what the game asked for, not what the device got.
    EXPECT_EQ(Text(sounds[i], "group"), "g" + std::to_string(i));
    EXPECT_FLOAT_EQ(static_cast<float>(Number(sounds[i], "volume")), cases[i].factor);
    EXPECT_FLOAT_EQ(static_cast<float>(Number(sounds[i], "pitch")), cases[i].pitch);
    EXPECT_EQ(Number(sounds[i], "delay"), 0.0);
  }
}

TEST_F(AudioManagerTest, DelayRunsOnRealTimeEvenWithTimeFrozen) {
  struct Case {
    float delay;
    int framesUntilStart;  // counted from the frame after the request
  };
  const std::vector<Case> cases = {{0.0f, 0}, {kFrame, 1}, {0.1f, 6}, {0.5f, 30}};
  audio.RegisterGroup("tick", {1, "sfx", {MakeClip("tick", 0.05f)}});
  e.time().SetTimeScale(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    rec->ClearCalls();
    audio.PlaySound("tick", 1, 1, c.delay);
    int frames = 0;
    while (rec->CallsOf(Op::PlayVoice).empty() && frames < 100) {
      e.Frame(kFrame);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilStart);
    EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), 1u);
  }
  auto sounds = EventsOf(e, "sound");
  ASSERT_EQ(sounds.size(), cases.size());
  EXPECT_FLOAT_EQ(static_cast<float>(Number(sounds[2], "delay")), 0.1f);
}

// Asks for its sound in its first per-frame step, before the audio manager's turn in that frame.
struct DelayedPlayer : Component {
  float delay = 0;
  bool asked = false;
  void Update() override {
    if (asked) return;
    asked = true;
    engine().audio().PlaySound("tick", 1, 1, delay);
  }
};

TEST_F(AudioManagerTest, DelayCountsFromTheEndOfTheRequestsFrame) {
  audio.RegisterGroup("tick", {1, "sfx", {MakeClip("tick", 0.05f)}});
  e.activeScene().CreateObject("player").AddComponent<DelayedPlayer>().delay = 2 * kFrame;
  e.Frame(kFrame);  // it asks here
  ASSERT_EQ(EventsOf(e, "sound").size(), 1u);
  EXPECT_TRUE(rec->CallsOf(Op::PlayVoice).empty());
  e.Frame(kFrame);
  EXPECT_TRUE(rec->CallsOf(Op::PlayVoice).empty());
  e.Frame(kFrame);
  EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), 1u);
}

TEST_F(AudioManagerTest, StopAllStopsPlayingAndDropsPendingInstances) {
  audio.RegisterGroup("world_bg_1", {0.45f, "sfx", {MakeClip("bg", 0.2f)}, /*loop=*/true});
  audio.RegisterGroup("grab", {1, "sfx", {MakeClip("grab", 10)}});
  audio.PlaySound("world_bg_1");
  audio.PlaySound("world_bg_1", 1, 1, 0.5f);
  audio.PlaySound("grab");
  Frames(2);
  EXPECT_EQ(audio.InstanceCount("world_bg_1"), 2);

  VoiceId bg = rec->CallsOf(Op::PlayVoice)[0].voice;
  VoiceId grab = rec->CallsOf(Op::PlayVoice)[1].voice;
  audio.StopAllOfSoundGroup("world_bg_1");
  EXPECT_EQ(audio.InstanceCount("world_bg_1"), 0);
  auto stops = rec->CallsOf(Op::StopVoice);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].voice, bg);

  // The pending one never starts; the other group plays on.
  Frames(60);
  EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), 2u);
  EXPECT_FALSE(rec->VoiceFinished(grab));
  auto traced = EventsOf(e, "stop_sound");
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(Text(traced[0], "group"), "world_bg_1");
}

TEST_F(AudioManagerTest, VoiceEndsAfterItsLengthOverPitch) {
  audio.RegisterGroup("slide", {1, "sfx", {MakeClip("slide", 0.5f)}});
  audio.PlaySound("slide", 1, 0.5f);  // an octave down: twice as long
  Frames(59);
  EXPECT_EQ(audio.InstanceCount("slide"), 1);
  Frames(1);
  EXPECT_EQ(audio.InstanceCount("slide"), 0);
}

TEST_F(AudioManagerTest, MutedBusPlaysSilentlyAndUnmutingRestores) {
  audio.RegisterGroup("grab", {0.6f, "sfx", {MakeClip("grab", 10)}});
  audio.RegisterGroup("other", {0.9f, "ui", {MakeClip("other", 10)}});
  audio.PlaySound("grab");
  audio.PlaySound("other");
  audio.PlaySound("grab", 0.5f, 1, 0.2f);  // starts while the bus is muted
  VoiceId first = rec->CallsOf(Op::PlayVoice)[0].voice;
  VoiceId other = rec->CallsOf(Op::PlayVoice)[1].voice;
  Frames(1);  // the same request twice in one frame would be one voice

  audio.SetBusMuted("sfx", true);
  EXPECT_TRUE(audio.IsBusMuted("sfx"));
  EXPECT_FALSE(audio.IsBusMuted("ui"));
  EXPECT_EQ(rec->VoiceGain(first), 0.0f);
  EXPECT_FLOAT_EQ(rec->VoiceGain(other), 0.9f);
  audio.PlaySound("grab");
  Frames(12);
  auto plays = rec->CallsOf(Op::PlayVoice);
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_EQ(plays[2].gain, 0.0f);
  EXPECT_EQ(plays[3].gain, 0.0f);
  EXPECT_EQ(audio.InstanceCount("grab"), 3);  // they play, silently

  audio.SetBusMuted("sfx", false);
  EXPECT_FLOAT_EQ(rec->VoiceGain(first), 0.6f);
  EXPECT_FLOAT_EQ(rec->VoiceGain(plays[2].voice), 0.6f);
  EXPECT_FLOAT_EQ(rec->VoiceGain(plays[3].voice), 0.3f);

  auto buses = EventsOf(e, "bus");
  ASSERT_EQ(buses.size(), 2u);
  EXPECT_EQ(Text(buses[0], "bus"), "sfx");
  EXPECT_EQ(std::get<bool>(buses[0].Find("muted")->value), true);
  EXPECT_EQ(std::get<bool>(buses[1].Find("muted")->value), false);
}

// A pop-back releases several buttons in one frame, each asking for the same release sound: one
// voice plays it (louder copies would only clip). Other volumes, pitches and frames play apart,
// and the trace still lists every request.
TEST_F(AudioManagerTest, IdenticalRequestsInOneFrameShareOneVoice) {
  audio.RegisterGroup("back", {0.8f, "sfx", {MakeClip("back", 10)}});
  for (int i = 0; i < 4; ++i) audio.PlaySound("back", 1, 0.5f);
  audio.PlaySound("back", 1, 1);
  audio.PlaySound("back", 0.5f, 0.5f);
  audio.PlaySound("back", 1, 0.5f, 0.1f);
  audio.PlaySound("back", 1, 0.5f, 0.1f);
  EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), 3u);
  Frames(1);
  audio.PlaySound("back", 1, 0.5f);
  EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), 4u);
  Frames(12);  // the two delayed ones start in one frame: one voice
  EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), 5u);
  EXPECT_EQ(EventsOf(e, "sound").size(), 9u);
}

TEST_F(AudioManagerTest, UnknownGroupIsLoggedOnceAndPlaysNothing) {
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(audio.PlaySound("no such group"));
  EXPECT_FALSE(audio.PlaySound("no such group", 1, 1, 0.5f));
  audio.StopAllOfSoundGroup("no such group");
  Frames(60);
  std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(rec->calls().empty());
  size_t first = log.find("no such group");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("no such group", first + 1), std::string::npos) << log;
  // Still traced: the trace says what the game asked for, configured or not.
  EXPECT_EQ(EventsOf(e, "sound").size(), 2u);
  EXPECT_EQ(EventsOf(e, "stop_sound").size(), 1u);
}

TEST_F(AudioManagerTest, VariationsUseTheirOwnRandomSequence) {
  std::vector<AudioClipPtr> clips = {MakeClip("a", 1), MakeClip("b", 1), MakeClip("c", 1)};
  audio.RegisterGroup("click", {1, "sfx", clips});
  Random expected(1);
  e.random().Seed(1);
  std::set<AudioClipPtr> heard;
  for (int i = 0; i < 60; ++i) {
    audio.PlaySound("click");
    Frames(1);
    heard.insert(rec->calls().back().clip);
    ASSERT_EQ(e.random().Range(0, 1000), expected.Range(0, 1000)) << "at play " << i;
  }
  EXPECT_EQ(heard.size(), clips.size());
}

TEST(AudioManagerNoBackend, KeepsStateAndTracesSilently) {
  Engine e;
  e.trace().SetRecording(true);
  AudioManager& audio = e.audio();
  audio.RegisterGroup("grab", {1, "sfx", {MakeClip("grab", 1)}});
  EXPECT_TRUE(audio.PlaySound("grab", 1, 1, 0.1f));
  EXPECT_EQ(audio.InstanceCount("grab"), 1);
  audio.SetBusMuted("sfx", true);
  for (int i = 0; i < 10; ++i) e.Frame(kFrame);
  EXPECT_EQ(audio.InstanceCount("grab"), 0);
  EXPECT_TRUE(audio.IsBusMuted("sfx"));
  EXPECT_EQ(EventsOf(e, "sound").size(), 1u);
}

// A silent replay of a level (undo, resume) asks for the level's sounds again: none may be heard
// then, and an ambience the replay leaves on must go on as it was rather than start over.
TEST_F(AudioManagerTest, ASilentReplayKeepsALoopGoingAndGivesLoopsWhatItLeftAskedFor) {
  struct Case {
    const char* name;
    bool playingBefore;
    std::vector<std::string> replay;  // "play", "stop", in order, on the loop
    int startsAfter, stopsAfter;      // of the loop's voice, once the replay ends
  };
  const Case cases[] = {
      {"asked again: goes on", true, {"stop", "play"}, 0, 0},
      {"stopped and not asked: stops", true, {"play", "stop"}, 0, 1},
      {"asked, was silent: starts", false, {"stop", "play"}, 1, 0},
      {"untouched: goes on", true, {}, 0, 0},
  };
  audio.RegisterGroup("hum", {1, "sfx", {MakeClip("hum", 2)}, true});
  audio.RegisterGroup("click", {1, "sfx", {MakeClip("click", 0.1f)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio.StopAllOfSoundGroup("hum");
    if (c.playingBefore) audio.PlaySound("hum", 0.5f);
    // A click asked for with a delay before the replay belongs to the run replayed over.
    audio.PlaySound("click", 1, 1, 0.05f);
    Frames(1);
    rec->ClearCalls();
    audio.SetSilenced(true);
    for (const std::string& op : c.replay) {
      if (op == "play") audio.PlaySound("hum", 0.5f);
      if (op == "stop") audio.StopAllOfSoundGroup("hum");
      audio.PlaySound("click");
      Frames(10);
    }
    audio.SetSilenced(false);
    Frames(10);
    EXPECT_EQ(rec->CallsOf(Op::PlayVoice).size(), static_cast<size_t>(c.startsAfter));
    EXPECT_EQ(rec->CallsOf(Op::StopVoice).size(), static_cast<size_t>(c.stopsAfter));
  }
}

}  // namespace
}  // namespace engine

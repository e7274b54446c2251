/*
 * Runs the engine's services against real files and a real frame loop. The analytics and
 * achievement tests point a service at a temporary folder, use it, then read back both the files
 * and the recorded trace events. The video tests step the engine and then the video by one fixed
 * frame at a time, so a clip's length can be counted in frames. Trace recording has to be switched
 * on before the calls whose events a test wants to see.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/services/Achievements.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/VideoService.h"
#include "platform/services_temp_dir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  // The parser throws on a line that is not whole JSON, so a cut or joined line fails the test by
  // itself.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The pointers lead into the recorder's own list, so gather them after the events of interest have
// been recorded.
std::vector<const engine::TraceEvent*> EventsOf(engine::Engine& e, const std::string& type) {
  std::vector<const engine::TraceEvent*> out;
  for (auto& ev : e.trace().recorded())
    if (ev.type == type) out.push_back(&ev);
  return out;
}

// --- Analytics ---

using AnalyticsTest = TempDirTest;

TEST_F(AnalyticsTest, EventsAreAppendedInOrderAndTraced) {
  engine::Engine e;
  e.trace().SetRecording(true);
  auto& analytics = e.service<engine::Analytics>();
  analytics.SetDataDirectory(dir_);
  analytics.CustomEvent("LevelProgressEvent", {{"levelNumberFinished", 4}});
  analytics.CustomEvent("Other", {{"a", "x\"y"}, {"b", true}, {"a", 2.5}});

  auto lines = JsonLines(ReadFile(dir_ / "analytics.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "LevelProgressEvent");
  EXPECT_EQ(lines[0]["values"], nlohmann::json({{"levelNumberFinished", 4}}));
  // Only the type is checked, as the time itself differs from run to run.
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(lines[1]["name"], "Other");
  // A dictionary: the repeated key keeps its last value.
  EXPECT_EQ(lines[1]["values"], nlohmann::json({{"a", 2.5}, {"b", true}}));

  auto traced = EventsOf(e, "analytics");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0]->Find("name")->ToJson(), "\"LevelProgressEvent\"");
  EXPECT_EQ(nlohmann::json::parse(traced[0]->Find("values")->ToJson()), lines[0]["values"]);
  EXPECT_EQ(nlohmann::json::parse(traced[1]->ToJsonLine())["values"], lines[1]["values"]);
}

// One event per finished level, for as long as the game is played: the log keeps its newest
// whole events within its size.
TEST_F(AnalyticsTest, TheLogKeepsItsNewestEventsWithinItsSize) {
  std::string old;
  // Fills the log to within 40 bytes of the limit. A LevelProgressEvent line is longer than that,
  // so the first new event already forces old ones out.
  for (int i = 0; old.size() < engine::Analytics::kMaxFileBytes - 40; ++i)
    old += "{\"name\":\"Old\",\"values\":{\"n\":" + std::to_string(i) + "}}\n";
  WriteFile(dir_ / "analytics.jsonl", old);
  engine::Engine e;
  auto& analytics = e.service<engine::Analytics>();
  analytics.SetDataDirectory(dir_);
  for (int i = 0; i < 3; ++i) analytics.CustomEvent("LevelProgressEvent", {{"levelNumberFinished", i}});
  const std::string text = ReadFile(dir_ / "analytics.jsonl");
  EXPECT_LE(text.size(), engine::Analytics::kMaxFileBytes);
  // Making room must not empty the log: more than a quarter of the limit has to remain.
  EXPECT_GT(text.size(), engine::Analytics::kMaxFileBytes / 4);
  auto lines = JsonLines(text);  // every line whole
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back()["values"]["levelNumberFinished"], 2);
  EXPECT_EQ(lines[0]["name"], "Old");
  // Numbering began at 0, so a first line with a higher number shows that lines were dropped from
  // the front.
  EXPECT_GT(lines[0]["values"]["n"].get<int>(), 0) << "the oldest went first";
}

TEST_F(AnalyticsTest, AFragmentLeftByACrashIsNotGluedToTheNextEvent) {
  // The second event has neither its end nor a newline, as if the program stopped in the middle of
  // a write.
  WriteFile(dir_ / "analytics.jsonl", "{\"name\":\"Earlier\",\"values\":{}}\n{\"name\":\"Cut");
  engine::Engine e;
  auto& analytics = e.service<engine::Analytics>();
  analytics.SetDataDirectory(dir_);
  analytics.CustomEvent("Next", {});
  // Split by hand, because JsonLines would throw on the fragment.
  std::istringstream in(ReadFile(dir_ / "analytics.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The fragment keeps a line to itself and the new event starts on the next, so a reader loses
  // one line and not two.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "{\"name\":\"Cut");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "Next");
}

TEST_F(AnalyticsTest, EmptyDirectoryTracesOnly) {
  engine::Engine e;
  e.trace().SetRecording(true);
  auto& analytics = e.service<engine::Analytics>();
  // An empty path turns the file off but not the trace.
  analytics.SetDataDirectory({});
  analytics.CustomEvent("E", {});
  EXPECT_EQ(EventsOf(e, "analytics").size(), 1u);
  EXPECT_TRUE(Entries().empty());
}

// --- Achievements ---

using AchievementsTest = TempDirTest;

TEST_F(AchievementsTest, UnlockedAchievementsPersistAcrossInstances) {
  {
    engine::Engine e;
    e.trace().SetRecording(true);
    auto& a = e.service<engine::Achievements>();
    a.SetDataDirectory(dir_);
    EXPECT_TRUE(a.IsInitialized());
    EXPECT_FALSE(a.IsAchieved("VEVU_RUVA"));
    EXPECT_TRUE(a.SetAchievement("VEVU_RUVA"));
    // Setting it again still reports success.
    EXPECT_TRUE(a.SetAchievement("VEVU_RUVA"));
    // Every set is traced, even of one already unlocked.
    auto traced = EventsOf(e, "achievement");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0]->Find("name")->ToJson(), "\"VEVU_RUVA\"");
    // No StoreStats and no orderly shutdown: the unlock is already on disk.
    engine::Achievements other(e);
    other.SetDataDirectory(dir_);
    EXPECT_TRUE(other.IsAchieved("VEVU_RUVA"));
  }
  engine::Engine e;
  auto& a = e.service<engine::Achievements>();
  a.SetDataDirectory(dir_);
  EXPECT_TRUE(a.IsAchieved("VEVU_RUVA"));
  EXPECT_FALSE(a.IsAchieved("OTHER"));
}

TEST_F(AchievementsTest, StoreStatsCallBackRunsOnlyFromRunCallbacks) {
  engine::Engine e;
  auto& a = e.service<engine::Achievements>();
  a.SetDataDirectory(dir_);
  std::vector<bool> heard;
  a.AddStatsStoredListener([&](bool stored) { heard.push_back(stored); });
  a.SetAchievement("VEVU_RUVA");
  // StoreStats only queues the result. RunCallbacks delivers it once, and a second run finds
  // nothing left to tell.
  EXPECT_TRUE(a.StoreStats());
  EXPECT_TRUE(heard.empty());
  a.RunCallbacks();
  EXPECT_EQ(heard, std::vector<bool>{true});
  a.RunCallbacks();
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AchievementsTest, CorruptFileIsSetAsideAndUnlockingStillWorks) {
  // Valid JSON of the wrong shape: a number stands where an achievement name belongs.
  WriteFile(dir_ / "achievements.json", R"({"version":1,"unlocked":[7]})");
  engine::Engine e;
  auto& a = e.service<engine::Achievements>();
  a.SetDataDirectory(dir_);
  // Capture begins after SetDataDirectory because the file is read at the first question, and the
  // warning comes then.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(a.IsAchieved("VEVU_RUVA"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("achievements.json"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "achievements.json.corrupt-1"), R"({"version":1,"unlocked":[7]})");
  a.SetAchievement("VEVU_RUVA");
  engine::Achievements again(e);
  again.SetDataDirectory(dir_);
  EXPECT_TRUE(again.IsAchieved("VEVU_RUVA"));
}

// --- Video ---

class VideoTest : public testing::Test {
 protected:
  // One frame of the engine with the video driven after input, as the main loop does.
  void Frame(bool tap = false) {
    // The hook refers to this call's tap, so it is set anew before each engine frame.
    e.inputHook = [&] { e.input().pointerDown = tap; };
    e.Frame(kFrame);
    // Gets the plain frame time, not the engine's scaled time.
    video.Update(kFrame);
    ++frames;
  }
  engine::Engine e;
  engine::VideoService& video = e.service<engine::VideoService>();
  std::vector<std::string> ended;
  int frames = 0;
  // Declared after ended, which the listener writes to.
  int listener = video.AddEndListener([this](const std::string& clip) { ended.push_back(clip); });
};

TEST_F(VideoTest, EndEventFiresOnceAfterTheCardsLength) {
  Frame();
  video.Play("videos/vendra_intro.mp4");
  EXPECT_TRUE(video.IsPlaying());
  // The title is the file name without folder and extension, with the underscore turned into a
  // space.
  EXPECT_EQ(video.CurrentTitle(), "vendra intro");
  // Adding a half rounds to the nearest frame: a product of 119.999 gives 120, where a bare cast
  // would give 119.
  const int length = static_cast<int>(engine::VideoService::kTitleCardSeconds * 60 + 0.5f);
  // Stops one frame short, so that the next Frame is the one that ends the clip.
  for (int i = 0; i < length - 1; ++i) Frame();
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_GT(video.progress(), 0.98f);
  Frame();
  EXPECT_EQ(ended, std::vector<std::string>{"videos/vendra_intro.mp4"});
  EXPECT_FALSE(video.IsPlaying());
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(VideoTest, VideoRunsOnRealTimeWhenTheGameIsPaused) {
  e.time().SetTimeScale(0);
  video.Play("clip");
  // 150 frames are 2.5 seconds of real time. On game time the clip would stand still, as the scale
  // is 0.
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(VideoTest, SkipEndsAtOnceAndOnce) {
  video.Play("clip");
  Frame();
  video.Skip();
  // The listener has run by the time Skip returns. With no clip playing, a second Skip does
  // nothing.
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(video.IsPlaying());
  video.Skip();
  Frame();
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(VideoTest, ATapSkipsButNotTheTapThatStartedTheClip) {
  Frame(true);
  video.Play("clip");  // started by this frame's tap
  // The pointer is still down from the frame before, and a step of 0 adds no time, so only that
  // old tap could end the clip here.
  video.Update(0);
  EXPECT_TRUE(video.IsPlaying());
  // A frame with the pointer up makes the next press a new tap.
  Frame();
  Frame(true);
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(video.IsPlaying());
}

TEST_F(VideoTest, AListenerMayPlayTheNextClipAndRemovedListenersAreNotCalled) {
  int second = 0;
  int id = video.AddEndListener([&](const std::string& clip) {
    // Plays from inside the end call. The new clip has to survive the rest of that call, and the
    // listener added after this one still hears of "first".
    if (clip == "first") video.Play("second");
  });
  video.AddEndListener([&](const std::string&) { ++second; });
  video.Play("first");
  video.Skip();
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_EQ(video.currentClip(), "second");
  video.RemoveEndListener(id);
  video.RemoveEndListener(listener);
  video.Skip();
  EXPECT_EQ(ended, std::vector<std::string>{"first"});
  // One call for each clip: the counter stayed registered while the other two listeners were
  // removed before "second" ended.
  EXPECT_EQ(second, 2);
  EXPECT_FALSE(video.IsPlaying());
}

TEST(ApplicationTest, QuitIsReadByTheMainLoop) {
  engine::Engine e;
  auto& app = e.service<engine::Application>();
  EXPECT_FALSE(app.quitRequested());
  app.Quit();
  // Asks the engine for the service again, to show that both look-ups reach the same object.
  EXPECT_TRUE(e.service<engine::Application>().quitRequested());
}

}  // namespace

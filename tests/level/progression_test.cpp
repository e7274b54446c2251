// Level progression and start-up: the bootstrap, resume bookkeeping, music, NextLevel and
// PreviousLevel, the progress key, the analytics event, the achievement and the portal build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PrefsConfig.h"
#include "level/BootstrapScriptVendra.h"
#include "level/SplashVendra.h"
#include "level/SteamWorksScript.h"
#include "level/solution_fixture.h"
#include "platform/audio/AudioManager.h"
#include "platform/services/Achievements.h"
#include "platform/services/VideoService.h"
#include "platform/tween/TweenManager.h"

namespace {

using rules_test::LevelPlan;

// Plays whole builds through the engine, from scene 0 or from a scene opened directly, and checks
// what the frames leave behind: the active scene index, stored prefs, time scale, playlist and
// trace events. The build is set first, then a scene is loaded, then frames run, because a load
// asked for inside a frame takes effect at its end and the new scene does its start-up steps in
// the next one. Tests that count events clear the trace just before the step they measure, so that
// set-up stays out of the count. The portal tests put a different bootstrap at index 0.
class Progression : public rules_test::RulesFixture {
 protected:
  // Stays null unless the test calls WithMusic, so the levels of the other tests start with no
  // playlist controller in the engine.
  engine::PlaylistController* music = nullptr;

  // Both tests that use this call it before they load scene 0, so that the controller already
  // exists when the first level starts.
  void WithMusic() {
    e.audio().RegisterPlaylist("new playlist", {});
    e.audio().RegisterPlaylist("finish", {});
    music = &e.audio().CreatePlaylistController("music", {"", true, false, 1});
  }

  // A build of the bootstrap and sceneCount - 1 levels without buttons.
  void MakeBuild(int sceneCount, LevelPlan level = {}) {
    std::vector<engine::SceneEntry> build{rules_test::BootstrapEntry()};
    // Counting from 1 leaves index 0 to the bootstrap, so a level's build index equals its number:
    // MakeBuild(4) gives levels 1, 2 and 3. The tests compare scene indices with level numbers on
    // that basis.
    for (int i = 1; i < sceneCount; ++i) build.push_back(rules_test::LevelEntry(level, "level " + std::to_string(i)));
    e.SetBuild(std::move(build));
  }

  // Starts at scene 0 as a player does, and runs until the first level has started.
  void Launch(int sceneCount) {
    MakeBuild(sceneCount);
    // A failed ASSERT leaves this helper but not the test that called it, which carries on with
    // its own checks.
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    // In the first frame the bootstrap asks for the level, which loads as that frame ends; the
    // second runs the level's start-up steps.
    Frames(2);
  }

  int Prefs(const char* key) { return e.prefs().GetInt(key); }

  // Completes the active level (its shape manager has no buttons) and waits for the next one.
  void FinishLevel() {
    // Remembered because the last level leads back to level 1, so "has left this scene" is the
    // condition that fits all levels, not "index went up". It needs a build with at least two
    // levels.
    const int from = e.activeSceneBuildIndex();
    SolutionManager::Get()->CheckSolutionsComplete();
    ASSERT_TRUE(SolutionManager::Get()->IsLevelComplete());
    // The limit of ten frames turns a level that never leaves into a failure at the check below
    // instead of an endless loop.
    for (int i = 0; i < 10 && e.activeSceneBuildIndex() == from; ++i) Frame();
    ASSERT_NE(e.activeSceneBuildIndex(), from);
    Frame();  // the new level's before-first-frame steps
  }

  // Collects the finished level number from each recorded LevelProgressEvent, in the order of the
  // trace. An event without that number gives -1, so it still shows up as a mismatch in the
  // caller's comparison.
  std::vector<int> ProgressEvents() {
    std::vector<int> out;
    for (const engine::TraceEvent* ev : Events("analytics")) {
      const engine::TraceValue* name = ev->Find("name");
      // ToJson puts quotes round a string, so the expected text carries them too.
      if (!name || name->ToJson() != "\"LevelProgressEvent\"") continue;
      const engine::TraceValue* values = ev->Find("values");
      const std::string json = values ? values->ToJson() : "";
      const std::string key = "\"levelNumberFinished\":";
      auto at = json.find(key);
      // std::stoi stops at the first character that is not a digit, so whatever JSON follows the
      // number does no harm.
      out.push_back(at == std::string::npos ? -1 : std::stoi(json.substr(at + key.size())));
    }
    return out;
  }
};

TEST_F(Progression, FirstLaunchGoesFromTheBootstrapToLevelOne) {
  Launch(4);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_EQ(Prefs(PrefsConfig::LAST_LEVEL), 1);
  EXPECT_EQ(e.time().targetFrameRate(), 60);
  EXPECT_FALSE(e.input().multiTouchEnabled);
  // The bootstrap outlives the load, so every level finds it.
  EXPECT_NE(BootstrapScript::Get(), nullptr);
  // Being in the persistent scene is what keeps the object alive when scene 1 replaces scene 0.
  EXPECT_EQ(&BootstrapScript::Get()->gameObject().scene(), &e.persistentScene());
}

TEST_F(Progression, StoredLastLevelResumesThere) {
  e.prefs().SetInt(PrefsConfig::LAST_LEVEL, 7);
  // Keeps the write made just above out of the count of last_level writes below.
  e.trace().ClearRecorded();
  Launch(10);
  EXPECT_EQ(e.activeSceneBuildIndex(), 7);
  int writes = 0;
  for (const engine::TraceEvent* ev : Events("prefs"))
    if (ev->Find("key")->ToJson() == "\"last_level\"") {
      EXPECT_EQ(rules_test::Number(*ev, "value"), 7);
      ++writes;
    }
  // One write of 7 shows that the resumed level stored itself once and that no other index was
  // stored on the way there.
  EXPECT_EQ(writes, 1);
}

// A settings file from a longer build (or edited by hand) must not strand the player in scene 0.
TEST_F(Progression, StoredLevelOutsideTheBuildStartsTheFirstLevel) {
  // With five scenes the levels are 1 to 4, so 5 is the first index past the end and 4, checked
  // after the loop, the highest one accepted. A negative value falls back to level 1 as well.
  for (int stored : {5, 6, 1000, -3}) {
    EXPECT_EQ(BootstrapScript::ResumeSceneIndex(stored, 0, 5), 1) << stored;
  }
  EXPECT_EQ(BootstrapScript::ResumeSceneIndex(4, 0, 5), 4);
  e.prefs().SetInt(PrefsConfig::LAST_LEVEL, 12);
  Launch(5);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
}

TEST_F(Progression, LevelOpenedWithoutTheBootstrapComesBackThroughSceneZero) {
  MakeBuild(5);
  ASSERT_TRUE(e.LoadSceneImmediately(3));
  Frame();  // the level stores itself and asks for scene 0
  EXPECT_EQ(e.activeSceneBuildIndex(), 0);
  EXPECT_EQ(Prefs(PrefsConfig::LAST_LEVEL), 3);
  // The stored 3 now serves as the resume point: one frame for the bootstrap to ask for it, one
  // for the level to start. This time the level finds the bootstrap and stays.
  Frames(2);
  EXPECT_EQ(e.activeSceneBuildIndex(), 3);
  EXPECT_NE(BootstrapScript::Get(), nullptr);
}

// One row of the table: the level to finish, the stored progress before and after, and the level
// numbers expected in the analytics events. Progress counts the level that comes next, so
// finishing level 3 is worth 4.
struct ProgressCase {
  const char* name;
  int level;
  int progressBefore;
  int progressAfter;
  std::vector<int> events;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class LevelProgress : public Progression, public ::testing::WithParamInterface<ProgressCase> {};

// Finishing a level stores and reports level + 1 unless the stored progress is already higher.
// Level 3 with progress 4 gives 4, which is equal, so it is written and sent again; level 2 with
// progress 4 gives 3, so neither happens. The game moves on to the next level in both cases.
TEST_P(LevelProgress, StoredAndReportedOnlyWhenNotBehind) {
  const ProgressCase& c = GetParam();
  e.prefs().SetInt(PrefsConfig::LEVEL_PROGRESS, c.progressBefore);
  // Makes the bootstrap resume at the level of this row, so the levels before it need not be
  // played.
  e.prefs().SetInt(PrefsConfig::LAST_LEVEL, c.level);
  Launch(6);
  ASSERT_EQ(e.activeSceneBuildIndex(), c.level);
  e.trace().ClearRecorded();
  FinishLevel();
  EXPECT_EQ(Prefs(PrefsConfig::LEVEL_PROGRESS), c.progressAfter);
  EXPECT_EQ(Count("prefs", "key", "level_progress"), c.events.empty() ? 0 : 1);
  EXPECT_EQ(ProgressEvents(), c.events);
  EXPECT_EQ(e.activeSceneBuildIndex(), c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelProgress,
                         ::testing::Values(ProgressCase{"AheadOfProgress", 3, 2, 4, {4}},
                                           ProgressCase{"AtProgressAgain", 3, 4, 4, {4}},
                                           ProgressCase{"BehindProgress", 2, 4, 4, {}},
                                           ProgressCase{"FirstFinish", 1, 0, 2, {2}}),
                         [](const ::testing::TestParamInfo<ProgressCase>& p) { return std::string(p.param.name); });

// Leaving a level happens inside a frame (a tween's completion, a widget's click); the load
// then waits for the end of that frame.
TEST_F(Progression, NextLevelStopsGameTimeAndTweensAndTheNextLevelRestartsTime) {
  // The mover's tween is far from its end after one frame, so if it is inactive afterwards,
  // NextLevel stopped it.
  Launch(4);
  engine::Transform& t = e.activeScene().CreateObject("Mover").transform();
  engine::Tween move = e.tweens().MoveLocalX(t, 5, 10);
  float scaleInFrame = -1;
  InFrame([&] {
    SolutionManager::Get()->NextLevel();
    // Has to be read inside the frame: by the time InFrame returns, level 2 has loaded and the
    // scale is back at 1.
    scaleInFrame = e.time().timeScale();
  });
  EXPECT_EQ(scaleInFrame, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(e.activeSceneBuildIndex(), 2);
  EXPECT_EQ(e.time().timeScale(), 1);
}

TEST_F(Progression, PreviousLevelGoesBackButNotBeforeLevelOne) {
  Launch(4);
  float scale = -1;
  InFrame([&] {
    SolutionManager::Get()->PreviousLevel();
    scale = e.time().timeScale();
  });
  // On level 1 there is nothing to go back to, so no load is asked for and game time must keep
  // running; a scale of 0 here would freeze the level.
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  InFrame([] { SolutionManager::Get()->NextLevel(); });
  // Gives level 2 its start-up steps before it is left again.
  Frame();
  ASSERT_EQ(e.activeSceneBuildIndex(), 2);
  InFrame([&] {
    SolutionManager::Get()->PreviousLevel();
    scale = e.time().timeScale();
  });
  EXPECT_EQ(scale, 0);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_EQ(e.time().timeScale(), 1);
}

// A build of 40 scenes played from the first level to the last and round again.
TEST_F(Progression, FortySceneBuildPlaysThroughAndStartsAgain) {
  WithMusic();
  Launch(40);
  // Indices 1 to 39 are the levels of a 40-scene build. The last two, 38 and 39, play "finish";
  // going round to level 1 brings "new playlist" back.
  for (int level = 1; level <= 39; ++level) {
    ASSERT_EQ(e.activeSceneBuildIndex(), level);
    EXPECT_EQ(music->currentPlaylist(), level <= 37 ? "new playlist" : "finish") << level;
    EXPECT_EQ(SolutionManager::Get()->IsLastLevel(), level == 39) << level;
    EXPECT_EQ(Prefs(PrefsConfig::LAST_LEVEL), level);
    e.trace().ClearRecorded();
    FinishLevel();
    EXPECT_EQ(Count("achievement"), level == 39 ? 1 : 0) << level;
    // After the last level this is 40, one past the highest scene index, while last_level returns
    // to 1.
    EXPECT_EQ(Prefs(PrefsConfig::LEVEL_PROGRESS), level + 1);
  }
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
  EXPECT_EQ(Prefs(PrefsConfig::LAST_LEVEL), 1);
  EXPECT_EQ(music->currentPlaylist(), "new playlist");
  EXPECT_TRUE(e.service<engine::Achievements>().IsAchieved("VEVU_RUVA"));
}

TEST_F(Progression, MusicIsSetUpOnlyOnLevels) {
  WithMusic();
  MakeBuild(6);
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  e.trace().ClearRecorded();
  Frame();  // the bootstrap: no music calls
  // Level 1 has been loaded at the end of this frame but has not started yet, so a call seen here
  // could not come from its start-up steps.
  EXPECT_EQ(Count("playlist"), 0);
  Frame();
  // Level 1 of 6: loop, then the level playlist.
  auto calls = Events("playlist");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]->Find("op")->ToJson(), "\"loop\"");
  EXPECT_EQ(calls[1]->Find("op")->ToJson(), "\"change\"");
  EXPECT_EQ(calls[1]->Find("name")->ToJson(), "\"new playlist\"");
  EXPECT_TRUE(music->loopPlaylist());
  EXPECT_TRUE(music->startPlaylistOnCreation());
}

TEST_F(Progression, LevelWithoutMusicControllerSkipsTheMusic) {
  Launch(3);
  EXPECT_EQ(Count("playlist"), 0);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
}

TEST_F(Progression, AchievementIsSetStoredAndItsCallbacksRun) {
  engine::Achievements& client = e.service<engine::Achievements>();
  int stored = 0;
  // The listener counts calls, so the check below also catches a second notification for one
  // unlock.
  client.AddStatsStoredListener([&](bool) { ++stored; });
  SteamWorksScript::UnlockAchievement(SteamWorksScript::ACHIEVEMENT_1);
  EXPECT_TRUE(client.IsAchieved("VEVU_RUVA"));
  EXPECT_EQ(stored, 1);  // the pending call-back ran inside the call
}

// --- The portal build ---

engine::SceneEntry VendraBootstrap() {
  // The player is a child of the bootstrap object and so goes with it when the first level loads;
  // that is why the handle in vp still resolves after the load.
  return {"bootstrap", [](engine::Scene& s, std::string&) {
            engine::GameObject& bootstrap = s.CreateObject("Bootstrap");
            engine::GameObject& player = s.CreateObject("Video Player", &bootstrap.transform());
            auto& b = bootstrap.AddComponent<BootstrapScriptVendra>();
            b.vp = player.handle();
            b.clip = "vendra_intro";
            return true;
          }};
}

TEST_F(Progression, PortalBuildShowsTheVideoThenResumes) {
  LevelPlan level;
  // Makes the levels look for the portal bootstrap, which is the one this build has at index 0.
  level.vendra = true;
  e.prefs().SetInt(PrefsConfig::LAST_LEVEL, 2);
  e.SetBuild({VendraBootstrap(), rules_test::LevelEntry(level, "1"), rules_test::LevelEntry(level, "2")});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  Frame();
  auto& video = e.service<engine::VideoService>();
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_EQ(video.currentClip(), "vendra_intro");
  // Stops 0.2 s short of the end of the title card to show that nothing loads early; the next 0.5
  // s goes past the end and leaves time for the load.
  RunSeconds(engine::VideoService::kTitleCardSeconds - 0.2f);
  EXPECT_EQ(e.activeSceneBuildIndex(), 0);
  RunSeconds(0.5f);
  EXPECT_FALSE(video.IsPlaying());
  EXPECT_EQ(e.activeSceneBuildIndex(), 2);
  EXPECT_EQ(e.time().targetFrameRate(), 60);
  EXPECT_FALSE(e.input().multiTouchEnabled);
  ASSERT_NE(BootstrapScriptVendra::Get(), nullptr);
  engine::GameObject* player = BootstrapScriptVendra::Get()->vp.get();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->activeSelf());
  // The level found the portal bootstrap: it did not redirect.
  Frames(3);
  EXPECT_EQ(e.activeSceneBuildIndex(), 2);
}

TEST_F(Progression, PortalVideoIsSkippedByATap) {
  LevelPlan level;
  level.vendra = true;
  e.SetBuild({VendraBootstrap(), rules_test::LevelEntry(level, "1")});
  ASSERT_TRUE(e.LoadSceneImmediately(0));
  Frames(3);
  // Three frames without a tap leave the game at scene 0, so the load that follows is due to the
  // tap.
  ASSERT_EQ(e.activeSceneBuildIndex(), 0);
  // The press lasts for one frame: the hook sets it at input time, and it is cleared before the
  // next frame.
  e.inputHook = [this] { e.input().pointerDown = true; };
  Frame();
  e.inputHook = nullptr;
  e.input().pointerDown = false;
  Frame();
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
}

TEST_F(Progression, SplashLoadsTheFirstLevelWhenItsVideoEnds) {
  // The bootstrap is in the build because a level that finds none asks for scene 0. The splash is
  // put last, so reaching index 1 cannot be a plain step to the next scene.
  e.SetBuild({rules_test::BootstrapEntry(), rules_test::LevelEntry({}, "1"),
              {"splash", [](engine::Scene& s, std::string&) {
                 s.CreateObject("Splash").AddComponent<SplashVendra>();
                 return true;
               }}});
  ASSERT_TRUE(e.LoadSceneImmediately(2));
  RunSeconds(1.0f);
  EXPECT_EQ(e.activeSceneBuildIndex(), 2);
  RunSeconds(2.0f);
  EXPECT_EQ(e.activeSceneBuildIndex(), 1);
}

}  // namespace

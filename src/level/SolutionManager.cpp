/*
 * Keeps track of which features of a level are solved and moves the game on when all are. Awake
 * gathers the level's parts and rules objects and builds a table with a solved flag for each kind
 * of rules found. HandleGuzikClick decides whether a tap on a kind counts, CheckSolutionsComplete
 * runs the rules, and SetFeatureSolved sets a flag and looks at the whole table. A full table
 * starts the finish once: the buttons blink in turn, a wait follows, then the level's out
 * animation or, without one, NextLevel. The camera flashes run beside this, with `blinking`
 * letting one through at a time.
 */
#include "level/SolutionManager.h"

#include <algorithm>
#include <string>

#include "core/AudioConfig.h"
#include "core/ColorConfig.h"
#include "core/ColorHelper.h"
#include "core/EnumNames.h"
#include "core/PrefsConfig.h"
#include "features/IFeatureRules.h"
#include "input/Guzik.h"
#include "level/BootstrapScript.h"
#include "level/BootstrapScriptVendra.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/ParScript.h"
#include "level/SteamWorksScript.h"
#include "mechanics/edge/EdgeDetectorNode.h"
#include "mechanics/innercube/InnerCube.h"
#include "mechanics/rotator/RotatorBeam.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/render/Camera.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"

namespace {

// Both the gap between two buttons' blinks and, summed over them, the wait before the level
// leaves.
constexpr float kFinishBlinkStep = 0.1f;
constexpr float kFinishSoundVolume = 1.5f;
constexpr float kFlashOutSeconds = 0.1f;
constexpr float kFlashBackSeconds = 0.4f;
constexpr float kErrorFlashBackSeconds = 0.2f;
constexpr const char* kPlaylistLevels = "new playlist";
constexpr const char* kPlaylistFinish = "finish";
constexpr const char* kLevelProgressEvent = "LevelProgressEvent";
constexpr const char* kLevelNumberFinished = "levelNumberFinished";

// The solved table lists the kinds in one order and the checks after a tap run in another (the
// order rules are asked before the jigsaw rules); which feature is reported solved first in a
// tap depends on the second. A kind in neither list goes last, in scene order.
constexpr EFeatureType kTableOrder[] = {EFeatureType::SHAPE, EFeatureType::JIGSAW, EFeatureType::ORDER,
                                        EFeatureType::ARROW, EFeatureType::MATH};
constexpr EFeatureType kCheckOrder[] = {EFeatureType::SHAPE, EFeatureType::ORDER, EFeatureType::JIGSAW,
                                        EFeatureType::ARROW, EFeatureType::MATH};

// Gives the kind's index, or N when it is not listed, which sorts it behind the rest: ORDER ranks
// 2 in the table order and 1 in the check order, an unlisted kind 5 in both.
template <size_t N>
size_t RankIn(const EFeatureType (&order)[N], EFeatureType kind) {
  return static_cast<size_t>(std::find(order, order + N, kind) - order);
}

// Null without a camera manager or an active camera, so callers test the result.
engine::Camera* ActiveCamera() {
  Camera_Manager* cm = Camera_Manager::Get();
  return cm ? cm->GetActiveCamera() : nullptr;
}

}  // namespace

SolutionManager* SolutionManager::Get() { return engine::Engine::Current().Singleton<SolutionManager>(); }

void SolutionManager::Awake() {
  engine::Engine& e = engine();
  // Leaving the previous level stopped game time.
  e.time().SetTimeScale(1);
  e.audio().StopAllOfSoundGroup(AudioConfig::WORLD_BG_1);
  e.audio().StopAllOfSoundGroup(AudioConfig::WORLD_BG_2);

  // These lists hold what the search finds now; the update methods further down loop over them
  // without searching again.
  rotatorBeams = e.FindObjectsOfType<RotatorBeam>();
  pars = e.FindObjectsOfType<ParScript>();
  guziki = e.FindObjectsOfType<Guzik>();
  edgeDetectorNodes = e.FindObjectsOfType<EdgeDetectorNode>();
  innerCubes = e.FindObjectsOfType<InnerCube>();

  CollectFeatureRules();
}

// Builds the rules list and the solved table anew, so calling it again clears the solved flags.
void SolutionManager::CollectFeatureRules() {
  featureRules.clear();
  std::vector<EFeatureType> kinds;
  for (IFeatureRules* r : engine().FindObjectsOfType<IFeatureRules>()) {
    // Like a rules object's Get(), only the first of a kind counts.
    if (std::find(kinds.begin(), kinds.end(), r->GetFeatureType()) != kinds.end()) continue;
    kinds.push_back(r->GetFeatureType());
    // The handle's token comes from the component side of the object, hence the cast, which throws
    // if a rules object is no component. Readers of the list test get() for null before use.
    featureRules.emplace_back(r, dynamic_cast<engine::Component&>(*r).token());
  }
  // Stable, so kinds of equal rank stay in scene order. The two sorts can differ: a level with
  // JIGSAW and ORDER lists JIGSAW first in the table but checks ORDER first.
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](EFeatureType a, EFeatureType b) { return RankIn(kTableOrder, a) < RankIn(kTableOrder, b); });
  featuresOnLevelComplete.clear();
  for (EFeatureType k : kinds) featuresOnLevelComplete.emplace_back(k, false);
  std::stable_sort(featureRules.begin(), featureRules.end(), [](const auto& a, const auto& b) {
    return RankIn(kCheckOrder, a->GetFeatureType()) < RankIn(kCheckOrder, b->GetFeatureType());
  });
}

// Null when the level has no rules of this kind or their object is gone.
IFeatureRules* SolutionManager::FeatureRulesOfType(EFeatureType featureType) const {
  for (const auto& h : featureRules)
    if (IFeatureRules* r = h.get(); r && r->GetFeatureType() == featureType) return r;
  return nullptr;
}

void SolutionManager::Start() {
  engine::Engine& e = engine();
  const int index = e.activeSceneBuildIndex();
  const int sceneCount = e.sceneCountInBuildSettings();

  const bool hasBootstrap = isVendraGames ? BootstrapScriptVendra::Get() != nullptr : BootstrapScript::Get() != nullptr;
  if (!hasBootstrap) {
    // Opened without the bootstrap: go through scene 0, which comes back here.
    e.prefs().SetInt(PrefsConfig::LAST_LEVEL, index);
    e.LoadScene(0);
  }
  // Scene 0 is never stored as the last level, so passing through it keeps the earlier value.
  if (index > 0) e.prefs().SetInt(PrefsConfig::LAST_LEVEL, index);

  if (engine::PlaylistController* music = e.audio().FirstPlaylistController()) {
    // With 12 scenes, indexes 1 to 9 get the level playlist, 10 and 11 the finish one, and scene 0
    // leaves the music alone.
    if (index > 0 && index < sceneCount - 2) {
      music->SetLoopPlaylist(true);
      music->ChangePlaylistByName(kPlaylistLevels);
      music->SetStartPlaylistOnCreation(true);
    } else if (index >= sceneCount - 2) {
      music->SetLoopPlaylist(true);
      music->ChangePlaylistByName(kPlaylistFinish);
    }
  }

  isLastLevel = index == sceneCount - 1;
  if (engine::Camera* cam = ActiveCamera()) colorOiginal = cam->backgroundColor;
}

// False means the kind is already solved and nothing has changed. Otherwise the kind becomes the
// active one.
bool SolutionManager::HandleGuzikClick(EFeatureType featureType) {
  if (IsFeatureSolved(featureType)) return false;
  // Moving to another kind takes back the unfinished presses of the one before: with SHAPE active,
  // a tap on ORDER pops back SHAPE. An opener tap pops back nothing.
  if (activeFeature != EFeatureType::NONE && featureType != EFeatureType::INNER_CUBE_OPENER &&
      featureType != activeFeature)
    PopBackFeaturesOfType(activeFeature);
  activeFeature = featureType;
  return true;
}

void SolutionManager::PopBackFeaturesOfType(EFeatureType featureType) {
  // Kinds without rules (openers, connection lines) have nothing to pop back.
  if (IFeatureRules* r = FeatureRulesOfType(featureType)) r->PopBackLastGuziks();
}

void SolutionManager::CheckSolutionsComplete() {
  // A rules object the scene lacks is skipped; the level base holds all of them.
  for (const auto& h : featureRules)
    if (IFeatureRules* r = h.get()) r->Check();
}

void SolutionManager::SwitchBlackAndWhiteOfFeatures() {
  for (const auto& h : featureRules)
    if (IFeatureRules* r = h.get()) r->SwitchBlackAndWhite();
}

// A kind missing from the table, such as an opener, counts as unsolved, so HandleGuzikClick keeps
// accepting it.
bool SolutionManager::IsFeatureSolved(EFeatureType featureType) {
  for (const auto& [kind, solved] : featuresOnLevelComplete)
    if (kind == featureType && solved) return true;
  return false;
}

// The trace gets one "solved" line per kind, however often the kind is reported, and it comes
// before any "complete" line.
void SolutionManager::SetFeatureSolved(EFeatureType featureType) {
  bool newlySolved = false;
  for (auto& [kind, solved] : featuresOnLevelComplete)
    if (kind == featureType && !solved) {
      solved = true;
      newlySolved = true;
    }
  if (newlySolved) engine().trace().Emit("solved", {{"feature", std::string(ToName(featureType))}});
  CheckLevelComplete();
}

// The flag is set before the finish starts, so later calls return at once and the finish cannot
// run twice. An empty table has nothing unsolved and counts as complete.
void SolutionManager::CheckLevelComplete() {
  if (isLevelFinishAnimationPlaying) return;
  for (const auto& entry : featuresOnLevelComplete)
    if (!entry.second) return;
  isLevelFinishAnimationPlaying = true;
  engine().trace().Emit("complete");
  const float delay = BlinkOutOnLevelFinish();
  engine::Engine& e = engine();
  if (e.activeSceneBuildIndex() + 1 == e.sceneCountInBuildSettings())
    SteamWorksScript::UnlockAchievement(SteamWorksScript::ACHIEVEMENT_1);
  PlayNextLevelAnimation(delay);
}

// With a FloatingAnimation in the level, NextLevel is not called from here. The cubes are back
// under their original parents before the out move begins.
void SolutionManager::PlayNextLevelAnimation(float delay) {
  // The wait is owned by this object, so it dies with the level.
  After(delay, [this] {
    for (InnerCube* cube : innerCubes) cube->AttachToOriginalParent();
    if (FloatingAnimation* fa = FloatingAnimation::Get())
      fa->EndAnimation();
    else
      NextLevel();  // a scene without a level animation has no out move to wait for
  });
}

// Returns the time to wait, one step per blinking button: seven buttons start at 0 to 0.6 s and
// the result is 0.7. With none to blink it is 0.
float SolutionManager::BlinkOutOnLevelFinish() {
  engine::Engine& e = engine();
  e.audio().PlaySound(AudioConfig::FINISHED_NEW, kFinishSoundVolume, 1);

  Camera_Manager* cm = Camera_Manager::Get();
  // A portal level blinks only the buttons on screen; other levels consider all of them.
  const std::vector<Guzik*> candidates = (cm && cm->IsPortalLevel()) ? cm->GetGuzikiOnScreen() : guziki;

  Guzik::SortType order = Guzik::SortType::X_LEFT;
  // Draws 0 and 1 both keep X_LEFT. The sweep order takes one draw, then each blinking button
  // takes one more for its colour.
  switch (e.random().Range(0, 5)) {
    case 2:
      order = Guzik::SortType::X_RIGHT;
      break;
    case 3:
      order = Guzik::SortType::Y_UP;
      break;
    case 4:
      order = Guzik::SortType::Y_DOWN;
      break;
    default:
      break;
  }

  std::vector<Guzik::GuzikSort> records;
  for (Guzik* g : candidates)
    if (g && g->IsVisible()) records.emplace_back(g, order);
  // Stable, so buttons that compare equal keep their order among the candidates and the same draws
  // give the same sweep.
  std::stable_sort(records.begin(), records.end(),
                   [](const Guzik::GuzikSort& a, const Guzik::GuzikSort& b) { return a.CompareTo(b) < 0; });

  float delay = 0;
  for (const Guzik::GuzikSort& r : records) {
    // Skipped before the delay grows, so a hidden button leaves no gap in the sweep.
    if (r.guzik->IsHiddenInInnerCube()) continue;
    r.guzik->BlinkLevelFinish(delay, GetRandomColor(), true);
    delay += kFinishBlinkStep;
  }
  return delay;
}

engine::Color SolutionManager::GetRandomColor() {
  switch (engine().random().Range(1, 4)) {
    case 1:
      return ColorHelper::hexToColor(ColorConfig::BLINK_OUT_RED);
    case 2:
      return ColorHelper::hexToColor(ColorConfig::BLINK_OUT_YELLOW);
    default:
      return ColorHelper::hexToColor(ColorConfig::BLINK_OUT_GREEN);
  }
}

void SolutionManager::BlinkCamera() {
  StartFlash(ColorHelper::hexToColor(ColorConfig::BLINK_COLOR_CAMERA), "ok", kFlashBackSeconds);
}

void SolutionManager::BlinkCameraError() {
  StartFlash(ColorHelper::hexToColor(ColorConfig::BLINK_COLOR_CAMERA_ERROR), "error", kErrorFlashBackSeconds);
}

// Both flashes: out to `flash` over the same time, then back to the colour before it.
void SolutionManager::StartFlash(engine::Color flash, const char* kind, float backSeconds) {
  // Set until the fade back ends, about 0.5 s for an "ok" flash and 0.3 s for an error. A flash
  // asked for meanwhile is dropped; otherwise it would take a half-faded colour as the one to
  // return to.
  if (blinking) return;
  engine::Camera* cam = ActiveCamera();
  // Leaves before `blinking` is set, since without a tween nothing would clear it.
  if (!cam) return;
  blinking = true;
  engine::Engine& e = engine();
  // Ends tweens already running on the camera before its colour is read, so they cannot pull
  // against the flash.
  e.tweens().KillTarget(cam);
  colorOiginal = cam->backgroundColor;
  e.trace().Emit("flash", {{"kind", kind}});
  // The tween may outlast this object, so the callback holds a handle and does nothing once the
  // object is gone.
  auto self = engine::HandleOf(this);
  e.tweens().BackgroundColor(*cam, flash, kFlashOutSeconds).OnComplete([self, backSeconds] {
    if (SolutionManager* sm = self.get()) sm->BlinkCameraColorBack(sm->colorOiginal, backSeconds);
  });
}

void SolutionManager::BlinkCameraColorBack(engine::Color color, float time) {
  engine::Camera* cam = ActiveCamera();
  // The camera may have gone during the fade out. Without clearing the flag here, every later
  // flash would be refused.
  if (!cam) {
    blinking = false;
    return;
  }
  engine::Engine& e = engine();
  e.tweens().KillTarget(cam);
  auto self = engine::HandleOf(this);
  e.tweens().BackgroundColor(*cam, color, time).OnComplete([self] {
    if (SolutionManager* sm = self.get()) sm->blinking = false;
  });
}

void SolutionManager::UpdateGuziksVisibility() {
  // The result is dropped; the call is made for its effect on the button.
  for (Guzik* g : guziki) g->IsVisible();
}

void SolutionManager::UpdateRotatorBeams() {
  for (RotatorBeam* b : rotatorBeams) b->UpdateBeam();
}

void SolutionManager::UpdateRotatorBeamParents() {
  for (RotatorBeam* b : rotatorBeams) b->SetNewParent();
}

void SolutionManager::UpdateRotatorBeamsInUpdate(bool state) {
  for (RotatorBeam* b : rotatorBeams) b->isUdpateMovingBeam = state;
}

void SolutionManager::UpdateEdgeDetectionNodes() {
  for (EdgeDetectorNode* node : edgeDetectorNodes) node->CheckIsFree();
}

void SolutionManager::TryDetachInnerCubesFromParent() {
  for (InnerCube* cube : innerCubes) cube->DetachFromParent();
}

// Puts each assembly root back at its authored local position; roots already there are left
// untouched.
void SolutionManager::RecalculateParsPosition() {
  for (ParScript* p : pars) p->RoundPosition();
}

void SolutionManager::NextLevel() {
  engine::Engine& e = engine();
  const int index = e.activeSceneBuildIndex();
  const int progress = e.prefs().GetInt(PrefsConfig::LEVEL_PROGRESS);
  // Progress never goes down: finishing level 5 with progress 8 stores and sends nothing, while
  // with progress 5 it stores 6 and sends the event.
  if (index + 1 >= progress) {
    e.prefs().SetInt(PrefsConfig::LEVEL_PROGRESS, index + 1);
    e.service<engine::Analytics>().CustomEvent(kLevelProgressEvent, {{kLevelNumberFinished, index + 1}});
  }
  // Game time stays stopped until the next level's Awake sets the scale back to 1. Tweens are
  // killed before the load so that none runs on into it.
  e.time().SetTimeScale(0);
  e.tweens().KillAll();
  // After the last level play starts again at level 1.
  e.LoadScene(index + 1 == e.sceneCountInBuildSettings() ? 1 : index + 1);
}

void SolutionManager::PreviousLevel() {
  engine::Engine& e = engine();
  const int index = e.activeSceneBuildIndex();
  // Level 1 has no level before it, as scene 0 is the bootstrap; going back starts at level 2.
  // Stored progress is left alone.
  if (index - 1 <= 0) return;
  e.time().SetTimeScale(0);
  e.tweens().KillAll();
  e.LoadScene(index - 1);
}

// True when a tap on this kind would not make HandleGuzikClick pop back the active one. It only
// asks and changes nothing.
bool SolutionManager::CheckLastFeatureIsTheSameAs(EFeatureType featureTypeIn) const {
  return activeFeature == EFeatureType::NONE || activeFeature == featureTypeIn ||
         featureTypeIn == EFeatureType::INNER_CUBE_OPENER;
}

#include "level/LevelHistory.h"

#include <algorithm>
#include <utility>

#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/tween/TweenManager.h"

namespace {

std::vector<int> IndexPath(const engine::GameObject& o) {
  std::vector<int> path;
  const engine::Transform* t = &o.transform();
  while (const engine::Transform* p = t->parent()) {
    const auto& siblings = p->children();
    path.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
    t = p;
  }
  const auto& roots = t->gameObject().scene().roots();
  path.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

void LevelHistory::BeginLevel(int buildIndex) {
  if (replaying_) {
    engine_.random().SetState(randomAtStart_);
    return;
  }
  buildIndex_ = buildIndex;
  randomAtStart_ = engine_.random().State();
  deltas_.clear();
  taps_.clear();
  requestPending_ = false;
}

bool LevelHistory::OnLevelFrame(const Tap** due) {
  *due = nullptr;
  if (!replaying_) {
    deltas_.push_back(engine_.time().unscaledDeltaTime());
    return false;
  }
  ++replayFrame_;
  if (replayNext_ < taps_.size() && taps_[replayNext_].frame == replayFrame_) *due = &taps_[replayNext_++];
  return true;
}

LevelHistory::Tap LevelHistory::TapOn(const engine::GameObject& target, bool viaDetector) const {
  return {levelFrame(), IndexPath(target), target.HierarchyPath(), viaDetector, false};
}

void LevelHistory::RecordTap(Tap tap, bool accepted) {
  if (replaying_ || deltas_.empty()) return;
  tap.accepted = accepted;
  taps_.push_back(std::move(tap));
}

engine::GameObject* LevelHistory::Resolve(const Tap& tap) const {
  if (tap.indexPath.empty()) return nullptr;
  const auto& roots = engine_.activeScene().roots();
  int first = tap.indexPath.front();
  if (first < 0 || first >= static_cast<int>(roots.size())) return nullptr;
  engine::Transform* t = &roots[static_cast<size_t>(first)]->transform();
  for (size_t i = 1; i < tap.indexPath.size(); ++i) {
    const auto& children = t->children();
    int k = tap.indexPath[i];
    if (k < 0 || k >= static_cast<int>(children.size())) return nullptr;
    t = children[static_cast<size_t>(k)];
  }
  engine::GameObject& o = t->gameObject();
  return o.HierarchyPath() == tap.namePath ? &o : nullptr;
}

const char* LevelHistory::UndoRefusal() const {
  if (requestPending_) return "a restart or undo is already on its way";
  if (engine_.activeSceneBuildIndex() != buildIndex_) return "no level in play";
  SolutionManager* solution = SolutionManager::Get();
  if (solution && solution->IsLevelComplete()) return "the level is complete";
  FloatingAnimation* floating = FloatingAnimation::Get();
  if (floating && floating->IsAnimatingLevelInOut()) return "the level is moving in or out";
  // Every turn, slide and roll pauses the float while it runs.
  if (floating && floating->IsFloatPause()) return "a part is moving";
  if (std::none_of(taps_.begin(), taps_.end(), [](const Tap& t) { return t.accepted; })) return "no tap to undo";
  return nullptr;
}

bool LevelHistory::RequestUndo() {
  if (const char* why = UndoRefusal()) {
    engine_.trace().Emit("log", {{"message", std::string("undo refused: ") + why}});
    return false;
  }
  requestPending_ = true;
  engine_.RunAfterFrame([this] { Undo(); });
  return true;
}

bool LevelHistory::RequestRestart() {
  const char* why = nullptr;
  SolutionManager* solution = SolutionManager::Get();
  if (requestPending_ || engine_.IsLoadPending()) why = "a scene load or undo is already on its way";
  else if (engine_.activeSceneBuildIndex() != buildIndex_) why = "no level in play";
  else if (solution && solution->IsLevelComplete()) why = "the level is finishing";
  if (why) {
    engine_.trace().Emit("log", {{"message", std::string("restart refused: ") + why}});
    return false;
  }
  // The same load as leaving for another level: time stopped and every tween gone.
  engine_.time().SetTimeScale(0);
  engine_.tweens().KillAll();
  engine_.LoadScene(buildIndex_);
  return true;
}

void LevelHistory::Undo() {
  requestPending_ = false;
  if (engine_.activeSceneBuildIndex() != buildIndex_) return;
  size_t last = taps_.size();
  while (last > 0 && !taps_[last - 1].accepted) --last;
  if (last == 0) return;
  int frames = taps_[last - 1].frame - 1;
  taps_.resize(last - 1);
  deltas_.resize(static_cast<size_t>(frames));
  Replay(frames);
}

void LevelHistory::Replay(int frames) {
  engine::Engine& e = engine_;
  auto input = std::move(e.inputHook);
  auto render = std::move(e.renderHook);
  e.inputHook = [&e] {
    engine::Input& in = e.input();
    in.pointerDown = in.pointerUp = in.pointerHeld = false;
    in.keysDown = {};
  };
  e.renderHook = nullptr;
  e.trace().SetMuted(true);
  e.audio().SetSilenced(true);
  replaying_ = true;
  replayFrame_ = 0;
  replayNext_ = 0;

  e.time().SetTimeScale(0);
  e.tweens().KillAll();
  e.LoadSceneImmediately(buildIndex_);
  for (int i = 0; i < frames; ++i) e.Frame(deltas_[static_cast<size_t>(i)]);

  replaying_ = false;
  e.audio().SetSilenced(false);
  e.trace().SetMuted(false);
  e.inputHook = std::move(input);
  e.renderHook = std::move(render);
  e.trace().Emit("log", {{"message", "undo: back to level frame " + std::to_string(frames) + " with " +
                                         std::to_string(taps_.size()) + " taps"}});
}

/*
 * Records a level as the random state at its start, the time step of each frame and the taps made,
 * and gets back to an earlier moment by loading the level again and running those frames.
 * BeginLevel opens a record, OnLevelFrame adds steps and RecordTap adds taps, saving after an
 * accepted one. Undo shortens the record and replays it; Resume replays one stored by an earlier
 * run. During a replay the same entry points feed the record back instead of extending it, which
 * replaying_ decides.
 */
#include "level/LevelHistory.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/StoredDocument.h"
#include "platform/tween/TweenManager.h"

namespace {

// What the file holds when no level is in progress.
const char* const kNothingInProgress = "{\"version\":1}\n";

// Collected from the object upwards and then reversed, so that the root's index comes first. Child
// 3 of child 0 of root 2 is collected as 3, 0, 2 and returned as {2, 0, 3}, the order in which
// Resolve walks down.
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

bool AnyAccepted(const std::vector<LevelRecord::Tap>& taps) {
  return std::any_of(taps.begin(), taps.end(), [](const LevelRecord::Tap& t) { return t.accepted; });
}

}  // namespace

LevelHistory::LevelHistory(engine::Engine& engine) : engine_(engine) {}

LevelHistory::~LevelHistory() = default;

std::filesystem::path LevelHistory::resumePath() const { return store_ ? store_->path() : std::filesystem::path(); }

void LevelHistory::Report(const std::string& line) {
  std::fprintf(stderr, "cubepress: %s\n", line.c_str());
  engine_.trace().Emit("log", {{"message", line}});
}

std::optional<LevelRecord> LevelHistory::LoadStored() {
  // The file is read once per run; a later call yields nothing, even if taps have been saved
  // since.
  if (storeLoaded_) return std::nullopt;
  storeLoaded_ = true;
  const std::filesystem::path dir = engine::UserDataDirectory();
  store_ = std::make_unique<engine::StoredDocument>(dir.empty() ? dir : dir / kResumeFile, LevelRecord::kFormatVersion,
                                                    "taps of the level in progress");
  std::optional<LevelRecord> stored;
  store_->Load([&](const nlohmann::json& doc, int, std::string* error) {
    // A document without a level is valid: it is what ClearStored writes, and it leaves nothing to
    // resume.
    if (!doc.contains("level")) return true;
    LevelRecord r;
    if (!LevelRecord::FromJson(doc, &r, error)) return false;
    stored = std::move(r);
    return true;
  });
  // A file read from its backup, or moved aside as bad, is written anew at the first clearing.
  using Status = engine::StoredDocument::Status;
  somethingStored_ = stored || store_->status() == Status::kFromBackup || store_->status() == Status::kDefaults;
  return stored;
}

void LevelHistory::BeginLevel(int buildIndex) {
  // The load made by Replay arrives here too. The record must survive it, and the random state is
  // put back so that the level draws the same numbers as when it was recorded.
  if (replaying_) {
    engine_.random().SetState(record_.randomAtStart);
    return;
  }
  record_ = LevelRecord{};
  record_.buildIndex = buildIndex;
  record_.fingerprint = engine_.sceneFingerprint(buildIndex);
  record_.randomAtStart = engine_.random().State();
  requestPending_ = false;
  tooLongReported_ = false;

  // Only the first level of a run comes back to a stored one; any later start leaves it behind.
  const bool first = !resumeChecked_;
  resumeChecked_ = true;
  std::optional<LevelRecord> stored = first ? LoadStored() : std::nullopt;
  // A stored record without an accepted tap has nothing worth returning to and is cleared below
  // without a report.
  if (stored && AnyAccepted(stored->taps)) {
    if (stored->buildIndex == buildIndex && stored->fingerprint == record_.fingerprint) {
      // After this frame, outside it: the replay runs frames of its own.
      requestPending_ = true;
      // The new record stays in place until Resume replaces it. Returning here also skips
      // ClearStored, so the file is kept in case the program ends before then.
      engine_.RunAfterFrame([this, r = std::move(*stored)]() mutable { Resume(std::move(r)); });
      return;
    }
    Report(resumePath().string() + ": the stored taps of level " + std::to_string(stored->buildIndex) +
           (stored->buildIndex == buildIndex ? " were made on another version of its file"
                                             : " are not of level " + std::to_string(buildIndex) + ", where play resumes") +
           "; dropped, level " + std::to_string(buildIndex) + " starts afresh");
  }
  ClearStored();
}

bool LevelHistory::OnLevelFrame(const Tap** due) {
  *due = nullptr;
  if (!replaying_) {
    // One step per level frame: steps[0] belongs to frame 1, which is why replayFrame_ starts at 0
    // and is raised before the first lookup.
    record_.steps.push_back(engine_.time().unscaledDeltaTime());
    return false;
  }
  ++replayFrame_;
  *due = NextDue();
  return true;
}

const LevelHistory::Tap* LevelHistory::NextDue() {
  // Hands out one tap per call and moves on, so several taps of one frame need repeated calls.
  // With taps at frames 5, 5 and 9, frame 5 gives two taps and then null. This needs the taps to
  // be in frame order.
  if (!replaying_ || replayNext_ >= record_.taps.size() || record_.taps[replayNext_].frame != replayFrame_)
    return nullptr;
  return &record_.taps[replayNext_++];
}

LevelHistory::Tap LevelHistory::TapOn(const engine::GameObject& target, bool viaDetector) const {
  // The tap starts as not accepted; RecordTap fills in the outcome once it is known.
  return {levelFrame(), IndexPath(target), target.HierarchyPath(), viaDetector, false};
}

void LevelHistory::RecordTap(Tap tap, bool accepted) {
  // Replayed taps are already in the record, and a tap before the first recorded step would have
  // no frame to belong to.
  if (replaying_ || record_.steps.empty()) return;
  tap.accepted = accepted;
  // Refused taps are kept as well, since the replay compares outcomes, but they reach the file
  // only with the next save.
  record_.taps.push_back(std::move(tap));
  if (accepted) Store();
}

// Walks down by index, with each index checked against the present number of objects. The name
// path is compared at the end, because after a change in the scene the same indices can lead to a
// different object; that gives null.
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

void LevelHistory::ReplayedTap(const Tap& tap, bool reached, bool accepted) {
  // A tap refused then and accepted now counts as much as the reverse. The flag stops the loop in
  // Replay.
  if (!reached || accepted != tap.accepted) diverged_ = true;
}

const char* LevelHistory::UndoRefusal() const {
  if (requestPending_) return "a restart or undo is already on its way";
  if (engine_.activeSceneBuildIndex() != record_.buildIndex) return "no level in play";
  SolutionManager* solution = SolutionManager::Get();
  if (solution && solution->IsLevelComplete()) return "the level is complete";
  FloatingAnimation* floating = FloatingAnimation::Get();
  if (floating && floating->IsAnimatingLevelInOut()) return "the level is moving in or out";
  // Every turn, slide and roll pauses the float while it runs.
  if (floating && floating->IsFloatPause()) return "a part is moving";
  if (!AnyAccepted(record_.taps)) return "no tap to undo";
  return nullptr;
}

bool LevelHistory::RequestUndo() {
  if (const char* why = UndoRefusal()) {
    engine_.trace().Emit("log", {{"message", std::string("undo refused: ") + why}});
    return false;
  }
  // Blocks a second undo, and a restart, until Undo has run.
  requestPending_ = true;
  engine_.RunAfterFrame([this] { Undo(); });
  return true;
}

bool LevelHistory::RequestRestart() {
  const char* why = nullptr;
  SolutionManager* solution = SolutionManager::Get();
  // Unlike undo, a restart isn't refused while the level moves in or a part is moving: the load
  // discards that motion anyway.
  if (requestPending_ || engine_.IsLoadPending()) why = "a scene load or undo is already on its way";
  else if (engine_.activeSceneBuildIndex() != record_.buildIndex) why = "no level in play";
  else if (solution && solution->IsLevelComplete()) why = "the level is finishing";
  if (why) {
    engine_.trace().Emit("log", {{"message", std::string("restart refused: ") + why}});
    return false;
  }
  // The same load as leaving for another level: time stopped and every tween gone.
  engine_.time().SetTimeScale(0);
  engine_.tweens().KillAll();
  engine_.LoadScene(record_.buildIndex);
  return true;
}

void LevelHistory::Undo() {
  // Cleared before the check below, which would otherwise refuse this very undo.
  requestPending_ = false;
  // The key came before the taps of its frame: one of them may have finished the level or set a
  // part moving since, and then undo is not offered any more.
  if (const char* why = UndoRefusal()) {
    engine_.trace().Emit("log", {{"message", std::string("undo refused: ") + why}});
    return;
  }
  std::vector<Tap>& taps = record_.taps;
  // Ends one past the last accepted tap. With taps at frames 10 (accepted), 40 (accepted), 40 and
  // 55 (both refused), last is 2 and frames becomes 39; the three later taps go and the one at
  // frame 10 stays.
  size_t last = taps.size();
  while (last > 0 && !taps[last - 1].accepted) --last;
  if (last == 0) return;
  int frames = taps[last - 1].frame - 1;
  // The level goes back to a frame's start: every other tap of that frame goes too.
  while (!taps.empty() && taps.back().frame > frames) taps.pop_back();
  // Cut to the same frame as the taps, so that steps recorded after the replay continue directly
  // from it.
  record_.steps.resize(static_cast<size_t>(frames));
  Replay(frames);
  engine_.trace().Emit("log", {{"message", "undo: back to level frame " + std::to_string(frames) + " with " +
                                               std::to_string(taps.size()) + " taps"}});
  // If no accepted tap is left, this clears the file instead of saving.
  Store();
}

void LevelHistory::Resume(LevelRecord stored) {
  requestPending_ = false;
  // Another scene may have become active since the request; its record must not be replaced.
  if (engine_.activeSceneBuildIndex() != record_.buildIndex) return;
  // Has to come before levelFrame(), which must give the length of the stored record, not of the
  // one just begun.
  record_ = std::move(stored);
  const int frames = levelFrame();
  if (!Replay(frames)) {
    Report(resumePath().string() + ": the stored taps of level " + std::to_string(record_.buildIndex) +
           " no longer land as they did; dropped, the level starts afresh");
    ClearStored();
    engine_.time().SetTimeScale(0);
    engine_.tweens().KillAll();
    // replaying_ is false again, so this load begins a new record, and resumeChecked_ keeps it
    // from trying to resume a second time.
    engine_.LoadSceneImmediately(record_.buildIndex);
    return;
  }
  engine_.trace().Emit("log", {{"message", "resume: back to level frame " + std::to_string(frames) + " with " +
                                               std::to_string(record_.taps.size()) + " taps"}});
}

// Runs the first given number of recorded frames without picture, sound or trace, and returns
// false if a tap turned out differently. The steps must hold at least that many entries.
bool LevelHistory::Replay(int frames) {
  engine::Engine& e = engine_;
  // Both hooks are moved out for the replay and put back at the end; an early return added in
  // between would lose them.
  auto input = std::move(e.inputHook);
  auto render = std::move(e.renderHook);
  // Live presses are wiped in each replayed frame, so the player can't add input to what the
  // record supplies.
  e.inputHook = [&e] {
    engine::Input& in = e.input();
    in.pointerDown = in.pointerUp = in.pointerHeld = false;
    in.keysDown = {};
  };
  e.renderHook = nullptr;
  e.trace().SetMuted(true);
  e.audio().SetSilenced(true);
  // Set before the load, because BeginLevel and OnLevelFrame would otherwise start a new record
  // and overwrite the one being replayed.
  replaying_ = true;
  diverged_ = false;
  replayFrame_ = 0;
  replayNext_ = 0;

  e.time().SetTimeScale(0);
  e.tweens().KillAll();
  e.LoadSceneImmediately(record_.buildIndex);
  // The recorded steps are used instead of real time, so that moves and delays fall in the same
  // frames as before.
  for (int i = 0; i < frames && !diverged_; ++i) e.Frame(record_.steps[static_cast<size_t>(i)]);

  // From here on, frames are appended to the same record, which continues after its last replayed
  // frame.
  replaying_ = false;
  // Unmuted first: the loops the replay leaves playing or stopped are heard, and traced.
  e.trace().SetMuted(false);
  e.audio().SetSilenced(false);
  e.inputHook = std::move(input);
  e.renderHook = std::move(render);
  return !diverged_;
}

void LevelHistory::Store() {
  if (!store_ || !store_->writable()) return;
  if (!AnyAccepted(record_.taps)) {
    ClearStored();
    return;
  }
  std::string doc = record_.ToJson();
  // Past any of the three limits the file is cleared, not left as it was, so that the next run
  // doesn't return to an outdated point. The report is made once per level, though each later
  // accepted tap comes here again.
  if (levelFrame() > LevelRecord::kMaxFrames || static_cast<int>(record_.taps.size()) > LevelRecord::kMaxTaps ||
      doc.size() > engine::StoredDocument::kMaxBytes) {
    if (!tooLongReported_)
      Report(resumePath().string() + ": level " + std::to_string(record_.buildIndex) +
             " has been played too long to be kept; it will start afresh after a quit");
    tooLongReported_ = true;
    ClearStored();
    return;
  }
  if (store_->Save(doc)) somethingStored_ = true;
}

void LevelHistory::ClearStored() {
  if (!store_ || !somethingStored_) return;
  // The flag falls only after a successful write, so a failed clearing is tried again next time;
  // while it is false, no write is made.
  if (store_->Save(kNothingInProgress)) somethingStored_ = false;
}

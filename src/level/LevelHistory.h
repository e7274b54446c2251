// The level in play as its start plus the taps made on it. The picker records every tap that
// reached a touchable (taken or refused), in the level frame it came in, and every frame's time
// step; undo replays the level from its start with the earlier taps, silently and without
// drawing, up to the frame before the undone tap. Restart loads the level afresh.
//
// After each taken tap (and each undo) the run so far is written to resume.json in the player's
// data folder, so that a game quit, crashed or killed mid-level comes back to the same pressed
// buttons: at the first level start of a run, a stored run of that level, made on the same level
// file, is replayed silently up to its last tap. One that no longer fits is dropped with one line
// and the level starts afresh. Leaving the level (finished, restarted, another level) clears it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "level/LevelRecord.h"

namespace engine {
class Engine;
class GameObject;
class StoredDocument;
}  // namespace engine

class LevelHistory {
 public:
  using Tap = LevelRecord::Tap;
  static constexpr const char* kResumeFile = "resume.json";

  explicit LevelHistory(engine::Engine& engine);
  ~LevelHistory();

  // A level scene is being built (the picker's creation step): a fresh load starts a new history.
  void BeginLevel(int buildIndex);
  // The picker's per-frame step, before it looks at input: counts the level frame. True while a
  // replay runs; then `due` is the first recorded tap of this frame, if any.
  bool OnLevelFrame(const Tap** due);
  // During a replay, the next recorded tap of this frame after those handed out (a frame can hold
  // a press of the pointer and Enter both); null when there is none.
  const Tap* NextDue();
  // A tap on `target` in this level frame. Taken before the tap is handed over: the tap may move
  // the target in the hierarchy (a turn lifts its part under a pivot), and the replay finds it
  // by where it stood when the tap came.
  Tap TapOn(const engine::GameObject& target, bool viaDetector) const;
  void RecordTap(Tap tap, bool accepted);
  // The object a recorded tap went to, in the scene as it is now; null when it no longer fits.
  engine::GameObject* Resolve(const Tap& tap) const;
  // The picker handed a replayed tap over: whether it reached its object and was taken. A tap
  // that lands otherwise than it did has left the recorded run.
  void ReplayedTap(const Tap& tap, bool reached, bool accepted);

  // Why undo is not offered now, or null when it is.
  const char* UndoRefusal() const;
  // Requests run after the current frame; false (with a log line) when refused.
  bool RequestUndo();
  bool RequestRestart();

  bool replaying() const { return replaying_; }
  int levelFrame() const { return static_cast<int>(record_.steps.size()); }
  const std::vector<Tap>& taps() const { return record_.taps; }
  // The run of the level in play so far.
  const LevelRecord& record() const { return record_; }
  // Where the run is kept; empty when it lives in memory only (no data folder).
  std::filesystem::path resumePath() const;

 private:
  void Undo();
  void Resume(LevelRecord stored);
  // Loads the level again and runs its first `frames` frames with the recorded taps; false when
  // a tap did not land as recorded.
  bool Replay(int frames);
  // The stored run, read once per history (at the first level start); none when there is none.
  std::optional<LevelRecord> LoadStored();
  void Store();
  void ClearStored();
  // One line on stderr and in the trace.
  void Report(const std::string& line);

  engine::Engine& engine_;
  LevelRecord record_;
  bool replaying_ = false;
  bool diverged_ = false;
  bool requestPending_ = false;
  int replayFrame_ = 0;
  size_t replayNext_ = 0;

  std::unique_ptr<engine::StoredDocument> store_;
  bool storeLoaded_ = false;
  bool resumeChecked_ = false;
  bool somethingStored_ = false;
  bool tooLongReported_ = false;
};

// The level in play as its start plus the taps made on it. The picker records every tap that
// reached a touchable (taken or refused), in the level frame it came in, and every frame's time
// step; undo replays the level from its start with the earlier taps, silently and without
// drawing, up to the frame before the undone tap. Restart loads the level afresh.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class LevelHistory {
 public:
  struct Tap {
    int frame = 0;                // level frame of the tap, 1 being the level's first frame
    std::vector<int> indexPath;   // root index in the scene, then child indexes
    std::string namePath;         // the same object by names, to check the index path
    bool viaDetector = false;     // the tap went through the object's touch detector
    bool accepted = false;        // the touchable took it (no refusal)
  };

  explicit LevelHistory(engine::Engine& engine) : engine_(engine) {}

  // A level scene is being built (the picker's creation step): a fresh load starts a new history.
  void BeginLevel(int buildIndex);
  // The picker's per-frame step, before it looks at input: counts the level frame. True while a
  // replay runs; then `due` is the recorded tap of this frame, if any.
  bool OnLevelFrame(const Tap** due);
  // A tap on `target` in this level frame. Taken before the tap is handed over: the tap may move
  // the target in the hierarchy (a turn lifts its part under a pivot), and the replay finds it
  // by where it stood when the tap came.
  Tap TapOn(const engine::GameObject& target, bool viaDetector) const;
  void RecordTap(Tap tap, bool accepted);
  // The object a recorded tap went to, in the scene as it is now; null when it no longer fits.
  engine::GameObject* Resolve(const Tap& tap) const;

  // Why undo is not offered now, or null when it is.
  const char* UndoRefusal() const;
  // Requests run after the current frame; false (with a log line) when refused.
  bool RequestUndo();
  bool RequestRestart();

  bool replaying() const { return replaying_; }
  int levelFrame() const { return static_cast<int>(deltas_.size()); }
  const std::vector<Tap>& taps() const { return taps_; }

 private:
  void Undo();
  // Loads the level again and runs its first `frames` frames with the recorded taps.
  void Replay(int frames);

  engine::Engine& engine_;
  int buildIndex_ = -1;
  std::array<uint64_t, 4> randomAtStart_{};
  std::vector<float> deltas_;  // each level frame's real time step
  std::vector<Tap> taps_;
  bool replaying_ = false;
  bool requestPending_ = false;
  int replayFrame_ = 0;
  size_t replayNext_ = 0;
};

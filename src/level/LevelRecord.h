// One level's run as its start plus what happened on it: the random state the level started
// with, every frame's time step and every tap with its frame. Replaying it from a fresh load of
// the same level file gives the same level, frame for frame. Kept as JSON in resume.json (the
// level in progress) and read back from there.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

struct LevelRecord {
  static constexpr int kFormatVersion = 1;
  // A longer level (over four hours at 60 frames a second) is not kept: its replay would hold
  // up the start for seconds, and its file could pass the stored files' size cap.
  static constexpr int kMaxFrames = 1'000'000;
  static constexpr int kMaxTaps = 100'000;
  static constexpr int kMaxPathDepth = 64;
  // Steps above this are no frame the game makes (the window clamps to 0.1 s).
  static constexpr float kMaxStep = 1.0f;

  struct Tap {
    int frame = 0;               // level frame of the tap, 1 being the level's first frame
    std::vector<int> indexPath;  // root index in the scene, then child indexes
    std::string namePath;        // the same object by names, to check the index path
    bool viaDetector = false;    // the tap went through the object's touch detector
    bool accepted = false;       // the touchable took it (no refusal)
  };

  int buildIndex = -1;
  std::string fingerprint;  // of the level file the run was made on
  std::array<uint64_t, 4> randomAtStart{};
  std::vector<float> steps;  // each level frame's real time step
  std::vector<Tap> taps;

  // The document written to the file; `steps` as runs of equal steps, since nearly every frame
  // of a run has the same one.
  std::string ToJson() const;
  // Reads a document of ToJson()'s form; false with "/pointer: what was expected" otherwise.
  // Nothing in it is trusted: counts, frames and paths are checked against the limits above.
  static bool FromJson(const nlohmann::json& doc, LevelRecord* out, std::string* error);
};

// The headless runner: the same game code with no window and no audio device,
// advancing in fixed 1/60 s frames, driven by a script, writing a trace.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/Engine.h"

namespace app {

struct RunnerOptions {
  std::string buildFile;  // empty: levels/build.json of the data directory
  std::string levelFile;  // non-empty: a build of the bootstrap scene and this level
  // With levelFile: the level's build index (0: the plain build of two scenes) and the number of
  // scenes (0: at + 3, so that the level is neither one of the two finale scenes nor the last).
  int at = 0;
  int scenes = 0;
  std::string scriptFile;
  std::string traceFile;
  std::string prefsFile;  // empty: settings in memory (or in dataDir)
  // The player's data folder for this run (settings unless prefsFile, the level in progress,
  // achievements, analytics); empty: none, nothing is written but the trace.
  std::string dataDir;
  std::string screenshotFile;
  std::string assetRoot;  // empty: the game's own assets
  uint64_t seed = 1;
  int screenWidth = 1920;
  int screenHeight = 1080;
  long frames = -1;  // -1: until the script ends
  // A failed expect-* step is reported and the script goes on; the exit code still says so.
  bool keepGoing = false;
};

enum ExitCode { kExitOk = 0, kExitExpectation = 1, kExitBadInput = 2, kExitSettleTimeout = 3 };

class HeadlessRunner {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit HeadlessRunner(RunnerOptions options);
  ~HeadlessRunner();

  // Runs the whole script; returns the exit code and prints one line on stderr on failure.
  int Run();

  // --- The API that tests drive directly ---
  // Builds the engine, loads the build and scene 0. False with a message on bad input.
  bool Start(std::string* error);
  void Frame();
  void Frames(int n);
  // Presses the primary pointer for one frame at a pixel (origin bottom-left), then releases it;
  // the keys go down in the frame of the press.
  void TapAt(float x, float y, const std::vector<engine::Key>& keys = {});
  // Taps the screen point of an object's world centre, moved by (dx, dy) pixels; false when no
  // such object is shown.
  bool Tap(const std::string& name, std::string* error, float dx = 0, float dy = 0,
           const std::vector<engine::Key>& keys = {});
  // The keys go down for one frame.
  void PressKeys(const std::vector<engine::Key>& keys);
  void PressEscape() { PressKeys({engine::Key::Escape}); }
  // Runs frames until the level is idle; false after 30 s.
  bool Settle();
  bool IsSettled();
  // The object NAME or path a/b/c, first match in hierarchy order.
  engine::GameObject* FindObject(const std::string& name);
  // One step; returns an exit code (kExitOk to go on).
  int RunStep(const ScriptStep& step, std::string* message);
  std::string DumpState();
  engine::Engine& engine() { return *engine_; }
  const RunnerOptions& options() const { return options_; }

 private:
  struct PendingInput {
    bool down = false, up = false;
    std::vector<engine::Key> keys;
    engine::Vector2 position;
  };
  void SampleInput();

  RunnerOptions options_;
  std::unique_ptr<engine::Engine> engine_;
  std::ofstream trace_;
  PendingInput pending_;
  long framesRun_ = 0;
};

// What `dump` writes: the state of every button, rotator, mover, tumbling cube, rules object,
// line, inner cube, widget and world of the loaded scenes, as one JSON line.
std::string DumpState(engine::Engine& e);

// Parses argv of `cubepress --headless ...`; on error returns nothing with a message.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace app

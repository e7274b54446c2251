// The level report for level authors: for each level of a build (or one file), what it is made
// of, how long its solution is, how often seeded random play solves it, and how it fits the
// screen. Random play goes through the runner's real taps, as a player's would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class HeadlessRunner;

struct ReportOptions {
  std::string buildFile;  // empty: the shipped build
  std::string levelFile;  // non-empty: this level alone (the bootstrap still comes from the build)
  std::string assetRoot;  // empty: the game's own assets
  std::string jsonFile;   // non-empty: the figures are also written there as JSON
  int runs = 20;          // random plays per level
  int jobs = 0;           // levels measured at once, each in a process of its own; 0: one per core
  uint64_t seed = 1;
};

struct LevelFigures {
  std::string level;                  // the level file's name without its folder and extension
  std::vector<std::string> features;  // the features and mechanisms it holds, in a fixed order
  int buttons = 0;
  int solutionTaps = -1;  // taps of its solution up to the finish; -1 when it has none
  int runs = 0;           // random plays, each at most twice solutionTaps taps
  int solvedRuns = 0;
  float height = 0;              // the boxes' height on a 16:9 screen, over the screen's height
  bool wholeOnPortrait = false;  // every box inside a 9:16 screen
  // Where the shadow lies at 16:9 (ScreenFit): "under" the boxes, "above" their lowest point,
  // too "far" below them, "aside" of their middle, or "none" on screen; and its two figures.
  std::string shadow = "none";
  float shadowDrop = 0, shadowShift = 0;
};

class LevelReport {
 public:
  // Screens the fit is measured on.
  static constexpr int kWideWidth = 1920, kWideHeight = 1080;
  static constexpr int kPortraitWidth = 1080, kPortraitHeight = 1920;

  explicit LevelReport(ReportOptions options);

  // Measures every level asked for and prints the table on stdout; 0, or 2 with one line on
  // stderr when a level cannot be loaded or played.
  int Run();

  // One level, played with the build's bootstrap before it; false with a message.
  bool Measure(const std::string& levelFile, LevelFigures* out, std::string* error);

  static std::string Table(const std::vector<LevelFigures>& levels);
  static std::string Json(const std::vector<LevelFigures>& levels, int runs, uint64_t seed);
  // Taps and widget clicks of a solution script before its first expect-complete; nothing when
  // the script does not parse.
  static std::optional<int> SolutionTaps(const std::string& script, const std::string& fileName, std::string* error);

 private:
  // Random taps on what the player sees until the level finishes or `taps` are spent; the level
  // is at rest when it starts and when it ends. False with a message when the game hangs.
  bool PlayOnce(HeadlessRunner& runner, uint64_t seed, int taps, const bool& complete, bool* solved,
                std::string* error);

  // Every file's figures, in the order of files; false with the first failure's message.
  bool MeasureAll(const std::vector<std::string>& files, std::vector<LevelFigures>* out, std::string* error);

  ReportOptions options_;
};

// Parses argv of `cubepress --headless --report ...`; on error returns nothing with a message.
std::optional<ReportOptions> ParseReportOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace app

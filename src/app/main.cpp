// cubepress: the window game, the headless runner and the level checker.
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/LevelReport.h"
#include "app/WindowGame.h"
#include "content/ContentLoader.h"
#include "content/sound/WavWriter.h"

namespace {

void PrintHelp() {
  std::printf(
      "cubepress %s - tap the buttons on the cubes until every puzzle is solved\n\n"
      "usage:\n"
      "  cubepress [--windowed | --fullscreen]\n"
      "                                 play (opens a window; F11 or Alt+Enter toggles fullscreen)\n"
      "  cubepress --demo               watch every level played by its solution\n"
      "  cubepress --headless [--build FILE | --level FILE] [--script FILE] [--trace FILE]\n"
      "                       [--prefs FILE] [--seed N] [--screen WxH] [--frames N] [--screenshot FILE]\n"
      "                       [--data DIR] [--keep-going] [--at N [--scenes M]] (with --level)\n"
      "  cubepress --headless --report [--build FILE | --level FILE] [--runs N] [--seed N]\n"
      "                       [--jobs N] [--report-json FILE]\n"
      "                                 the level report: features, taps, random play, screen fit\n"
      "  cubepress --check FILE...      validate level files\n"
      "  cubepress --headless --render-audio DIR   write every sound and both playlists as WAV files\n"
      "  cubepress --help | --version\n",
      CUBEPRESS_VERSION);
}

// Stops at the first bad file, so the files after it are not checked, though the good ones before
// it have already been reported as ok. An empty list is an error, so that a pattern matching
// nothing does not pass as success.
int CheckFiles(const std::vector<std::string>& files) {
  if (files.empty()) {
    std::fprintf(stderr, "cubepress: --check needs at least one level file\n");
    return app::kExitBadInput;
  }
  for (const std::string& f : files) {
    std::string error;
    if (!content::CheckLevelFile(f, &error)) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return app::kExitBadInput;
    }
    std::printf("%s: ok\n", f.c_str());
  }
  return app::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help, version and --check count only as the first argument. Further along they reach the
  // option parser of the chosen mode: "cubepress --demo --help" is refused by the window game as
  // an unknown option.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    PrintHelp();
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::printf("cubepress %s\n", CUBEPRESS_VERSION);
    return 0;
  }
  if (!args.empty() && args[0] == "--check") return CheckFiles({args.begin() + 1, args.end()});
  // Looked for at any position and before the mode is chosen, so the other arguments are ignored.
  // In "--headless --render-audio out" it is found at index 1 and the folder is index 2.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--render-audio") continue;
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "cubepress: --render-audio needs a folder\n");
      return app::kExitBadInput;
    }
    std::string error;
    if (!sound::RenderAudioToDirectory(args[i + 1], &error)) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return app::kExitBadInput;
    }
    std::printf("cubepress: sounds and music written to %s\n", args[i + 1].c_str());
    return app::kExitOk;
  }
  bool headless = false, report = false;
  // Both flags are gathered before either is acted on, so their order does not matter.
  for (auto& a : args) {
    headless = headless || a == "--headless";
    report = report || a == "--report";
  }
  // Must come before the plain headless case, which would otherwise take report runs too. Here
  // --report counts only together with --headless; alone it goes on to the window game, which
  // refuses it.
  if (headless && report) {
    std::string error;
    auto options = app::ParseReportOptions(args, &error);
    if (!options) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return app::kExitBadInput;
    }
    return app::LevelReport(std::move(*options)).Run();
  }
  if (headless) {
    std::string error;
    auto options = app::ParseRunnerOptions(args, &error);
    if (!options) {
      std::fprintf(stderr, "cubepress: %s\n", error.c_str());
      return app::kExitBadInput;
    }
    app::HeadlessRunner runner(std::move(*options));
    return runner.Run();
  }
  // Everything else ends here, including no arguments at all. The window game parses the list
  // itself and answers a runner option such as --script with a hint that it needs --headless.
  return app::RunWindowGame(args);
}

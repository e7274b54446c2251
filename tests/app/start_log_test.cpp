// The window game's start stamp (CUBEPRESS_START_LOG) times the first frame that shows a level: a
// level asked for in a frame is only in place once that frame, drawn from the scene before, ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayLoop.h"
#include "platform/Engine.h"
#include "platform/services/DataDirectory.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Draws every frame and says on stderr which scene each swapped frame showed.
class SwapReportingWindow final : public PlayWindow {
 public:
  double Now() override { return now_; }
  void Sleep(double seconds) override { now_ += std::max(seconds, 0.0); }
  void PumpEvents(engine::PointerTracker&) override {
    ++frame_;
    now_ += 0.001;
  }
  bool CloseRequested() override { return frame_ > 4; }
  int DrawableWidth() override { return 640; }
  int DrawableHeight() override { return 360; }
  bool Draw(engine::Engine& e) override {
    scene_ = e.activeSceneBuildIndex();
    return true;
  }
  void Swap() override { std::fprintf(stderr, "swapped scene %d\n", scene_); }

 private:
  double now_ = 50;
  int frame_ = 0, scene_ = -1;
};

TEST(StartLog, StampsTheSwapOfTheFirstFrameThatShowsALevel) {
  const fs::path data = fs::temp_directory_path() / ("cubepress-start-log-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  engine::SetUserDataDirectoryOverride(data);
  ::setenv("CUBEPRESS_START_LOG", "1", 1);
  std::string log;
  {
    engine::Engine e;
    std::string error;
    ASSERT_TRUE(SetUpPlayerGame(e, &error)) << error;
    SwapReportingWindow window;
    testing::internal::CaptureStderr();
    RunPlayLoop(e, window, false);
    log = testing::internal::GetCapturedStderr();
  }
  ::unsetenv("CUBEPRESS_START_LOG");
  engine::SetUserDataDirectoryOverride(fs::path());
  fs::remove_all(data);

  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("swapped scene ", 0) == 0 || line.find("first level frame at") != std::string::npos)
      lines.push_back(line.rfind("swapped", 0) == 0 ? line : "stamp");
  const std::vector<std::string> expected = {"swapped scene 0", "swapped scene 1", "stamp", "swapped scene 1",
                                             "swapped scene 1"};
  EXPECT_EQ(lines, expected) << log;
}

}  // namespace
}  // namespace app

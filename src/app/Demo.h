// `cubepress --demo`: the shipped levels played on screen by their solution scripts, with the
// steps of the headless runner, slowed so that a person can follow every tap.
#pragma once

#include <string>
#include <vector>

namespace engine {
class GlRenderer;
class SdlWindow;
}  // namespace engine

namespace app {

// A level of the demo: its file and its solution script.
struct DemoLevel {
  std::string level;
  std::string solution;
};

// The levels of a build list that have a solution beside them (NAME.json and NAME.solution),
// in build order, without the bootstrap scene. Empty with a message when the list is unreadable.
std::vector<DemoLevel> DemoLevels(const std::string& buildFile, std::string* error);

// Seconds the demo lets the picture rest before each tap.
inline constexpr float kDemoTapPause = 0.7f;

// Plays every level once in the window; a click, Escape or closing the window ends it. Each
// level runs as the CI replays it (its own build of the bootstrap and that level, settings in
// memory), so the player's progress is never touched. Returns the exit code.
int RunDemo(engine::SdlWindow& window, engine::GlRenderer& renderer);

}  // namespace app

// The window game: `cubepress [--windowed | --fullscreen] [--demo]`.
#pragma once

#include <string>
#include <vector>

namespace app {

struct WindowArgs {
  bool windowed = false;    // open in a window whatever was saved
  bool fullscreen = false;  // open fullscreen whatever was saved
  bool demo = false;        // play the shipped levels by their solutions
};

// Parses the window game's options; on error returns false with one line in *error.
bool ParseWindowArgs(const std::vector<std::string>& args, WindowArgs* out, std::string* error);

// The fullscreen choice to store after a run: --windowed and --fullscreen are for that run only,
// so the stored choice changes with them only when the player toggled fullscreen during it.
bool FullscreenToStore(bool stored, const WindowArgs& args, bool openedFullscreen, bool endedFullscreen);

// Opens the window and plays the shipped build from where the player left off (or the demo).
// Returns the exit code. Without a display it says so in one line and returns 1.
int RunWindowGame(const std::vector<std::string>& args);

}  // namespace app

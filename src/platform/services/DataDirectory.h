// Where the game keeps the player's files (settings, achievements, analytics).
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// $XDG_DATA_HOME/cubepress, or ~/.local/share/cubepress when that variable is unset or not
// an absolute path; the folder is created (0700) when missing. An empty path (after one
// line on stderr) when no folder can be had; callers then keep their data in memory.
std::filesystem::path UserDataDirectory();

// $XDG_CACHE_HOME/cubepress, or ~/.cache/cubepress: files the game can make again (level
// pictures). Not created here. Empty while an override of the data folder is in force (a headless
// run, a test), and when there is no home folder.
std::filesystem::path UserCacheDirectory();

// Replaces the answer of UserDataDirectory() for the whole process: a folder (created when
// missing), or an empty path for "no file output". std::nullopt restores the default.
// For the headless runner and tests, so that a run never writes into the player's folder.
void SetUserDataDirectoryOverride(std::optional<std::filesystem::path> dir);

}  // namespace engine

/*
 * Chooses the folders for saved data and for cache files from an override, the XDG variables or
 * the home folder. UserDataDirectory also creates its folder and returns an empty path when that
 * fails. The override and the flag that limits stderr to one message are process-wide, while the
 * folder itself is worked out anew on every call.
 */
#include "platform/services/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Unset means the normal lookup, an empty path means no file output, and any other path is the
// data folder.
std::optional<std::filesystem::path> gOverride;
bool gReported = false;

// Every service asks; the player needs to hear it once.
void ReportOnce(const std::string& what) {
  if (gReported) return;
  gReported = true;
  std::fprintf(stderr, "cubepress: %s; saved data is kept in memory only\n", what.c_str());
}

std::filesystem::path HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  // getpwuid_r returns 0 with found still null when the user has no entry, so both are tested.
  // pw_dir points into buf and is converted to a path before buf is destroyed.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

// Creates the parents as usual and the last folder private to the user.
bool MakeFolder(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  // Errors here are not checked, because a missing parent makes the mkdir below fail with a
  // reason.
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = dir.string() + ": cannot create the folder: " + std::strerror(errno);
    return false;
  }
  // EEXIST was accepted above, but the existing entry may be an ordinary file.
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = dir.string() + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace

void SetUserDataDirectoryOverride(std::optional<std::filesystem::path> dir) { gOverride = std::move(dir); }

std::filesystem::path UserCacheDirectory() {
  if (gOverride) return {};
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "cubepress";
  std::filesystem::path home = HomeDirectory();
  return home.empty() ? home : home / ".cache" / "cubepress";
}

std::filesystem::path UserDataDirectory() {
  std::filesystem::path dir;
  if (gOverride) {
    if (gOverride->empty()) return {};
    dir = *gOverride;
  } else {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
      dir = std::filesystem::path(xdg) / "cubepress";
    } else {
      std::filesystem::path home = HomeDirectory();
      if (home.empty()) {
        ReportOnce("no home folder");
        return {};
      }
      dir = home / ".local" / "share" / "cubepress";
    }
  }
  std::string error;
  if (!MakeFolder(dir, &error)) {
    ReportOnce(error);
    return {};
  }
  return dir;
}

}  // namespace engine

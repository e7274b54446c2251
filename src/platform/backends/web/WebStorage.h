// The player's files in the browser. The game keeps its settings, achievements and analytics in
// its data folder, which in the browser is emscripten's in-memory file system: a reload would
// forget it. Every file of that folder is mirrored to the page's localStorage under
// "cubepress:<file name>": put back into the folder before the game starts, and written again at
// the end of each frame in which it changed. localStorage writes are synchronous, so whatever the
// game saved in a frame is in the browser's storage before the tab can be closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace engine {

class WebStorage {
 public:
  static constexpr const char* kKeyPrefix = "cubepress:";

  // Mirrors the regular files directly inside `folder` (not its subfolders).
  explicit WebStorage(std::filesystem::path folder);

  // Writes every stored file back into the folder; returns how many. Keys whose name could
  // leave the folder are ignored. Call once, before anything reads the folder.
  int Restore();

  // Stores each file of the folder that changed since the last call and drops the keys of files
  // that are gone; returns how many were stored. A storage that refuses (full, or switched off
  // by the player) is reported once; the game then keeps its files for this visit only.
  int SyncChanged();

  // False once the browser refused a write.
  bool healthy() const { return !failureReported_; }

 private:
  struct Seen {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t inode = 0;
    std::string contents;
  };

  std::filesystem::path folder_;
  std::map<std::string, Seen> seen_;
  bool failureReported_ = false;
};

}  // namespace engine

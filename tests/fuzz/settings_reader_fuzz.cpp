// libFuzzer target: any bytes as the stored-settings file. Loading ends with the values read, or
// with the file set aside and defaults; never a crash, a hang or a leak, and whatever was read
// is written back so that the next start reads the same values.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/FilePrefsStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "cubepress-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Folder() / "prefs.json";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove(entry.path(), ec);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  engine::FilePrefsStore store(file);
  const int level = store.GetInt("last_level");
  if (store.persistent()) {
    store.SetInt("level_progress", 7);
    engine::FilePrefsStore again(file);
    if (again.GetInt("last_level") != level || again.GetInt("level_progress") != 7) __builtin_trap();
  }
  return 0;
}

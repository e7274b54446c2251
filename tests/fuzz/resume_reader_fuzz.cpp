// libFuzzer target: any bytes as resume.json, the taps of the level in progress. Loading ends
// with a run read or with the file set aside; never a crash, a hang or a leak. A run that is
// read must write back the same document, so that the next start reads the same run.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "level/LevelRecord.h"
#include "platform/services/StoredDocument.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "cubepress-fuzz-resume-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    return fs::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = Folder() / "resume.json";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  // As the level's history reads it at the first level start.
  engine::StoredDocument store(file, LevelRecord::kFormatVersion, "taps of the level in progress");
  std::optional<LevelRecord> stored;
  store.Load([&](const nlohmann::json& doc, int, std::string* error) {
    if (!doc.contains("level")) return true;
    LevelRecord r;
    if (!LevelRecord::FromJson(doc, &r, error)) return false;
    stored = std::move(r);
    return true;
  });
  if (!stored) return 0;
  const std::string written = stored->ToJson();
  LevelRecord again;
  std::string error;
  if (!LevelRecord::FromJson(nlohmann::json::parse(written), &again, &error) || again.ToJson() != written) __builtin_trap();
  return 0;
}

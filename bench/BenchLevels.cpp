/*
 * Picks benchmark levels by counting substrings in their raw text; only the build list is parsed
 * as JSON.
 */
#include "BenchLevels.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bench {

namespace fs = std::filesystem;

fs::path LevelsDir() { return fs::path(CUBEPRESS_SOURCE_DIR) / "levels"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Moving on by one character, not by the length of `what`, counts overlaps: "aa" is found twice
  // in "aaa", at 0 and 1.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> LevelStems() {
  std::vector<std::string> out;
  // An unreadable build.json reaches the parser as empty text, which makes it throw.
  nlohmann::json doc = nlohmann::json::parse(ReadText(LevelsDir() / "build.json"));
  const auto& scenes = doc["scenes"];
  for (size_t i = 1; i < scenes.size(); ++i) out.push_back(fs::path(scenes[i].get<std::string>()).stem().string());
  return out;
}

std::string MostOf(const std::function<size_t(const std::string& text)>& score) {
  std::string best;
  size_t most = 0;
  for (const std::string& level : LevelStems()) {
    const size_t n = score(ReadText(LevelsDir() / (level + ".json")));
    if (n > most) most = n, best = level;
  }
  return best;
}

const std::string& BusiestLevel() {
  // The level files are scanned once, on the first call; the static keeps the returned reference
  // valid afterwards. The closing quotes keep longer prefab names out of the count.
  static const std::string busiest = MostOf([](const std::string& text) {
    return CountOf(text, "\"Prefabs/Guzik\"") + CountOf(text, "\"Prefabs/Button\"");
  });
  return busiest;
}

}  // namespace bench

// The shipped build as the level tests see it: the scenes of levels/build.json and each level's
// solution script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"

namespace shipped {

inline std::filesystem::path LevelsDir() { return std::filesystem::path(CUBEPRESS_SOURCE_DIR) / "levels"; }

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The scene files of the build in build order; scene 0 is the bootstrap.
inline std::vector<std::string> BuildScenes() {
  std::vector<std::string> out;
  nlohmann::json doc = nlohmann::json::parse(ReadText(LevelsDir() / "build.json"), nullptr, false);
  if (doc.is_discarded() || !doc.contains("scenes")) return out;
  for (const auto& s : doc["scenes"]) out.push_back(s.get<std::string>());
  return out;
}

// "07-shapes-and-bars.json" -> "07-shapes-and-bars".
inline std::string Stem(const std::string& sceneFile) { return std::filesystem::path(sceneFile).stem().string(); }

inline std::filesystem::path SolutionPath(const std::string& stem) { return LevelsDir() / (stem + ".solution"); }

// The level's solution up to the step that finds the level complete; what follows it checks the
// reload of a one-level build, which a whole build does not have.
inline std::optional<std::vector<app::ScriptStep>> SolutionUntilComplete(const std::string& stem, std::string* error) {
  const std::filesystem::path path = SolutionPath(stem);
  auto steps = app::ParseScript(ReadText(path), path.string(), error);
  if (!steps) return std::nullopt;
  size_t end = steps->size();
  while (end > 0 && (*steps)[end - 1].kind != app::ScriptStep::Kind::ExpectComplete) --end;
  if (end == 0) {
    if (error) *error = path.string() + ": no expect-complete step";
    return std::nullopt;
  }
  steps->resize(end);
  return steps;
}

}  // namespace shipped

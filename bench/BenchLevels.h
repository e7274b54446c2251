// The shipped levels as the benchmarks pick them: read as text from the source tree and scored by
// what their files name, so a benchmark follows the level pack as it changes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

std::filesystem::path LevelsDir();

// The whole file; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

// How often `what` stands in `text`, overlaps included.
size_t CountOf(const std::string& text, const std::string& what);

// Stems of the build's levels in build order, the bootstrap scene left out.
std::vector<std::string> LevelStems();

// The stem of the level whose file text scores highest, the first of equals; empty when no level
// scores above zero.
std::string MostOf(const std::function<size_t(const std::string& text)>& score);

// The level with the most buttons.
const std::string& BusiestLevel();

}  // namespace bench

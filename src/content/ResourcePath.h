// Resource names and paths that come from content files. They name things inside
// the game's own asset and level folders only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace content {

// "" when path is a safe relative resource path: only letters, digits, '_', ' ', '.',
// '/' and '-'; not empty, not absolute, no ".." or empty segment, at most 200 characters.
// Otherwise what was expected, for a message.
std::string ResourcePathProblem(std::string_view path);

// The file at relative (already checked with ResourcePathProblem) under root, when it
// exists and, with symbolic links followed, still lies inside root.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative);

// True when file, with links followed, lies inside root.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace content

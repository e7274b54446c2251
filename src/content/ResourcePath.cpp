/*
 * Checks resource names that come from content, first as text and then against the disk.
 * ResolveInside refuses a malformed name before it builds a path from it, and IsInside then
 * compares file and root with links resolved.
 */
#include "content/ResourcePath.h"

#include <algorithm>
#include <system_error>

namespace content {

namespace {
constexpr const char* kExpected =
    "a relative resource path of letters, digits, '_', ' ', '.', '/' and '-', without \"..\"";
}

std::string ResourcePathProblem(std::string_view path) {
  if (path.empty() || path.size() > 200 || path.front() == '/' || path.back() == '/') return kExpected;
  for (char c : path) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
              c == '.' || c == '/' || c == '-';
    if (!ok) return kExpected;
  }
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    // "a//b" splits into "a", "" and "b", and the empty segment refuses it; dots within a longer
    // segment, as in "a..b", are allowed.
    if (segment.empty() || segment == "." || segment == "..") return kExpected;
    start = end + 1;
  }
  return "";
}

bool IsInside(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path r = std::filesystem::canonical(root, ec);
  if (ec) return false;
  std::filesystem::path f = std::filesystem::canonical(file, ec);
  if (ec) return false;
  // Compares whole path elements, so /game/assets2 does not count as inside /game/assets although
  // the text begins the same.
  auto [rootEnd, fileAt] = std::mismatch(r.begin(), r.end(), f.begin(), f.end());
  return rootEnd == r.end();
}

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view relative) {
  if (!ResourcePathProblem(relative).empty()) return std::nullopt;
  std::filesystem::path file = root / std::filesystem::path(std::string(relative));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || !IsInside(root, file)) return std::nullopt;
  return file;
}

}  // namespace content

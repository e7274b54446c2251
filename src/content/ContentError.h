// Content errors: one line naming the file, the JSON pointer of the value, what
// was expected and what was found. Loading code throws ContentError internally and
// turns it into a message at the public entry points, so a bad file never leaves
// half-made state behind.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

class ContentError : public std::runtime_error {
 public:
  // file: path as the caller named it; pointer: RFC 6901 pointer ("" for the whole document).
  ContentError(const std::string& file, const std::string& pointer, const std::string& what);
};

// "expected X, found Y".
std::string Expected(std::string_view expected, std::string_view found);

// A JSON pointer one step below parent.
std::string PointerChild(const std::string& parent, std::string_view key);
std::string PointerChild(const std::string& parent, size_t index);

// The candidate nearest to name by edit distance, or "" when none is near enough to be a likely typo.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);
// " (did you mean \"x\"?)" or "".
std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates);

// Quoted for a message: "abc", with control characters escaped and long strings cut.
std::string Quote(std::string_view s);

}  // namespace content

// Strict JSON reading for content files: key order kept, duplicate keys and deep
// nesting refused, errors as ContentError with the pointer where parsing stopped.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace content {

using Json = nlohmann::ordered_json;

// Files larger than this are refused before parsing.
inline constexpr size_t kMaxContentFileBytes = 8u << 20;
// Objects and arrays nested deeper than this are refused.
inline constexpr int kMaxJsonDepth = 64;

// Parses text; file names it in messages. Throws ContentError.
Json ParseJson(std::string_view text, const std::string& file);

// Reads and parses a file. Throws ContentError (also when it cannot be read).
Json ReadJsonFile(const std::string& path);

// A short description of a value for "found ..." in messages.
std::string Describe(const Json& value);

}  // namespace content

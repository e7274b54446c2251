/*
 * Parses a hex string into a colour of floats in 0..1: prefixes are stripped, then each digit pair
 * becomes a byte divided by 255.
 */
#include "core/ColorHelper.h"

#include <cassert>
#include <string>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  assert(false && "hexToColor: not a hex digit; pass a ColorConfig constant or a literal RRGGBB[AA]");
  return 0;
}

int HexByte(const std::string& s, std::size_t at) { return HexDigit(s[at]) * 16 + HexDigit(s[at + 1]); }

void RemoveAll(std::string& s, std::string_view what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

}  // namespace

engine::Color ColorHelper::hexToColor(std::string_view hex) {
  std::string rest(hex);
  // Only a lower-case "0x" is a prefix; "0X" is left alone.
  RemoveAll(rest, "0x");
  RemoveAll(rest, "#");
  assert(rest.size() >= 6 && "hexToColor: needs at least six hex digits (RRGGBB)");
  // Where asserts are compiled out, a short string ends up opaque black instead of being read past
  // its end.
  if (rest.size() < 6) return engine::Color{0, 0, 0, 1};

  int r = HexByte(rest, 0);
  int g = HexByte(rest, 2);
  int b = HexByte(rest, 4);
  // Only exactly eight digits carry alpha; with seven, or more than eight, the rest is ignored.
  int a = rest.size() == 8 ? HexByte(rest, 6) : 255;
  return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

/*
 * Builds the text of content errors and suggests corrections for misspelled names. The exception
 * joins file, pointer and reason through Format, which escapes the joined whole, so what() stays
 * on one line. Callers extend pointers step by step with PointerChild and compose the reason from
 * Expected, Quote and DidYouMean. No function keeps state, so they can be called in any order.
 */
#include "content/ContentError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace content {

namespace {

// One line, whatever the file held: keys and names may carry control characters.
std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    // With a signed char, UTF-8 bytes from 0x80 up would count as negative, fall below 0x20 and be
    // escaped.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Format(const std::string& file, const std::string& pointer, const std::string& what) {
  if (pointer.empty()) return OneLine(file + ": " + what);
  return OneLine(file + ": " + pointer + ": " + what);
}

// Edit distance counting a swap of two neighbouring letters as one edit, ignoring case.
size_t EditDistance(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  size_t w = b.size() + 1;
  // d[i * w + j] is the distance between the first i letters of a and the first j letters of b.
  std::vector<size_t> d((a.size() + 1) * w);
  for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      size_t best = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + cost});
      // A swap of neighbours: "lenght" against "length" costs 1 here, where two substitutions
      // would cost 2.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        best = std::min(best, d[(i - 2) * w + j - 2] + 1);
      d[i * w + j] = best;
    }
  return d[a.size() * w + b.size()];
}

}  // namespace

ContentError::ContentError(const std::string& file, const std::string& pointer, const std::string& what)
    : std::runtime_error(Format(file, pointer, what)) {}

std::string Expected(std::string_view expected, std::string_view found) {
  return "expected " + std::string(expected) + ", found " + std::string(found);
}

std::string PointerChild(const std::string& parent, std::string_view key) {
  std::string out = parent + "/";
  // A single pass over the original characters, so an added tilde is not escaped again: "a/b~c"
  // becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string PointerChild(const std::string& parent, size_t index) { return parent + "/" + std::to_string(index); }

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
  // Long names may be further off; very short ones only by one letter.
  size_t limit = std::max<size_t>(1, std::min<size_t>(3, name.size() / 3));
  std::string best;
  // One past the limit, so the strict comparison below accepts distances up to the limit and the
  // earlier candidate wins a tie. The limit is 1 up to five letters, 2 for six to eight, and 3
  // from nine.
  size_t bestDistance = limit + 1;
  // Names far longer than any candidate are not typos; skip the quadratic work.
  if (name.size() > 200) return best;
  for (const std::string& c : candidates) {
    if (c == name) continue;
    size_t d = EditDistance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& candidates) {
  std::string near = NearestName(name, candidates);
  return near.empty() ? std::string() : " (did you mean " + Quote(near) + "?)";
}

std::string Quote(std::string_view s) {
  constexpr size_t kMax = 60;
  std::string out = "\"";
  size_t n = 0;
  for (char c : s) {
    if (++n > kMax) {
      out += "...";
      break;
    }
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace content

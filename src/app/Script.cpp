/*
 * Turns script text into a list of steps, and gives up on the whole script at the first line it
 * cannot read. Each line loses its comment and is cut at " + " into parts; each part is parsed as
 * a step of its own, and the parts are then merged into one step for the line. ParseStep hands
 * failures up as plain messages, and ParseScript adds the file name and line number. Nothing is
 * run and no object is looked up here, so a misspelt object name still parses, while a misspelt
 * key name does not.
 */
#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

namespace app {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// The whole word must be a finite number. strtof stops at the first character it cannot use, so
// "12px" leaves end short of the word's end, and "inf" or "nan", which it accepts, are turned away
// by isfinite. *out is written only on success.
bool ParseFloat(const std::string& s, float* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtof reports a range error through errno but never clears it, so an error left by an earlier
  // call would reject a good number.
  errno = 0;
  float v = std::strtof(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ParseInt(const std::string& s, int* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // The range is checked while the value is still a long, so the cast to int cannot change it.
  if (errno != 0 || end != s.c_str() + s.size() || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

// The text without its last word, trimmed.
std::string DropLastWord(const std::string& text) {
  // For "Big Cube 10", e is the 0, b the blank before the 10 and keep the last letter of Cube,
  // which leaves "Big Cube". A single word leaves nothing.
  size_t e = text.find_last_not_of(" \t\r");
  if (e == std::string::npos) return "";
  size_t b = text.find_last_of(" \t", e);
  if (b == std::string::npos) return "";
  size_t keep = text.find_last_not_of(" \t", b);
  return keep == std::string::npos ? "" : text.substr(0, keep + 1);
}

std::string KeyList() {
  std::string out;
  for (std::string_view name : engine::kKeyNames) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

// The parts of a line joined by " + " (one frame), trimmed.
std::vector<std::string> FrameParts(const std::string& line) {
  std::vector<std::string> parts;
  size_t from = 0;
  // The blanks belong to the separator, so a name such as "A+B" stays whole.
  for (size_t at; (at = line.find(" + ", from)) != std::string::npos; from = at + 3) parts.push_back(line.substr(from, at - from));
  parts.push_back(line.substr(from));
  return parts;
}

// The rest of the line after the first word, trimmed (names may contain spaces).
std::string Rest(const std::string& line, const std::string& first) {
  size_t pos = line.find(first);
  std::string rest = line.substr(pos + first.size());
  size_t b = rest.find_first_not_of(" \t");
  size_t e = rest.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : rest.substr(b, e - b + 1);
}

}  // namespace

bool IsExpectation(ScriptStep::Kind kind) {
  using K = ScriptStep::Kind;
  return kind == K::ExpectScene || kind == K::ExpectPressed || kind == K::ExpectComplete;
}

namespace {

// One step as written (a whole line, or one part of a line joined with " + ").
std::optional<ScriptStep> ParseStep(const std::string& line, int lineNo, std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = what;
    return std::nullopt;
  };
  auto w = Words(line);
  if (w.empty()) return fail("an empty step beside \" + \"");
  ScriptStep s;
  s.line = lineNo;
  s.text = Rest(line, "");
  const std::string& cmd = w[0];
  if (cmd == "tap") {
    float x, y;
    // Two numbers alone are a screen point, but after a name they are an offset: "tap 10 20" is a
    // point and "tap Big Cube 10 20" is Big Cube with the offset 10, 20. "tap Cube 5" ends in one
    // number only, so its name is "Cube 5".
    if (w.size() == 3 && ParseFloat(w[1], &x) && ParseFloat(w[2], &y)) {
      s.kind = ScriptStep::Kind::TapXY;
      s.x = x;
      s.y = y;
    } else if (w.size() >= 4 && ParseFloat(w[w.size() - 2], &x) && ParseFloat(w.back(), &y)) {
      s.kind = ScriptStep::Kind::TapName;
      // Cut from the line rather than joined from the words, so that the blanks inside a name stay
      // as written.
      s.name = DropLastWord(DropLastWord(Rest(line, "tap")));
      s.x = x;
      s.y = y;
    } else if (w.size() >= 2) {
      s.kind = ScriptStep::Kind::TapName;
      s.name = Rest(line, "tap");
    } else {
      return fail("tap needs an object name or a screen point X Y");
    }
  } else if (cmd == "ui") {
    if (w.size() < 2) return fail("ui needs a widget name");
    s.kind = ScriptStep::Kind::Ui;
    s.name = Rest(line, "ui");
  } else if (cmd == "key") {
    std::optional<engine::Key> key = w.size() == 2 ? engine::KeyFromName(w[1]) : std::nullopt;
    if (!key) return fail("key needs one of: " + KeyList());
    s.kind = ScriptStep::Kind::Key;
    s.keys.push_back(*key);
  } else if (cmd == "wait") {
    if (w.size() != 2 || !ParseFloat(w[1], &s.seconds) || s.seconds < 0 || s.seconds > 3600)
      return fail("wait needs a number of seconds between 0 and 3600");
    s.kind = ScriptStep::Kind::Wait;
  } else if (cmd == "settle") {
    if (w.size() != 1) return fail("settle takes no argument");
    s.kind = ScriptStep::Kind::Settle;
  } else if (cmd == "expect-scene") {
    if (w.size() != 2 || !ParseInt(w[1], &s.number)) return fail("expect-scene needs a build index");
    s.kind = ScriptStep::Kind::ExpectScene;
  } else if (cmd == "expect-pressed") {
    if (w.size() < 3 || (w.back() != "true" && w.back() != "false"))
      return fail("expect-pressed needs a button name and true or false");
    s.kind = ScriptStep::Kind::ExpectPressed;
    s.flag = w.back() == "true";
    s.name = DropLastWord(Rest(line, "expect-pressed"));
  } else if (cmd == "expect-complete") {
    if (w.size() != 1) return fail("expect-complete takes no argument");
    s.kind = ScriptStep::Kind::ExpectComplete;
  } else if (cmd == "dump") {
    if (w.size() != 2) return fail("dump needs one file name");
    s.kind = ScriptStep::Kind::Dump;
    s.name = w[1];
  } else {
    return fail("unknown step \"" + cmd + "\" (steps: tap, ui, key, wait, settle, expect-scene, "
                "expect-pressed, expect-complete, dump)");
  }
  return s;
}

bool IsPress(ScriptStep::Kind kind) {
  using K = ScriptStep::Kind;
  return kind == K::TapName || kind == K::TapXY || kind == K::Ui;
}

}  // namespace

std::optional<std::vector<ScriptStep>> ParseScript(const std::string& source, const std::string& fileName,
                                                   std::string* error) {
  std::vector<ScriptStep> steps;
  std::istringstream in(source);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so that messages give the line as an
    // editor shows it.
    ++lineNo;
    std::string line = raw.substr(0, raw.find('#'));
    if (Words(line).empty()) continue;
    // Parts joined by " + " share one frame: at most one tap or click, and any keys.
    std::optional<ScriptStep> frame;
    for (const std::string& part : FrameParts(line)) {
      std::string why;
      std::optional<ScriptStep> s = ParseStep(part, lineNo, &why);
      if (!s) return fail(why);
      if (!frame) {
        frame = std::move(s);
        continue;
      }
      bool press = IsPress(s->kind), framePress = IsPress(frame->kind);
      // Both sides are checked because the first part of a line is taken as it comes: "wait 1 +
      // key X" is caught by its first part, "key X + wait 1" by its second.
      if ((!press && s->kind != ScriptStep::Kind::Key) || (!framePress && frame->kind != ScriptStep::Kind::Key))
        return fail("only taps, clicks and keys can share a frame with \" + \"");
      if (press && framePress) return fail("one frame holds at most one tap or click");
      // The press must be the step that is kept, since its kind, name and point have no place in a
      // key step. The keys gathered so far move to s and are appended below, so "key X + tap 10
      // 20" gives the same step as "tap 10 20 + key X".
      if (press) std::swap(*frame, *s);
      frame->keys.insert(frame->keys.end(), s->keys.begin(), s->keys.end());
    }
    frame->text = Rest(line, "");
    steps.push_back(std::move(*frame));
  }
  return steps;
}

}  // namespace app

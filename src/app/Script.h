// The headless runner's script language: one step per line, '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Input.h"

namespace app {

struct ScriptStep {
  enum class Kind { TapName, TapXY, Ui, Key, Wait, Settle, ExpectScene, ExpectPressed, ExpectComplete, Dump };
  Kind kind;
  int line = 0;
  std::string name;  // object or widget name, dump file
  float x = 0, y = 0;  // TapXY: the pixel; TapName: the offset from the object's screen point
  // Keys that go down in the step's frame (the press frame of a tap); a line joins taps and keys
  // with " + ".
  std::vector<engine::Key> keys;
  float seconds = 0;
  int number = 0;
  bool flag = false;
  std::string text;  // the step as written, for messages
};

// An expect-* step: with --keep-going, its failure is reported and the script goes on.
bool IsExpectation(ScriptStep::Kind kind);

// Parses a whole script; on error returns nothing and sets "FILE:LINE: message".
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& source, const std::string& fileName,
                                                   std::string* error);

}  // namespace app

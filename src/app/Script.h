// The headless runner's script language: one step per line, '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptStep {
  enum class Kind { TapName, TapXY, Ui, KeyEscape, Wait, Settle, ExpectScene, ExpectPressed, ExpectComplete, Dump };
  Kind kind;
  int line = 0;
  std::string name;  // object or widget name, dump file
  float x = 0, y = 0;
  float seconds = 0;
  int number = 0;
  bool flag = false;
  std::string text;  // the step as written, for messages
};

// Parses a whole script; on error returns nothing and sets "FILE:LINE: message".
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& source, const std::string& fileName,
                                                   std::string* error);

}  // namespace app

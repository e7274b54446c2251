// libFuzzer target: any bytes as a headless script. Parsing ends in steps or in one message
// that names the file and a line; never a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto steps = app::ParseScript(text, "fuzz.script", &error);
  if (!steps && (error.rfind("fuzz.script:", 0) != 0 || error.find('\n') != std::string::npos)) __builtin_trap();
  if (steps)
    for (const app::ScriptStep& step : *steps)
      if (step.line < 1) __builtin_trap();
  return 0;
}

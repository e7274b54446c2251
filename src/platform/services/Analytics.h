// Analytics custom events: one JSON line each in analytics.jsonl, and in the trace.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/trace/Trace.h"

namespace engine {

class Engine;

class Analytics {
 public:
  using Values = std::vector<std::pair<std::string, TraceValue>>;
  // The log keeps its newest events within this size: one event per finished level would
  // otherwise grow it for as long as the game is played.
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  explicit Analytics(Engine& engine) : engine_(engine) {}

  // Sends the event `name` with a dictionary of values (a repeated key keeps its last value).
  // Traced as `analytics` {name, values}; appended to the file as
  // {"time":"<UTC>","name":...,"values":{...}}.
  void CustomEvent(const std::string& name, const Values& values);

  // The folder for analytics.jsonl; an empty path sends events to the trace only.
  // Until set, the user data directory is used (looked up at the first event).
  void SetDataDirectory(std::filesystem::path dir);
  // analytics.jsonl, or empty when events are not written to a file.
  std::filesystem::path filePath();

 private:
  void Append(const std::string& line);
  // Keeps the newest whole lines of the file within half the limit, so that trimming is rare.
  void Trim(const std::filesystem::path& file);

  Engine& engine_;
  std::optional<std::filesystem::path> dir_;
  bool checkedTail_ = false;
  bool failureReported_ = false;
};

}  // namespace engine

// Observable events of a run (sounds, stored settings, scene loads ...), for the
// headless runner's trace file and for tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A JSON value: raw holds already-encoded JSON (objects, arrays).
struct TraceValue {
  struct Raw {
    std::string json;
  };
  std::variant<std::nullptr_t, bool, int, double, std::string, Raw> value;
  TraceValue(std::nullptr_t = nullptr) : value(nullptr) {}
  TraceValue(bool b) : value(b) {}
  TraceValue(int i) : value(i) {}
  TraceValue(float f) : value(static_cast<double>(f)) {}
  TraceValue(double d) : value(d) {}
  TraceValue(const char* s) : value(std::string(s)) {}
  TraceValue(std::string s) : value(std::move(s)) {}
  TraceValue(Raw r) : value(std::move(r)) {}
  std::string ToJson() const;
};

struct TraceEvent {
  std::string type;
  std::vector<std::pair<std::string, TraceValue>> fields;
  uint64_t frame = 0;
  double t = 0;
  // The field's value, or null.
  const TraceValue* Find(const std::string& key) const;
  std::string ToJsonLine() const;
};

class Trace {
 public:
  using Listener = std::function<void(const TraceEvent&)>;
  void Emit(std::string type, std::vector<std::pair<std::string, TraceValue>> fields = {});
  int AddListener(Listener l);
  void RemoveListener(int id);
  // Keep every event in memory (tests).
  void SetRecording(bool on) { recording_ = on; }
  const std::vector<TraceEvent>& recorded() const { return recorded_; }
  void ClearRecorded() { recorded_.clear(); }
  // While muted nothing is emitted (a silent replay of a level).
  void SetMuted(bool on) { muted_ = on; }
  bool muted() const { return muted_; }
  void SetClock(std::function<std::pair<uint64_t, double>()> clock) { clock_ = std::move(clock); }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
  bool recording_ = false;
  bool muted_ = false;
  std::vector<TraceEvent> recorded_;
  std::function<std::pair<uint64_t, double>()> clock_;
};

// JSON string literal with escapes.
std::string JsonQuote(const std::string& s);

}  // namespace engine

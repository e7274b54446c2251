/*
 * Turns events into JSON lines and hands them to listeners. Emit stamps an event with the clock,
 * passes it to the listeners in the order they were added, then keeps it when recording is on.
 * ToJsonLine encodes the fields through ToJson and JsonQuote, so strings are escaped in one place,
 * while Raw text goes out exactly as given and must already be valid JSON.
 */
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

std::string JsonQuote(const std::string& s) {
  std::string out = "\"";
  // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative and pass
  // the test for control characters below.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string TraceValue::ToJson() const {
  struct V {
    std::string operator()(std::nullptr_t) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      // JSON has no NaN or infinity. Finite values keep six significant digits: 1234567.0 becomes
      // 1.23457e+06.
      if (!std::isfinite(d)) return "null";
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.6g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return JsonQuote(s); }
    std::string operator()(const Raw& r) const { return r.json; }
  };
  return std::visit(V{}, value);
}

const TraceValue* TraceEvent::Find(const std::string& key) const {
  for (auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

std::string TraceEvent::ToJsonLine() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", t);
  std::string out = "{\"frame\":" + std::to_string(frame) + ",\"t\":" + buf + ",\"type\":" + JsonQuote(type);
  for (auto& [k, v] : fields) out += "," + JsonQuote(k) + ":" + v.ToJson();
  return out + "}";
}

void Trace::Emit(std::string type, std::vector<std::pair<std::string, TraceValue>> fields) {
  if (muted_) return;
  TraceEvent e{std::move(type), std::move(fields)};
  if (clock_) std::tie(e.frame, e.t) = clock_();
  for (auto& [id, l] : listeners_) l(e);
  // Moved only after the listeners have read it by reference.
  if (recording_) recorded_.push_back(std::move(e));
}

int Trace::AddListener(Listener l) {
  listeners_.emplace_back(nextId_, std::move(l));
  return nextId_++;
}

void Trace::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; }),
                   listeners_.end());
}

}  // namespace engine

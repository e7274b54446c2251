// Stored integer settings by string key.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  // The stored value, or defaultValue when the key is missing.
  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  // Stores the value; a durable store writes it through at once.
  virtual void SetInt(const std::string& key, int value) = 0;
};

// Settings that live only as long as the process (tests, headless runs without --prefs).
class MemoryPrefsStore : public PrefsStore {
 public:
  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  int GetInt(const std::string& key, int defaultValue = 0) const override {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
  }
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  const std::map<std::string, int>& values() const { return values_; }

 private:
  std::map<std::string, int> values_;
};

}  // namespace engine

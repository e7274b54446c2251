// The storefront's achievements, as a local client that is always initialised and keeps
// the unlocked achievements in achievements.json in the data directory.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/StoredDocument.h"

namespace engine {

class Engine;

class Achievements {
 public:
  static constexpr int kFormatVersion = 1;
  // Told whether the unlocked set is on disk; runs from RunCallbacks().
  using StatsStoredListener = std::function<void(bool stored)>;

  explicit Achievements(Engine& engine) : engine_(engine) {}

  bool IsInitialized() const { return true; }
  // Unlocks `name` for the user and writes it through at once; traced as `achievement`
  // every time. False for an empty name.
  bool SetAchievement(const std::string& name);
  bool IsAchieved(const std::string& name);
  // Writes whatever an earlier failed write left out, and queues the stats-stored call-back.
  // True when every unlocked achievement is on disk (or there is no file to keep).
  bool StoreStats();
  // Runs the queued call-backs, in order.
  void RunCallbacks();
  int AddStatsStoredListener(StatsStoredListener listener);
  void RemoveStatsStoredListener(int id);

  // The folder for achievements.json; an empty path keeps them in memory. Until set, the
  // user data directory is used (looked up at first use). Setting it reloads.
  void SetDataDirectory(std::filesystem::path dir);
  const std::set<std::string>& unlocked();

 private:
  void EnsureLoaded();
  bool Write();

  Engine& engine_;
  std::optional<std::filesystem::path> dir_;
  std::unique_ptr<StoredDocument> document_;
  std::set<std::string> unlocked_;
  bool dirty_ = false;
  std::vector<bool> pendingResults_;
  std::vector<std::pair<int, StatsStoredListener>> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine

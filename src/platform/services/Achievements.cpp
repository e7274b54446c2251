/*
 * Keeps the set of unlocked achievement names in memory and mirrors it to achievements.json
 * through a StoredDocument. The document is loaded on first use, and again after the data
 * directory changes. An unlock marks the set dirty and tries to write it at once; a failed write
 * leaves it dirty, so the next unlock or StoreStats tries again. Results of StoreStats wait in a
 * queue until RunCallbacks hands them to the listeners.
 */
#include "platform/services/Achievements.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/services/DataDirectory.h"

namespace engine {
namespace {

bool ReadUnlocked(const nlohmann::json& doc, int version, std::set<std::string>* out, std::string* error) {
  // StoredDocument passes version 0 for a file without a version key, so an unversioned file is
  // rejected here.
  if (version < 1) {
    *error = "/version: missing";
    return false;
  }
  auto it = doc.find("unlocked");
  if (it == doc.end() || !it->is_array()) {
    *error =
        "/unlocked: expected an array of names, found " + std::string(it == doc.end() ? "nothing" : it->type_name());
    return false;
  }
  // Names gather in a local set, so a bad entry halfway through leaves *out as it was.
  std::set<std::string> names;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& name = (*it)[i];
    if (!name.is_string() || name.get<std::string>().empty()) {
      *error = "/unlocked/" + std::to_string(i) + ": expected a name, found " + name.dump();
      return false;
    }
    names.insert(name.get<std::string>());
  }
  *out = std::move(names);
  return true;
}

}  // namespace

void Achievements::SetDataDirectory(std::filesystem::path dir) {
  dir_ = std::move(dir);
  // Dropping the document makes the next EnsureLoaded read from the new folder; unlocks that were
  // not yet written go with the set.
  document_.reset();
  unlocked_.clear();
  dirty_ = false;
}

void Achievements::EnsureLoaded() {
  if (document_) return;
  if (!dir_) dir_ = UserDataDirectory();
  document_ = std::make_unique<StoredDocument>(dir_->empty() ? std::filesystem::path() : *dir_ / "achievements.json",
                                               kFormatVersion, "achievements");
  document_->Load([this](const nlohmann::json& doc, int version, std::string* error) {
    return ReadUnlocked(doc, version, &unlocked_, error);
  });
}

const std::set<std::string>& Achievements::unlocked() {
  EnsureLoaded();
  return unlocked_;
}

bool Achievements::IsAchieved(const std::string& name) {
  EnsureLoaded();
  return unlocked_.count(name) != 0;
}

bool Achievements::SetAchievement(const std::string& name) {
  if (name.empty()) return false;
  EnsureLoaded();
  engine_.trace().Emit("achievement", {{"name", name}});
  // A repeated unlock inserts nothing and so causes no write, unless an earlier failed write is
  // still pending.
  if (unlocked_.insert(name).second) dirty_ = true;
  if (dirty_) Write();
  return true;
}

bool Achievements::Write() {
  if (!document_->writable()) return false;
  nlohmann::ordered_json doc;
  doc["version"] = kFormatVersion;
  doc["unlocked"] = nlohmann::ordered_json::array();
  for (const std::string& n : unlocked_) doc["unlocked"].push_back(n);
  // The replace handler turns invalid UTF-8 in a name into U+FFFD; the default handler would
  // throw.
  if (!document_->Save(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) return false;
  dirty_ = false;
  return true;
}

bool Achievements::StoreStats() {
  EnsureLoaded();
  bool stored = true;
  if (document_->writable()) {
    if (dirty_) stored = Write();
  } else {
    // An unwritable document counts as stored only when no file is wanted; a file that must be
    // left alone gives false.
    stored = document_->status() == StoredDocument::Status::kNoFile;
  }
  pendingResults_.push_back(stored);
  return stored;
}

void Achievements::RunCallbacks() {
  std::vector<bool> results;
  // Swapping first means a StoreStats call made by a listener queues its result for the next
  // RunCallbacks instead of changing the vector being walked.
  results.swap(pendingResults_);
  for (bool stored : results) {
    // A listener may add or remove listeners; each id is looked up when its turn comes.
    std::vector<int> ids;
    for (auto& [id, l] : listeners_) ids.push_back(id);
    for (int id : ids) {
      auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; });
      if (it == listeners_.end()) continue;
      // The copy keeps the callable alive if the listener removes itself or an added one makes the
      // vector reallocate.
      StatsStoredListener l = it->second;
      l(stored);
    }
  }
}

int Achievements::AddStatsStoredListener(StatsStoredListener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Achievements::RemoveStatsStoredListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& p) { return p.first == id; }),
                   listeners_.end());
}

}  // namespace engine

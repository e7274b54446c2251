// Stored settings in a file that every change is written through to at once.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/prefs/Prefs.h"
#include "platform/services/StoredDocument.h"

namespace engine {

// The file is {"version":1,"ints":{"key":value,...}}. An older layout is migrated, a
// newer one is refused and never written; a bad file is moved aside and the backup
// (`<file>.bak`) used when good. When the file cannot be used the values live in memory.
class FilePrefsStore : public PrefsStore {
 public:
  static constexpr int kFormatVersion = 1;

  // Loads `file` (see above); reading problems are one line each on stderr.
  explicit FilePrefsStore(std::filesystem::path file);

  // prefs.json in the user data directory; empty when there is none.
  static std::filesystem::path DefaultPath();

  bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  // Stores the value and writes the whole file at once, unless the file holds that value already.
  void SetInt(const std::string& key, int value) override;

  // False when changes stay in memory (file refused, or could not be moved aside).
  bool persistent() const { return document_.writable(); }
  StoredDocument::Status loadStatus() const { return document_.status(); }
  const std::filesystem::path& path() const { return document_.path(); }
  std::filesystem::path backupPath() const { return document_.backupPath(); }

 private:
  std::string Serialize() const;

  StoredDocument document_;
  std::map<std::string, int> values_;
  // Whether the file holds values_ as they are (read from it, or written since).
  bool inFile_ = false;
};

}  // namespace engine

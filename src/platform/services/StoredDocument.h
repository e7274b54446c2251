// A small JSON file of the player's (settings, achievements) that carries a format version,
// is written through atomically, and keeps the previous good file as `<file>.bak`.
#pragma once

#include <filesystem>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace engine {

class StoredDocument {
 public:
  // The player's documents are small; anything far larger is not ours, and parsing it could
  // take seconds and gigabytes. A larger file is refused as bad.
  static constexpr size_t kMaxBytes = 1u << 20;

  // Takes one document of `version` (at most the current one; older ones are for the reader
  // to migrate) into the owner's state. Returns false with a reason when the document does
  // not have the expected shape, and then must leave the owner's state as it was.
  using Reader = std::function<bool(const nlohmann::json& doc, int version, std::string* error)>;

  enum class Status {
    kNoFile,        // no path: nothing is read or written
    kFresh,         // neither the file nor a backup exists
    kLoaded,        // the file was read
    kFromBackup,    // the file was missing or bad, the backup was read
    kDefaults,      // the file was bad and no good backup exists
    kRefusedNewer,  // written by a newer game: left untouched, nothing is ever written
  };

  // `what` names the contents in messages ("settings", "achievements").
  StoredDocument(std::filesystem::path path, int currentVersion, std::string what);

  // Reads the file, or the backup when the file is missing or bad. A bad file is moved aside
  // to `<file>.corrupt-<n>`; each problem is one line on stderr.
  Status Load(const Reader& read);

  // Writes the new contents: the file as it was becomes the backup, then the file is replaced.
  // False when writing is refused or fails (a failure is reported once until a write succeeds).
  bool Save(const std::string& contents);

  bool writable() const { return writable_; }
  Status status() const { return status_; }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path backupPath() const;

 private:
  enum class Outcome { kMissing, kGood, kNewer, kBad };
  Outcome TryFile(const std::filesystem::path& file, const Reader& read, std::string* problem, std::string* contents);

  std::filesystem::path path_;
  int currentVersion_;
  std::string what_;
  Status status_ = Status::kFresh;
  bool writable_ = true;
  bool writeFailureReported_ = false;
  bool backupFailureReported_ = false;
  // What we know to be in the file and in the backup right now.
  std::optional<std::string> onDisk_;
  std::optional<std::string> backupOnDisk_;
};

}  // namespace engine

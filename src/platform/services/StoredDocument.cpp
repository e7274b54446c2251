/*
 * Loads and saves one versioned JSON file together with a .bak copy of its previous contents. Load
 * tries the main file, then the backup, and passes each usable document to the caller's reader,
 * which can still reject it. The outcome sets the status and whether saving is allowed. Load
 * belongs before Save, because it records the text that Save later copies into the backup and may
 * forbid writing. Damaged files are renamed where possible, and files in a newer format are left
 * as they are.
 */
#include "platform/services/StoredDocument.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"

namespace engine {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the useful part.
std::string ParseMessage(const nlohmann::json::exception& e) {
  std::string s = e.what();
  if (auto pos = s.find("] "); pos != std::string::npos) s.erase(0, pos + 2);
  return s;
}

void Report(const std::string& line) { std::fprintf(stderr, "cubepress: %s\n", line.c_str()); }

}  // namespace

StoredDocument::StoredDocument(std::filesystem::path path, int currentVersion, std::string what)
    : path_(std::move(path)), currentVersion_(currentVersion), what_(std::move(what)) {
  if (path_.empty()) {
    status_ = Status::kNoFile;
    writable_ = false;
  }
}

std::filesystem::path StoredDocument::backupPath() const {
  std::filesystem::path p = path_;
  p += ".bak";
  return p;
}

StoredDocument::Outcome StoredDocument::TryFile(const std::filesystem::path& file, const Reader& read,
                                                std::string* problem, std::string* contents) {
  bool missing = false;
  std::string error;
  if (!ReadWholeFile(file, contents, &missing, &error, kMaxBytes)) {
    if (missing) return Outcome::kMissing;
    // ReadWholeFile starts its messages with the path, and Load adds the path itself, so it is
    // stripped here to avoid printing it twice.
    const std::string prefix = file.string() + ": ";
    *problem = error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    return Outcome::kBad;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(*contents);
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number past a double's range (1e400) throws out_of_range.
    *problem = "not valid JSON (" + ParseMessage(e) + ")";
    return Outcome::kBad;
  }
  if (!doc.is_object()) {
    *problem = "expected a JSON object, found " + std::string(doc.type_name());
    return Outcome::kBad;
  }
  // A file without a version is the first, unversioned layout: version 0.
  int version = 0;
  if (auto it = doc.find("version"); it != doc.end()) {
    // The value is compared as long long before it is narrowed to int. A float such as 1.0 is
    // refused, as is anything outside 0 to 1000000.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000000) {
      *problem = "/version: expected a whole number, found " + it->dump();
      return Outcome::kBad;
    }
    version = it->get<int>();
  }
  // Tested before the reader runs, so the reader only sees versions from 0 to currentVersion_.
  if (version > currentVersion_) {
    *problem = "format version " + std::to_string(version) + " is newer than this game reads (" +
               std::to_string(currentVersion_) + ")";
    return Outcome::kNewer;
  }
  if (!read(doc, version, &error)) {
    *problem = error;
    return Outcome::kBad;
  }
  return Outcome::kGood;
}

StoredDocument::Status StoredDocument::Load(const Reader& read) {
  if (status_ == Status::kNoFile) return status_;
  // Saves of an earlier run that was killed mid-write.
  RemoveLeftoverTemporaryFiles(path_);
  RemoveLeftoverTemporaryFiles(backupPath());
  // Forgets the texts of an earlier Load, so that Save cannot copy stale contents into the backup.
  onDisk_.reset();
  backupOnDisk_.reset();

  std::string problem, contents;
  Outcome main = TryFile(path_, read, &problem, &contents);
  if (main == Outcome::kGood) {
    onDisk_ = contents;
    return status_ = Status::kLoaded;
  }
  if (main == Outcome::kNewer) {
    // The backup is not tried here, and blocking writes keeps Save from replacing a file that a
    // newer game can still read.
    writable_ = false;
    Report(path_.string() + ": " + problem + "; left untouched, " + what_ + " of this run stay in memory");
    return status_ = Status::kRefusedNewer;
  }

  std::string line = path_.string() + ": ";
  if (main == Outcome::kBad) {
    line += problem;
    std::string error;
    // Moving the damaged file away keeps its contents for inspection and frees the path for the
    // next Save.
    std::filesystem::path aside = MoveFileAside(path_, "corrupt", &error);
    if (aside.empty()) {
      // Writing now would destroy the only copy of whatever the file held.
      writable_ = false;
      line += "; cannot move it aside (" + error + "), " + what_ + " of this run stay in memory";
    } else {
      line += "; moved to " + aside.filename().string();
    }
  } else {
    line += "missing";
  }

  std::string backupProblem, backupContents;
  const std::filesystem::path backup = backupPath();
  Outcome fromBackup = TryFile(backup, read, &backupProblem, &backupContents);
  switch (fromBackup) {
    case Outcome::kGood:
      // onDisk_ stays unset, so the first Save leaves this good backup alone and writes only the
      // main file.
      backupOnDisk_ = backupContents;
      status_ = Status::kFromBackup;
      line += "; using the backup " + backup.filename().string();
      break;
    case Outcome::kMissing:
      // A first run: nothing to say.
      if (main == Outcome::kMissing) return status_ = Status::kFresh;
      status_ = Status::kDefaults;
      line += "; no backup, starting from defaults";
      break;
    case Outcome::kNewer:
      // Even when the main file is merely missing, a newer backup blocks saving, since later saves
      // would overwrite it.
      writable_ = false;
      status_ = Status::kRefusedNewer;
      line += "; the backup's " + backupProblem + ", left untouched; " + what_ + " of this run stay in memory";
      break;
    case Outcome::kBad: {
      status_ = Status::kDefaults;
      line += std::string(main == Outcome::kBad ? "; the backup is bad too (" : "; the backup is bad (") +
              backupProblem + ")";
      std::string error;
      std::filesystem::path aside = MoveFileAside(backup, "corrupt", &error);
      line += aside.empty() ? ", cannot move it aside (" + error + ")" : ", moved to " + aside.filename().string();
      line += "; starting from defaults";
      break;
    }
  }
  Report(line);
  return status_;
}

bool StoredDocument::Save(const std::string& contents) {
  if (!writable_) return false;
  std::string backupError, error;
  bool backupOk = true;
  // The backup trails the main file by one save: after loading A, saving B leaves A in the backup,
  // and saving C then leaves B there. When the backup already holds this text, as on a retry after
  // a failed main write, it is not written again.
  if (onDisk_ && onDisk_ != backupOnDisk_) {
    backupOk = WriteFileAtomically(backupPath(), *onDisk_, &backupError);
    if (backupOk) backupOnDisk_ = onDisk_;
  }
  // The main file is written even if the backup failed, because the newest data matters more than
  // an up-to-date copy.
  bool ok = WriteFileAtomically(path_, contents, &error);
  // One line for a failed save, however many of its writes failed.
  if (!ok) {
    if (!writeFailureReported_) Report(error + "; " + what_ + " are kept in memory until a write succeeds");
    writeFailureReported_ = true;
    return false;
  }
  writeFailureReported_ = false;
  // Updated only after a successful write, so it keeps matching the main file and supplies the
  // next backup.
  onDisk_ = contents;
  if (!backupOk && !backupFailureReported_) Report(backupError + "; the backup of " + what_ + " is not up to date");
  // Repeated backup failures are reported once; a save without one re-arms the message.
  backupFailureReported_ = !backupOk;
  return true;
}

}  // namespace engine

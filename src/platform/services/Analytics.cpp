/*
 * Turns each custom event into one JSON object, emits it to the engine trace and appends it as a
 * line to analytics.jsonl. The file is opened and closed for every event. A file that would
 * outgrow its limit is first cut down to its newest lines, and the first append after a folder is
 * set also closes off an unfinished last line. File errors go to stderr, not to the caller, and
 * are then muted until an append succeeds or the folder changes.
 */
#include "platform/services/Analytics.h"

#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/Engine.h"
#include "platform/services/DataDirectory.h"

namespace engine {
namespace {

std::string ValuesObject(const Analytics::Values& values) {
  // A repeated key keeps its first position but takes the last value: a=1, b=2, a=3 gives
  // {"a":3,"b":2}.
  std::vector<std::pair<std::string, const TraceValue*>> unique;
  for (auto& [key, value] : values) {
    bool replaced = false;
    for (auto& u : unique)
      if (u.first == key) {
        u.second = &value;
        replaced = true;
      }
    if (!replaced) unique.emplace_back(key, &value);
  }
  std::string out = "{";
  for (auto& [key, value] : unique) {
    if (out.size() > 1) out += ",";
    out += JsonQuote(key) + ":" + value->ToJson();
  }
  return out + "}";
}

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}


}  // namespace

void Analytics::SetDataDirectory(std::filesystem::path dir) {
  dir_ = std::move(dir);
  checkedTail_ = false;
  failureReported_ = false;
}

std::filesystem::path Analytics::filePath() {
  if (!dir_) dir_ = UserDataDirectory();
  return dir_->empty() ? std::filesystem::path() : *dir_ / "analytics.jsonl";
}

void Analytics::CustomEvent(const std::string& name, const Values& values) {
  std::string object = ValuesObject(values);
  engine_.trace().Emit("analytics", {{"name", name}, {"values", TraceValue::Raw{object}}});
  Append("{\"time\":\"" + UtcNow() + "\",\"name\":" + JsonQuote(name) + ",\"values\":" + object + "}\n");
}

void Analytics::Trim(const std::filesystem::path& file) {
  std::string contents, error;
  if (!ReadWholeFile(file, &contents, nullptr, &error)) return;
  // A file of at most half the limit (131072 bytes) stays whole, which also keeps the unsigned
  // subtraction below from wrapping.
  if (contents.size() + kMaxFileBytes / 2 <= kMaxFileBytes) return;
  size_t from = contents.size() - kMaxFileBytes / 2;
  // The cut usually lands inside a line, so everything up to the next newline goes too. With
  // 300000 bytes the search starts at 168928.
  from = contents.find('\n', from);
  contents = from == std::string::npos ? std::string() : contents.substr(from + 1);
  if (!WriteFileAtomically(file, contents, &error) && !failureReported_) {
    failureReported_ = true;
    std::fprintf(stderr, "cubepress: %s\n", error.c_str());
  }
}

void Analytics::Append(const std::string& line) {
  std::filesystem::path file = filePath();
  if (file.empty()) return;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // For a file that does not exist yet, file_size sets ec and trimming is skipped.
  if (!ec && size + line.size() > kMaxFileBytes) Trim(file);
  // Read access is needed for the pread of the last byte below; O_APPEND sends each write to the
  // end of the file.
  int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (!failureReported_)
      std::fprintf(stderr, "cubepress: %s: cannot open for appending: %s\n", file.c_str(), std::strerror(errno));
    failureReported_ = true;
    return;
  }
  std::string data = line;
  // A run that died mid-line must not glue its fragment to this event.
  if (!checkedTail_) {
    checkedTail_ = true;
    struct stat st;
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
      data.insert(data.begin(), '\n');
  }
  bool ok = WriteAll(fd, data);
  // Saved before close, which may overwrite errno.
  int err = errno;
  ::close(fd);
  if (!ok && !failureReported_) {
    failureReported_ = true;
    std::fprintf(stderr, "cubepress: %s: cannot append an event: %s\n", file.c_str(), std::strerror(err));
  } else if (ok) {
    failureReported_ = false;
  }
}

}  // namespace engine

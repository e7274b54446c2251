#include "platform/backends/web/WebStorage.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Each returns a string the caller frees, or null when the storage cannot be read (a browser
// that keeps no storage for the page throws on any access).
EM_JS(char*, CubepressStorageNames, (const char* prefix), {
  try {
    const p = UTF8ToString(prefix);
    const names = [];
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key !== null && key.startsWith(p)) names.push(key.substring(p.length));
    }
    const text = JSON.stringify(names);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, CubepressStorageGet, (const char* key), {
  try {
    const value = localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, CubepressStorageSet, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, CubepressStorageRemove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

std::optional<std::string> Take(char* text) {
  if (!text) return std::nullopt;
  std::string s(text);
  std::free(text);
  return s;
}

// A stored name is a plain file name of the folder: nothing that climbs out or into a subfolder.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool ReadAll(const std::filesystem::path& file, std::string* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

WebStorage::WebStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}

int WebStorage::Restore() {
  const std::optional<std::string> list = Take(CubepressStorageNames(kKeyPrefix));
  if (!list) {
    std::fprintf(stderr, "cubepress: the browser keeps no storage for this page; progress lasts until it closes\n");
    failureReported_ = true;
    return 0;
  }
  const nlohmann::json names = nlohmann::json::parse(*list, nullptr, false);
  if (!names.is_array()) return 0;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  int restored = 0;
  for (const nlohmann::json& entry : names) {
    if (!entry.is_string()) continue;
    const std::string name = entry.get<std::string>();
    if (!PlainFileName(name)) continue;
    const std::optional<std::string> contents = Take(CubepressStorageGet((kKeyPrefix + name).c_str()));
    if (!contents) continue;
    const std::filesystem::path file = folder_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << *contents;
    out.close();
    if (!out) {
      std::fprintf(stderr, "cubepress: %s: cannot put the stored file back\n", file.c_str());
      continue;
    }
    ++restored;
  }
  // What was just written is what the storage holds: the first sync has nothing to store.
  SyncChanged();
  return restored;
}

int WebStorage::SyncChanged() {
  std::set<std::string> present;
  int stored = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder_, ec);
  // A folder that cannot be listed says nothing about what was removed from it.
  if (ec) return 0;
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    struct stat st;
    if (!PlainFileName(name) || ::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    present.insert(name);
    auto found = seen_.find(name);
    const auto modified = static_cast<std::int64_t>(st.st_mtime);
    const auto inode = static_cast<std::uint64_t>(st.st_ino);
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // A whole-file save renames a new file over the old one, so its inode changes even when its
    // size and second do not; an append grows the file.
    if (found != seen_.end() && found->second.inode == inode && found->second.size == size &&
        found->second.modified == modified)
      continue;
    std::string contents;
    if (!ReadAll(it->path(), &contents)) continue;
    Seen now{size, modified, inode, contents};
    if (found != seen_.end() && found->second.contents == contents) {
      found->second = std::move(now);
      continue;
    }
    if (!CubepressStorageSet((kKeyPrefix + name).c_str(), contents.c_str())) {
      if (!failureReported_)
        std::fprintf(stderr, "cubepress: the browser's storage refuses %s; progress lasts until the page closes\n",
                     name.c_str());
      failureReported_ = true;
      continue;
    }
    seen_[name] = std::move(now);
    ++stored;
  }
  if (ec) return stored;
  for (auto gone = seen_.begin(); gone != seen_.end();) {
    if (present.count(gone->first)) {
      ++gone;
      continue;
    }
    CubepressStorageRemove((kKeyPrefix + gone->first).c_str());
    gone = seen_.erase(gone);
  }
  return stored;
}

}  // namespace engine

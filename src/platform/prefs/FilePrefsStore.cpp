#include "platform/prefs/FilePrefsStore.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/services/DataDirectory.h"

namespace engine {
namespace {

// A key as a JSON pointer token ("~" and "/" escaped).
std::string PointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Version 0 is the first layout, a flat object of integers; version 1 moved them under
// "ints" so that the file can carry other things next to them.
bool ReadInts(const nlohmann::json& doc, int version, std::map<std::string, int>* out, std::string* error) {
  const nlohmann::json* ints = &doc;
  std::string base;
  if (version >= 1) {
    auto it = doc.find("ints");
    if (it == doc.end() || !it->is_object()) {
      *error =
          "/ints: expected an object of integers, found " + std::string(it == doc.end() ? "nothing" : it->type_name());
      return false;
    }
    ints = &*it;
    base = "/ints";
  }
  std::map<std::string, int> values;
  for (auto& [key, value] : ints->items()) {
    bool ok = value.is_number_integer();
    if (ok && value.is_number_unsigned())
      ok = value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
    if (ok && !value.is_number_unsigned()) {
      long long v = value.get<long long>();
      ok = v >= INT_MIN && v <= INT_MAX;
    }
    if (!ok) {
      *error = base + "/" + PointerToken(key) + ": expected an integer, found " + value.dump();
      return false;
    }
    values[key] = value.get<int>();
  }
  *out = std::move(values);
  return true;
}

}  // namespace

FilePrefsStore::FilePrefsStore(std::filesystem::path file) : document_(std::move(file), kFormatVersion, "settings") {
  document_.Load([this](const nlohmann::json& doc, int version, std::string* error) {
    return ReadInts(doc, version, &values_, error);
  });
  inFile_ = document_.status() == StoredDocument::Status::kLoaded;
}

std::filesystem::path FilePrefsStore::DefaultPath() {
  std::filesystem::path dir = UserDataDirectory();
  return dir.empty() ? dir : dir / "prefs.json";
}

int FilePrefsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void FilePrefsStore::SetInt(const std::string& key, int value) {
  // A value the file holds already is not written again: the game sets some on every level start,
  // and each write waits for the disk.
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value && inFile_) return;
  values_[key] = value;
  inFile_ = document_.Save(Serialize());
}

std::string FilePrefsStore::Serialize() const {
  nlohmann::ordered_json doc;
  doc["version"] = kFormatVersion;
  doc["ints"] = nlohmann::ordered_json::object();
  for (auto& [key, value] : values_) doc["ints"][key] = value;
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace engine

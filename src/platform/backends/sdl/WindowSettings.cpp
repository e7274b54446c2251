/*
 * Turns the window's size and fullscreen flag into JSON and back, leaving the file work to
 * StoredDocument. Load and Save both take an empty path, which DefaultPath can return, to mean
 * that there is no file.
 */
#include "platform/backends/sdl/WindowSettings.h"

#include <nlohmann/json.hpp>

#include "platform/services/DataDirectory.h"
#include "platform/services/StoredDocument.h"

namespace engine {
namespace {

constexpr const char* kFileName = "window.json";

bool InRange(int v) { return v >= WindowSettings::kMinSize && v <= WindowSettings::kMaxSize; }

}  // namespace

std::filesystem::path WindowSettings::DefaultPath() {
  std::filesystem::path dir = UserDataDirectory();
  // An empty folder stays empty: joining it would give a bare window.json, relative to the working
  // directory.
  return dir.empty() ? dir : dir / kFileName;
}

WindowSettings WindowSettings::Load(const std::filesystem::path& file) {
  WindowSettings settings;
  if (file.empty()) return settings;
  StoredDocument document(file, kFormatVersion, "window settings");
  document.Load([&](const nlohmann::json& doc, int, std::string* error) {
    const auto w = doc.find("width"), h = doc.find("height"), f = doc.find("fullscreen");
    if (w == doc.end() || h == doc.end() || f == doc.end() || !w->is_number_integer() || !h->is_number_integer() ||
        !f->is_boolean()) {
      if (error) *error = "expected integer \"width\" and \"height\" and a boolean \"fullscreen\"";
      return false;
    }
    const int width = w->get<int>(), height = h->get<int>();
    if (!InRange(width) || !InRange(height)) {
      if (error)
        *error = "window size " + std::to_string(width) + "x" + std::to_string(height) + " is outside " +
                 std::to_string(kMinSize) + ".." + std::to_string(kMaxSize);
      return false;
    }
    // Assigned only after the checks have passed, so a rejected file leaves the defaults whole:
    // 1600x200 is refused for its height, and the result is 1280x720, not 1600x720.
    settings.width = width;
    settings.height = height;
    settings.fullscreen = f->get<bool>();
    return true;
  });
  return settings;
}

bool WindowSettings::Save(const std::filesystem::path& file) const {
  if (file.empty()) return false;
  StoredDocument document(file, kFormatVersion, "window settings");
  // Loading first lets the document keep the previous good file as its backup.
  document.Load([](const nlohmann::json&, int, std::string*) { return true; });
  if (!document.writable()) return false;
  // ordered_json writes the keys in the order they are added, version first; the plain json type
  // would sort them.
  nlohmann::ordered_json doc;
  doc["version"] = kFormatVersion;
  doc["width"] = width;
  doc["height"] = height;
  doc["fullscreen"] = fullscreen;
  return document.Save(doc.dump(2) + "\n");
}

}  // namespace engine

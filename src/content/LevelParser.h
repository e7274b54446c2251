// Level files and object templates, from JSON to a checked description.
// Every error is found here, before any engine object exists.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/ComponentRegistry.h"
#include "content/JsonReader.h"
#include "content/SceneDescription.h"

namespace content {

// An object template: its top object and how many id scopes its description uses.
struct TemplateDesc {
  std::string path;  // "Prefabs/Button"
  std::string file;
  ObjectDesc root;
  int scopeCount = 1;
};

// What a file may name: templates, resources, tags and layers.
class NameSource {
 public:
  virtual ~NameSource() = default;
  // The template, or nullptr when there is none by that path. May throw ContentError
  // (at file and pointer) when the template itself cannot be made.
  virtual const TemplateDesc* Template(const std::string& path, const std::string& file, const std::string& pointer) = 0;
  virtual std::vector<std::string> TemplatePaths() const = 0;
  virtual bool Has(ResourceKind kind, const std::string& name) const = 0;
  virtual std::vector<std::string> Names(ResourceKind kind) const = 0;
  virtual const std::vector<std::string>& Tags() const = 0;
  virtual const std::vector<std::string>& Layers() const = 0;
};

enum class SceneKind {
  Bootstrap,  // scene 0: only its own objects
  Level,      // a level: the level base first, then its own objects
  LevelBase,  // the objects every level starts with
};

// Parses a scene file's document. base: the level base (Level kind only; may be null).
// Throws ContentError.
SceneDesc ParseScene(const Json& doc, const std::string& file, SceneKind kind, const ComponentRegistry& registry,
                     NameSource& names, const SceneDesc* base);

// Parses an object template's document (one object). Throws ContentError.
TemplateDesc ParseTemplate(const Json& doc, const std::string& file, const std::string& path,
                           const ComponentRegistry& registry, NameSource& names);

// "#RRGGBB" or "#RRGGBBAA" (six digits mean opaque); nullopt for anything else.
std::optional<engine::Color> ParseHexColor(const std::string& text);

// The name of a resource kind for messages ("mesh", "sprite", ...).
const char* ResourceKindName(ResourceKind kind);

}  // namespace content

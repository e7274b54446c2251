// The game's data resources: object templates (Prefabs/*.json) and the level base, read
// once from the asset folder, and the names files may use for what the game makes in code:
// meshes, sprites and materials (content/art), tags and layers (LayersAndTags, camera tags).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/ComponentRegistry.h"
#include "content/LevelParser.h"
#include "content/SceneDescription.h"
#include "content/art/ArtMaterials.h"
#include "platform/math/Math.h"

namespace content {

// A content file as text, by its path under the asset root ("Prefabs/Button.json").
struct AssetFile {
  std::string path;
  std::string label;  // how messages name it
  std::string text;
};

class AssetLibrary {
 public:
  const TemplateDesc* FindTemplate(const std::string& path) const;
  std::vector<std::string> TemplatePaths() const;
  // The material's kind and colours (the game's own table, content/art/ArtMaterials.h).
  const MaterialDef* FindMaterial(const std::string& name) const;
  bool Has(ResourceKind kind, const std::string& name) const;
  std::vector<std::string> Names(ResourceKind kind) const;
  const std::vector<std::string>& tags() const { return tags_; }
  const std::vector<std::string>& layers() const { return layers_; }
  // The objects every level scene starts with.
  const SceneDesc& levelBase() const { return levelBase_; }

 private:
  friend class LibraryBuilder;
  std::map<std::string, std::shared_ptr<const TemplateDesc>> templates_;
  std::set<std::string> meshes_, sprites_, materials_;
  std::vector<std::string> tags_, layers_;
  SceneDesc levelBase_;
};

// Where the files live under the asset root.
inline constexpr const char* kPrefabFolder = "Prefabs";
inline constexpr const char* kLevelBaseFile = "Prefabs/LevelBase.json";

// Builds the library from files already read. Throws ContentError.
std::shared_ptr<const AssetLibrary> BuildAssetLibrary(const std::vector<AssetFile>& files, const ComponentRegistry& registry);

// Reads every content file under root (regular files inside root only). Throws ContentError.
std::vector<AssetFile> ReadAssetFiles(const std::string& root);

// A NameSource over a finished library.
class LibraryNames : public NameSource {
 public:
  explicit LibraryNames(const AssetLibrary& library) : library_(library) {}
  const TemplateDesc* Template(const std::string& path, const std::string&, const std::string&) override {
    return library_.FindTemplate(path);
  }
  std::vector<std::string> TemplatePaths() const override { return library_.TemplatePaths(); }
  bool Has(ResourceKind kind, const std::string& name) const override { return library_.Has(kind, name); }
  std::vector<std::string> Names(ResourceKind kind) const override { return library_.Names(kind); }
  const std::vector<std::string>& Tags() const override { return library_.tags(); }
  const std::vector<std::string>& Layers() const override { return library_.layers(); }

 private:
  const AssetLibrary& library_;
};

}  // namespace content

// The game's data resources, read once from the asset folder: object templates
// (Prefabs/*.json), the level base, materials with named colour properties, and the
// names of the meshes and sprites that files may use. Tags and layers are the game's own
// (LayersAndTags and the camera tags).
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
#include "platform/math/Math.h"

namespace content {

struct MaterialDesc {
  std::string name;
  std::vector<std::pair<std::string, engine::Color>> colors;  // "_Color", "_FrontColor", ...
  const engine::Color* Find(const std::string& property) const;
};

// PLACEHOLDER: until the renderer draws them, a mesh or sprite name resolves to this
// descriptor, which carries only the name; headless runs draw nothing.
struct ArtDescriptor {
  std::string name;
};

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
  const MaterialDesc* FindMaterial(const std::string& name) const;
  const ArtDescriptor* FindMesh(const std::string& name) const;
  const ArtDescriptor* FindSprite(const std::string& name) const;
  bool Has(ResourceKind kind, const std::string& name) const;
  std::vector<std::string> Names(ResourceKind kind) const;
  const std::vector<std::string>& tags() const { return tags_; }
  const std::vector<std::string>& layers() const { return layers_; }
  // The objects every level scene starts with.
  const SceneDesc& levelBase() const { return levelBase_; }

 private:
  friend class LibraryBuilder;
  std::map<std::string, std::shared_ptr<const TemplateDesc>> templates_;
  std::map<std::string, MaterialDesc> materials_;
  std::map<std::string, ArtDescriptor> meshes_, sprites_;
  std::vector<std::string> tags_, layers_;
  SceneDesc levelBase_;
};

// Where the files live under the asset root.
inline constexpr const char* kPrefabFolder = "Prefabs";
inline constexpr const char* kLevelBaseFile = "Prefabs/LevelBase.json";
inline constexpr const char* kMaterialsFile = "materials.json";
inline constexpr const char* kMeshesFile = "meshes.json";
inline constexpr const char* kSpritesFile = "sprites.json";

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

#include "content/AssetLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "content/ContentError.h"
#include "content/JsonReader.h"
#include "content/ResourcePath.h"
#include "core/LayersAndTags.h"

namespace content {

namespace fs = std::filesystem;

namespace {

const char* const kJson = ".json";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsPropertyName(const std::string& s) {
  if (s.empty() || s.size() > 100) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

const Json& Member(const Json& doc, const AssetFile& f, const char* key, const char* expected, bool array) {
  if (!doc.is_object()) throw ContentError(f.label, "", Expected("a JSON object at the top", Describe(doc)));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != key && it.key() != "comment")
      throw ContentError(f.label, PointerChild("", it.key()),
                         "unknown key " + Quote(it.key()) + DidYouMean(it.key(), {key, "comment"}));
  if (!doc.contains(key)) throw ContentError(f.label, "", std::string("missing key ") + Quote(key));
  const Json& m = doc[key];
  if (array ? !m.is_array() : !m.is_object())
    throw ContentError(f.label, PointerChild("", key), Expected(expected, Describe(m)));
  return m;
}

std::vector<std::string> NameList(const Json& doc, const AssetFile& f, const char* key) {
  const Json& list = Member(doc, f, key, "an array of names", true);
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string ptr = PointerChild(PointerChild("", key), i);
    if (!list[i].is_string()) throw ContentError(f.label, ptr, Expected("a name", Describe(list[i])));
    std::string name = list[i].get<std::string>();
    std::string problem = ResourcePathProblem(name);
    if (!problem.empty()) throw ContentError(f.label, ptr, Expected(problem, Describe(list[i])));
    if (std::find(out.begin(), out.end(), name) != out.end())
      throw ContentError(f.label, ptr, "duplicate name " + Quote(name));
    out.push_back(name);
  }
  return out;
}

std::vector<std::string> KnownTags() {
  using Tag = LayersAndTags::Tag;
  return {"Untagged",
          Tag::BOX,
          Tag::GUZIK,
          Tag::TOUCH_DETECTOR,
          Tag::BOX_BLOCK,
          Tag::GO_UP,
          Tag::GUZIK_ARROW,
          Tag::EDGE_DETECTOR_NODE,
          Tag::EDGE_DETECTOR_RAYCAST_POINT,
          Tag::CONNECTION_LINE_NODE,
          Tag::CONNECTION_LINE,
          Tag::CONNECTION_LINE_VISIBILITY_CHECK,
          // The cameras of worlds 1 to 3.
          "Cam_1",
          "Cam_2",
          "Cam_3"};
}

}  // namespace

const engine::Color* MaterialDesc::Find(const std::string& property) const {
  for (auto& [name, color] : colors)
    if (name == property) return &color;
  return nullptr;
}

const TemplateDesc* AssetLibrary::FindTemplate(const std::string& path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetLibrary::TemplatePaths() const {
  std::vector<std::string> out;
  for (auto& [path, t] : templates_) out.push_back(path);
  return out;
}

const MaterialDesc* AssetLibrary::FindMaterial(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}

const ArtDescriptor* AssetLibrary::FindMesh(const std::string& name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? nullptr : &it->second;
}

const ArtDescriptor* AssetLibrary::FindSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

bool AssetLibrary::Has(ResourceKind kind, const std::string& name) const {
  switch (kind) {
    case ResourceKind::Mesh:
      return meshes_.count(name) != 0;
    case ResourceKind::Sprite:
      return sprites_.count(name) != 0;
    case ResourceKind::Material:
      return materials_.count(name) != 0;
    case ResourceKind::Template:
      return templates_.count(name) != 0;
  }
  return false;
}

std::vector<std::string> AssetLibrary::Names(ResourceKind kind) const {
  std::vector<std::string> out;
  auto keys = [&](const auto& map) {
    for (auto& [name, v] : map) out.push_back(name);
  };
  switch (kind) {
    case ResourceKind::Mesh:
      keys(meshes_);
      break;
    case ResourceKind::Sprite:
      keys(sprites_);
      break;
    case ResourceKind::Material:
      keys(materials_);
      break;
    case ResourceKind::Template:
      keys(templates_);
      break;
  }
  return out;
}

// Builds a library; templates are parsed on first use, so one may use another in any file order.
class LibraryBuilder : public NameSource {
 public:
  LibraryBuilder(const std::vector<AssetFile>& files, const ComponentRegistry& registry)
      : files_(files), registry_(registry), library_(std::make_shared<AssetLibrary>()) {}

  std::shared_ptr<const AssetLibrary> Build() {
    AssetLibrary& lib = *library_;
    lib.tags_ = KnownTags();
    lib.layers_ = {"Default", LayersAndTags::Layer::EDGE_DETECTOR_NODE, LayersAndTags::Layer::CONNECTION_LINE_NODE};
    const AssetFile* levelBase = nullptr;
    for (const AssetFile& f : files_) {
      if (f.path == kMaterialsFile) {
        Materials(f);
      } else if (f.path == kMeshesFile) {
        for (auto& n : NameList(ParseJson(f.text, f.label), f, "meshes")) lib.meshes_[n] = ArtDescriptor{n};
      } else if (f.path == kSpritesFile) {
        for (auto& n : NameList(ParseJson(f.text, f.label), f, "sprites")) lib.sprites_[n] = ArtDescriptor{n};
      } else if (f.path == kLevelBaseFile) {
        levelBase = &f;
      } else if (f.path.rfind(std::string(kPrefabFolder) + "/", 0) == 0 && EndsWith(f.path, kJson)) {
        pending_[f.path.substr(0, f.path.size() - 5)] = &f;
      }
    }
    std::vector<std::string> paths;
    for (auto& [path, file] : pending_) paths.push_back(path);
    for (const std::string& path : paths) Template(path, "", "");
    if (levelBase)
      lib.levelBase_ = ParseScene(ParseJson(levelBase->text, levelBase->label), levelBase->label, SceneKind::LevelBase,
                                  registry_, *this, nullptr);
    return library_;
  }

  const TemplateDesc* Template(const std::string& path, const std::string& file, const std::string& pointer) override {
    if (const TemplateDesc* done = library_->FindTemplate(path)) return done;
    auto it = pending_.find(path);
    if (it == pending_.end()) return nullptr;
    if (std::find(inProgress_.begin(), inProgress_.end(), path) != inProgress_.end()) {
      std::string chain;
      for (const std::string& p : inProgress_) chain += p + " -> ";
      throw ContentError(file, pointer, "template " + Quote(path) + " contains itself (" + chain + path + ")");
    }
    inProgress_.push_back(path);
    const AssetFile& f = *it->second;
    auto t = std::make_shared<TemplateDesc>(ParseTemplate(ParseJson(f.text, f.label), f.label, path, registry_, *this));
    inProgress_.pop_back();
    library_->templates_[path] = t;
    return t.get();
  }
  std::vector<std::string> TemplatePaths() const override {
    std::vector<std::string> out;
    for (auto& [path, file] : pending_) out.push_back(path);
    return out;
  }
  bool Has(ResourceKind kind, const std::string& name) const override {
    if (kind == ResourceKind::Template) return pending_.count(name) != 0;
    return library_->Has(kind, name);
  }
  std::vector<std::string> Names(ResourceKind kind) const override {
    return kind == ResourceKind::Template ? TemplatePaths() : library_->Names(kind);
  }
  const std::vector<std::string>& Tags() const override { return library_->tags_; }
  const std::vector<std::string>& Layers() const override { return library_->layers_; }

 private:
  void Materials(const AssetFile& f) {
    Json doc = ParseJson(f.text, f.label);
    const Json& all = Member(doc, f, "materials", "an object of materials by name", false);
    for (auto it = all.begin(); it != all.end(); ++it) {
      std::string ptr = PointerChild("/materials", it.key());
      std::string problem = ResourcePathProblem(it.key());
      if (!problem.empty()) throw ContentError(f.label, ptr, Expected(problem, Quote(it.key())));
      if (!it.value().is_object())
        throw ContentError(f.label, ptr, Expected("an object of colour properties", Describe(it.value())));
      MaterialDesc m;
      m.name = it.key();
      for (auto p = it.value().begin(); p != it.value().end(); ++p) {
        std::string pptr = PointerChild(ptr, p.key());
        if (!IsPropertyName(p.key()))
          throw ContentError(f.label, pptr, Expected("a property name of letters, digits and '_'", Quote(p.key())));
        std::optional<engine::Color> c;
        if (p.value().is_string()) c = ParseHexColor(p.value().get<std::string>());
        if (!c) throw ContentError(f.label, pptr, Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", Describe(p.value())));
        m.colors.emplace_back(p.key(), *c);
      }
      library_->materials_[m.name] = std::move(m);
    }
  }

  const std::vector<AssetFile>& files_;
  const ComponentRegistry& registry_;
  std::shared_ptr<AssetLibrary> library_;
  std::map<std::string, const AssetFile*> pending_;
  std::vector<std::string> inProgress_;
};

std::shared_ptr<const AssetLibrary> BuildAssetLibrary(const std::vector<AssetFile>& files,
                                                      const ComponentRegistry& registry) {
  return LibraryBuilder(files, registry).Build();
}

std::vector<AssetFile> ReadAssetFiles(const std::string& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) throw ContentError(root, "", "the asset folder does not exist");
  std::vector<AssetFile> out;
  auto read = [&](const fs::path& file, const std::string& relative) {
    if (!IsInside(root, file)) throw ContentError(file.string(), "", "lies outside the asset folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file.string(), "", "cannot be read");
    auto size = fs::file_size(file, ec);
    if (ec || size > kMaxContentFileBytes)
      throw ContentError(file.string(), "", Expected("a file of at most 8 MiB", "a larger one"));
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (!in) throw ContentError(file.string(), "", "cannot be read");
    out.push_back(AssetFile{relative, file.string(), std::move(text)});
  };
  for (const char* name : {kMaterialsFile, kMeshesFile, kSpritesFile}) {
    fs::path file = fs::path(root) / name;
    if (fs::is_regular_file(file, ec)) read(file, name);
  }
  fs::path prefabs = fs::path(root) / kPrefabFolder;
  if (fs::is_directory(prefabs, ec)) {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(prefabs, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == kJson) found.push_back(it->path());
    if (ec) throw ContentError(prefabs.string(), "", "cannot be listed: " + ec.message());
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
      std::string relative = fs::relative(file, root, ec).generic_string();
      std::string problem = ResourcePathProblem(relative);
      if (ec) throw ContentError(file.string(), "", "cannot be placed under the asset folder");
      if (!problem.empty()) throw ContentError(file.string(), "", Expected("a file path that is " + problem, Quote(relative)));
      read(file, relative);
    }
  }
  return out;
}

}  // namespace content

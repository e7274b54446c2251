/*
 * Turns the asset folder into a finished, read-only library in two stages. ReadAssetFiles gathers
 * the JSON files as text and throws ContentError on a bad one; BuildAssetLibrary then runs a
 * LibraryBuilder over that text. The builder fills the sets of known names first, because it hands
 * itself to the parsers as their NameSource while it works. Templates are parsed recursively
 * through that same interface, and the level base comes last. Callers get the result as a shared
 * pointer to const, and its lookups answer an unknown name with null or false.
 */
#include "content/AssetLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "content/ContentError.h"
#include "content/JsonReader.h"
#include "content/ResourcePath.h"
#include "content/art/ArtLibrary.h"
#include "core/LayersAndTags.h"

namespace content {

namespace fs = std::filesystem;

namespace {

const char* const kJson = ".json";

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Numbered sprites beyond the common set that level files may name: the digits of math buttons
// and the numbered order marks. The art draws any integer; these ranges are what levels may use.
constexpr int kMathNumberLimit = 999;
constexpr int kOrderNumberLimit = 99;

// Both signs and zero are included: 1999 math names, from math_number_-999 to math_number_999, and
// 199 for each of the four order marks.
void AddNumberedSprites(std::set<std::string>& names) {
  for (int n = -kMathNumberLimit; n <= kMathNumberLimit; ++n) names.insert("math_number_" + std::to_string(n));
  for (const char* mark : {"order_bar_", "order_circle_", "order_push_", "order_push_back_"})
    for (int n = -kOrderNumberLimit; n <= kOrderNumberLimit; ++n) names.insert(mark + std::to_string(n));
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

// The library keeps ownership, so the pointer is good only while the library lives.
const TemplateDesc* AssetLibrary::FindTemplate(const std::string& path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetLibrary::TemplatePaths() const {
  std::vector<std::string> out;
  for (auto& [path, t] : templates_) out.push_back(path);
  return out;
}

const MaterialDef* AssetLibrary::FindMaterial(const std::string& name) const {
  return materials_.count(name) ? FindArtMaterial(name) : nullptr;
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
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new kind is not handled.
  return false;
}

std::vector<std::string> AssetLibrary::Names(ResourceKind kind) const {
  switch (kind) {
    case ResourceKind::Mesh:
      return {meshes_.begin(), meshes_.end()};
    case ResourceKind::Sprite:
      return {sprites_.begin(), sprites_.end()};
    case ResourceKind::Material:
      return {materials_.begin(), materials_.end()};
    case ResourceKind::Template:
      return TemplatePaths();
  }
  return {};
}

// Builds a library; templates are parsed on first use, so one may use another in any file order.
class LibraryBuilder : public NameSource {
 public:
  LibraryBuilder(const std::vector<AssetFile>& files, const ComponentRegistry& registry)
      : files_(files), registry_(registry), library_(std::make_shared<AssetLibrary>()) {}

  std::shared_ptr<const AssetLibrary> Build() {
    AssetLibrary& lib = *library_;
    // Tags, layers and art names must be in place before the first parse below, since the parsers
    // look them up through this builder.
    lib.tags_ = KnownTags();
    lib.layers_ = {"Default", LayersAndTags::Layer::EDGE_DETECTOR_NODE, LayersAndTags::Layer::CONNECTION_LINE_NODE};
    for (const std::string& n : ArtLibrary::MeshNames()) lib.meshes_.insert(n);
    for (const std::string& n : ArtLibrary::CommonSpriteNames()) lib.sprites_.insert(n);
    AddNumberedSprites(lib.sprites_);
    for (const MaterialDef& m : ArtMaterials()) lib.materials_.insert(m.name);
    const AssetFile* levelBase = nullptr;
    for (const AssetFile& f : files_) {
      // Tested before the folder prefix, which this path also matches; otherwise the level base
      // would be taken for a template.
      if (f.path == kLevelBaseFile) {
        levelBase = &f;
      } else if (f.path.rfind(std::string(kPrefabFolder) + "/", 0) == 0 && EndsWith(f.path, kJson)) {
        // Drops the five characters of ".json": Prefabs/UI/Button.json becomes the key
        // Prefabs/UI/Button.
        pending_[f.path.substr(0, f.path.size() - 5)] = &f;
      }
    }
    std::vector<std::string> paths;
    for (auto& [path, file] : pending_) paths.push_back(path);
    // No file refers to these, hence the empty place. It is never reported, because inProgress_ is
    // empty here and the cycle error cannot arise.
    for (const std::string& path : paths) Template(path, "", "");
    // Without a level base file, levelBase_ stays as default-constructed and no error is raised.
    if (levelBase)
      lib.levelBase_ = ParseScene(ParseJson(levelBase->text, levelBase->label), levelBase->label, SceneKind::LevelBase,
                                  registry_, *this, nullptr);
    return library_;
  }

  // Parses depth first. If A uses B, B is parsed and stored while A is still in progress. If B in
  // turn uses A, the stack holds A and B, and the error shows the chain A -> B -> A. An unknown
  // path gives null and leaves the message to the caller.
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
    // Stored only once fully parsed, so the lookup at the top never returns a half-built template.
    library_->templates_[path] = t;
    return t.get();
  }
  std::vector<std::string> TemplatePaths() const override {
    std::vector<std::string> out;
    for (auto& [path, file] : pending_) out.push_back(path);
    return out;
  }
  bool Has(ResourceKind kind, const std::string& name) const override {
    // Asks the files found, not the library, so a template counts as existing before its turn to
    // be parsed.
    if (kind == ResourceKind::Template) return pending_.count(name) != 0;
    return library_->Has(kind, name);
  }
  std::vector<std::string> Names(ResourceKind kind) const override {
    return kind == ResourceKind::Template ? TemplatePaths() : library_->Names(kind);
  }
  const std::vector<std::string>& Tags() const override { return library_->tags_; }
  const std::vector<std::string>& Layers() const override { return library_->layers_; }

 private:
  // Held by reference, and pending_ points into its elements, so the vector must outlive the
  // builder and stay unchanged.
  const std::vector<AssetFile>& files_;
  const ComponentRegistry& registry_;
  std::shared_ptr<AssetLibrary> library_;
  std::map<std::string, const AssetFile*> pending_;
  // The templates now being parsed, outermost first.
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
    // The size is checked before the buffer is allocated. The read must then deliver exactly that
    // many bytes, so a file that shrinks in between is an error.
    auto size = fs::file_size(file, ec);
    if (ec || size > kMaxContentFileBytes)
      throw ContentError(file.string(), "", Expected("a file of at most 8 MiB", "a larger one"));
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (!in) throw ContentError(file.string(), "", "cannot be read");
    out.push_back(AssetFile{relative, file.string(), std::move(text)});
  };
  fs::path prefabs = fs::path(root) / kPrefabFolder;
  // A missing prefab folder yields an empty list, whereas a missing root throws.
  if (fs::is_directory(prefabs, ec)) {
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(prefabs, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == kJson) found.push_back(it->path());
    // A listing error ends the loop just as the last entry does; only ec tells them apart.
    if (ec) throw ContentError(prefabs.string(), "", "cannot be listed: " + ec.message());
    // Directory order is unspecified; sorting keeps the result, and which bad file is reported
    // first, independent of it.
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
      // The generic form uses forward slashes on every platform, as the prefix and level base
      // comparisons in Build need.
      std::string relative = fs::relative(file, root, ec).generic_string();
      std::string problem = ResourcePathProblem(relative);
      // Checked before the path problem: on failure the relative path is empty, and a complaint
      // about it would hide the cause.
      if (ec) throw ContentError(file.string(), "", "cannot be placed under the asset folder");
      if (!problem.empty()) throw ContentError(file.string(), "", Expected("a file path that is " + problem, Quote(relative)));
      read(file, relative);
    }
  }
  return out;
}

}  // namespace content

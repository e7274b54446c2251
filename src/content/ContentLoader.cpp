/*
 * Turns asset folders, build lists and scene files into a shared asset library and scene entries
 * the engine can build later. The helpers in the unnamed namespace report bad content by throwing
 * ContentError, and the public functions catch it and hand its text to SetError. LoadAssets stores
 * the library in an engine service, and LibraryFor fetches it from there or loads the default
 * assets on first need. The level loaders then read the build list, parse each scene they need
 * against that library and wrap the result in an entry whose build function runs BuildScene.
 */
#include "content/ContentLoader.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "content/ContentError.h"
#include "content/JsonReader.h"
#include "content/ResourcePath.h"
#include "content/SceneBuilder.h"
#include "content/TumblingFrameCheck.h"
#include "platform/render/MaterialLibrary.h"

namespace content {

namespace fs = std::filesystem;

namespace {

// The library the engine's loaders use, kept as an engine service.
class LoadedAssets {
 public:
  // The engine reference is not used; library stays null until LoadAssets succeeds.
  explicit LoadedAssets(engine::Engine&) {}
  std::shared_ptr<const AssetLibrary> library;
};

struct BuildList {
  fs::path folder;
  std::vector<std::string> files;  // as listed, relative to folder
};

// Throws on the first problem. A returned list has at least one file, so callers may use
// files.front() unchecked.
BuildList ReadBuildList(const std::string& buildFile) {
  Json doc = ReadJsonFile(buildFile);
  if (!doc.is_object()) throw ContentError(buildFile, "", Expected("a JSON object at the top", Describe(doc)));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scenes" && it.key() != "comment")
      throw ContentError(buildFile, PointerChild("", it.key()),
                         "unknown key " + Quote(it.key()) + " in a build list" + DidYouMean(it.key(), {"scenes", "comment"}));
  // This has to come before doc["scenes"], because operator[] on a mutable JSON object inserts a
  // null for a missing key.
  if (!doc.contains("scenes")) throw ContentError(buildFile, "", "missing key \"scenes\" (an array of scene files)");
  const Json& scenes = doc["scenes"];
  if (!scenes.is_array() || scenes.empty())
    throw ContentError(buildFile, "/scenes", Expected("an array of at least one scene file", Describe(scenes)));
  BuildList list;
  list.folder = fs::path(buildFile).parent_path();
  for (size_t i = 0; i < scenes.size(); ++i) {
    std::string ptr = PointerChild("/scenes", i);
    if (!scenes[i].is_string()) throw ContentError(buildFile, ptr, Expected("a scene file name", Describe(scenes[i])));
    std::string name = scenes[i].get<std::string>();
    std::string problem = ResourcePathProblem(name);
    if (!problem.empty()) throw ContentError(buildFile, ptr, Expected(problem, Describe(scenes[i])));
    // A bare "build.json" has an empty parent path, so the lookup uses "." instead. list.folder
    // itself stays empty, which keeps labels as "a.json" rather than "./a.json".
    fs::path folder = list.folder.empty() ? fs::path(".") : list.folder;
    if (!ResolveInside(folder, name))
      throw ContentError(buildFile, ptr, "no scene file " + Quote(name) + " in " + Quote(folder.string()));
    list.files.push_back(name);
  }
#ifdef CUBEPRESS_PORTAL_BUILD
  // The portal build starts with its own bootstrap (the splash video) when the build has one.
  if (list.files.front() == "bootstrap.json") {
    fs::path folder = list.folder.empty() ? fs::path(".") : list.folder;
    if (ResolveInside(folder, "bootstrap-portal.json")) list.files.front() = "bootstrap-portal.json";
  }
#endif
  return list;
}

std::string Label(const BuildList& list, const std::string& name) { return (list.folder / name).string(); }

// Throws ContentError on bad content. Only a level is given the library's level base; a bootstrap
// scene gets null.
SceneDesc ParseFile(const std::string& file, SceneKind kind, const ComponentRegistry& registry,
                    const AssetLibrary& library) {
  LibraryNames names(library);
  return ParseScene(ReadJsonFile(file), file, kind, registry, names,
                    kind == SceneKind::Level ? &library.levelBase() : nullptr);
}

// The throwing form, fixed to the game's registry, for use inside the public functions' try
// blocks. The public overload takes a registry and an error pointer and returns an optional.
SceneDesc ParseSceneFile(const std::string& file, SceneKind kind, const AssetLibrary& library) {
  return ParseFile(file, kind, GameRegistry(), library);
}

// FNV-1a of the file's bytes: a stored run of a level is replayed only on the file it was made on.
std::string FileFingerprint(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  uint64_t h = 14695981039346656037ull;
  char buf[8192];
  // The last read usually comes up short and fails, yet gcount still holds its bytes. A 10000-byte
  // file gives 8192, then 1808 with a failed read, then 0, which ends the loop. The cast keeps
  // bytes from 0x80 up from being sign-extended into the upper bits of the hash.
  while (in.read(buf, sizeof buf) || in.gcount() > 0)
    for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
  char out[32];
  std::snprintf(out, sizeof out, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
  return out;
}

engine::SceneEntry Entry(const std::string& file, SceneDesc description) {
  // Copies of the build function share this one immutable description, so a scene can be built
  // repeatedly without parsing its file again.
  auto shared = std::make_shared<const SceneDesc>(std::move(description));
  engine::SceneEntry e;
  e.name = fs::path(file).stem().string();
  e.fingerprint = FileFingerprint(file);
  e.build = [shared](engine::Scene& scene, std::string&) {
    BuildScene(scene, *shared);
    return true;
  };
  return e;
}

// Returns null only after LoadAssets has failed and reported its reason through error.
std::shared_ptr<const AssetLibrary> LibraryFor(engine::Engine& engine, std::string* error) {
  if (auto lib = LoadedLibrary(engine)) return lib;
  if (!LoadAssets(engine, DefaultAssetRoot(), error)) return nullptr;
  return LoadedLibrary(engine);
}

void SetError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

}  // namespace

std::string DefaultAssetRoot() {
  std::error_code ec;
  // With the error_code form a failed read gives an empty path instead of throwing. The prefix
  // test is then skipped and the process counts as running in a build tree.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An installed game uses the data of its own prefix (<bindir>/cubepress beside
  // <datadir>/cubepress), wherever it was installed to.
  if (!ec && exe.has_parent_path()) {
    // lexically_normal folds ".." steps as text, so "/opt/bin/../share" becomes "/opt/share".
    fs::path beside = (exe.parent_path() / CUBEPRESS_DATA_FROM_BIN / "assets").lexically_normal();
    if (fs::is_directory(beside / kPrefabFolder, ec)) return beside.string();
  }
  // A game run from its build tree (tests, tools, a developer) plays the source tree's data; an
  // installed one never does.
  const bool inBuildTree = exe.empty() || exe.string().rfind(std::string(CUBEPRESS_BUILD_DIR) + "/", 0) == 0;
  fs::path source = fs::path(CUBEPRESS_SOURCE_DIR) / "assets";
  if (inBuildTree && fs::is_directory(source, ec)) return source.string();
  // The last resort is returned without checking that it exists, so a missing folder shows up only
  // when the assets are read.
  return (fs::path(CUBEPRESS_DATA_INSTALL_DIR) / "assets").string();
}

std::string DefaultBuildFile() {
  // Beside the assets: the source tree's in a build tree, the prefix's once installed.
  return (fs::path(DefaultAssetRoot()).parent_path() / "levels" / "build.json").string();
}

std::shared_ptr<const AssetLibrary> LoadedLibrary(engine::Engine& engine) {
  return engine.service<LoadedAssets>().library;
}

bool LoadAssets(engine::Engine& engine, const std::string& assetRoot, std::string* error) {
  std::shared_ptr<const AssetLibrary> library;
  // Reading and checking finish before the engine is touched, so a ContentError leaves the
  // templates, materials and current library as they were.
  try {
    library = BuildAssetLibrary(ReadAssetFiles(assetRoot), GameRegistry());
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return false;
  }
  for (const std::string& path : library->TemplatePaths()) {
    // t points into the library, so it is valid only while some shared_ptr to that library lives.
    const TemplateDesc* t = library->FindTemplate(path);
    // The builder keeps the library alive: the description lives in it.
    engine.resources().RegisterTemplate(path, [library, t](engine::Scene& scene, engine::Transform* parent) {
      return BuildTemplate(scene, parent, *t);
    });
  }
  // Materials go into the engine's library, so that every renderer shares one instance per path.
  auto& materials = engine.service<engine::MaterialLibrary>();
  for (const MaterialDef& m : ArtMaterials()) {
    engine::Material material(m.name, m.kind);
    for (const auto& [property, color] : m.colors) material.SetColor(property, color);
    materials.Register(m.name, material);
  }
  engine.service<LoadedAssets>().library = library;
  return true;
}

std::optional<std::vector<engine::SceneEntry>> LoadBuild(engine::Engine& engine, const std::string& buildFile,
                                                        std::string* error) {
  auto library = LibraryFor(engine, error);
  if (!library) return std::nullopt;
  try {
    BuildList list = ReadBuildList(buildFile);
    std::vector<engine::SceneEntry> entries;
    // Position alone decides the kind: entry 0 is the bootstrap scene and the rest are levels.
    // Entries collect in a local vector, so one bad file discards them all.
    for (size_t i = 0; i < list.files.size(); ++i) {
      std::string file = Label(list, list.files[i]);
      entries.push_back(Entry(file, ParseSceneFile(file, i == 0 ? SceneKind::Bootstrap : SceneKind::Level, *library)));
    }
    return entries;
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return std::nullopt;
  }
}

std::optional<std::vector<std::string>> BuildSceneFiles(const std::string& buildFile, std::string* error) {
  try {
    BuildList list = ReadBuildList(buildFile);
    std::vector<std::string> files;
    for (const std::string& name : list.files) files.push_back(Label(list, name));
    return files;
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return std::nullopt;
  }
}

std::optional<std::vector<engine::SceneEntry>> LoadSingleLevelBuild(engine::Engine& engine, const std::string& buildFile,
                                                                    const std::string& levelFile, std::string* error) {
  auto library = LibraryFor(engine, error);
  if (!library) return std::nullopt;
  try {
    // The whole list is validated, though only its first scene is parsed. levelFile is used as the
    // caller gave it, not relative to the list's folder.
    BuildList list = ReadBuildList(buildFile);
    std::string bootstrap = Label(list, list.files.front());
    std::vector<engine::SceneEntry> entries;
    entries.push_back(Entry(bootstrap, ParseSceneFile(bootstrap, SceneKind::Bootstrap, *library)));
    entries.push_back(Entry(levelFile, ParseSceneFile(levelFile, SceneKind::Level, *library)));
    return entries;
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return std::nullopt;
  }
}

bool CheckLevelFile(const std::string& file, std::string* error) {
  try {
    // Builds its own library, so no engine is needed and none is changed.
    auto library = BuildAssetLibrary(ReadAssetFiles(DefaultAssetRoot()), GameRegistry());
    SceneKind kind = SceneKind::Level;
    std::error_code ec;
    fs::path build = fs::path(file).parent_path() / "build.json";
    // A folder without build.json is fine and the file is checked as a level, but a malformed
    // build.json fails the check.
    if (fs::is_regular_file(build, ec)) {
      BuildList list = ReadBuildList(build.string());
      // equivalent compares the files themselves, not their spelling, so "./levels/a.json" matches
      // "levels/a.json". If the comparison fails, it returns false and the kind stays Level.
      if (fs::equivalent(list.folder / list.files.front(), file, ec)) kind = SceneKind::Bootstrap;
    }
    CheckTumblingFrames(ParseSceneFile(file, kind, *library));
    return true;
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return false;
  }
}

// Works without an engine: nothing is registered, and the caller owns the result.
std::shared_ptr<const AssetLibrary> LoadAssetLibrary(const std::string& assetRoot, const ComponentRegistry& registry,
                                                     std::string* error) {
  try {
    return BuildAssetLibrary(ReadAssetFiles(assetRoot), registry);
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return nullptr;
  }
}

std::optional<SceneDesc> ParseSceneFile(const std::string& file, SceneKind kind, const ComponentRegistry& registry,
                                        const AssetLibrary& library, std::string* error) {
  try {
    return ParseFile(file, kind, registry, library);
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return std::nullopt;
  }
}

std::optional<SceneDesc> ParseSceneText(std::string_view text, const std::string& file, SceneKind kind,
                                        const ComponentRegistry& registry, const AssetLibrary& library,
                                        std::string* error) {
  try {
    // Follows the same steps as ParseFile, but file is only passed along as a label and is not
    // opened here.
    LibraryNames names(library);
    return ParseScene(ParseJson(text, file), file, kind, registry, names,
                      kind == SceneKind::Level ? &library.levelBase() : nullptr);
  } catch (const ContentError& e) {
    SetError(error, e.what());
    return std::nullopt;
  }
}

}  // namespace content

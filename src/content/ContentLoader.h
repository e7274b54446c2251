// Loading the game's content: assets, the build list and level files.
// Every entry point is all or nothing: on failure it returns false or nullopt with one
// line in *error (file, JSON pointer, what was expected, what was found) and changes nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/AssetLibrary.h"
#include "content/LevelParser.h"
#include "platform/Engine.h"

namespace content {

// The asset folder: share/cubepress/assets beside the running executable's prefix when it is
// installed, else the source tree's assets/, else the configured install folder's.
std::string DefaultAssetRoot();

// levels/build.json beside the default asset folder (source tree or install prefix).
std::string DefaultBuildFile();

// Reads the assets under assetRoot, registers every object template with the engine's
// resources ("Prefabs/TouchDetector", ...) and keeps the library for the level loaders.
bool LoadAssets(engine::Engine& engine, const std::string& assetRoot, std::string* error);

// The scenes of a build list ({"scenes": ["bootstrap.json", ...]}, paths relative to its
// folder). Every file is read and checked before this returns. Loads the default assets
// first when LoadAssets has not run.
std::optional<std::vector<engine::SceneEntry>> LoadBuild(engine::Engine& engine, const std::string& buildFile,
                                                        std::string* error);

// The scene files of a build list in build order (scene 0 first), each as a path beside the
// list; every name is checked to stay inside the list's folder. Nothing is parsed.
std::optional<std::vector<std::string>> BuildSceneFiles(const std::string& buildFile, std::string* error);

// The bootstrap scene of the build list, then levelFile as scene 1.
std::optional<std::vector<engine::SceneEntry>> LoadSingleLevelBuild(engine::Engine& engine, const std::string& buildFile,
                                                                    const std::string& levelFile, std::string* error);

// Checks one level file against the default assets without building it, and checks what the
// format alone does not: every tumbling cube stands in its face table's frame. A file that its
// folder's build.json lists first is checked as the bootstrap scene.
bool CheckLevelFile(const std::string& file, std::string* error);

// The library LoadAssets kept in the engine, or null.
std::shared_ptr<const AssetLibrary> LoadedLibrary(engine::Engine& engine);

// Reads the asset folder into a library checked against registry.
std::shared_ptr<const AssetLibrary> LoadAssetLibrary(const std::string& assetRoot, const ComponentRegistry& registry,
                                                     std::string* error);

// Reads, parses and checks one scene file.
std::optional<SceneDesc> ParseSceneFile(const std::string& file, SceneKind kind, const ComponentRegistry& registry,
                                        const AssetLibrary& library, std::string* error);

// Parses and checks a scene from text (tests and the fuzzer; never reads a file).
std::optional<SceneDesc> ParseSceneText(std::string_view text, const std::string& file, SceneKind kind,
                                        const ComponentRegistry& registry, const AssetLibrary& library,
                                        std::string* error);

}  // namespace content

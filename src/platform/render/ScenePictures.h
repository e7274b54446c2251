// Small pictures of the scenes as they show, made by the renderer on request: the game asks for a
// picture under a key, and the next frame a renderer draws begins by drawing the cameras' view
// (no overlay) at the asked size and storing it here. An interface image shows it by the sprite
// name SpriteName(key). With no renderer (a plain headless run) nothing is made, so a picture may
// never come: callers show something else meanwhile.
//
// With a folder set, every picture made is also written there as KEY.png, and a key asked for
// that was never made in this run is read from there: pictures outlive the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/render/Image.h"

namespace engine {

class Engine;

class ScenePictures {
 public:
  static constexpr const char* kSpritePrefix = "scene_picture/";

  struct Request {
    std::string key;
    int width = 0, height = 0;
    // Above 1 the picture shows the middle of the view only: at 2, its middle half across and up.
    float zoom = 1;
  };

  explicit ScenePictures(Engine&) {}

  // Keys are file names: letters, digits, '-', '_' and '.'; others are replaced by '_'.
  static std::string SafeKey(const std::string& key);

  // Asks for a picture of the view as the next drawn frame shows it; a later request for the
  // same key replaces an earlier one that is still waiting.
  void Ask(const std::string& key, int width, int height, float zoom = 1);
  // The picture of the key, made in this run or read from the folder; null when there is none.
  const Image* Picture(const std::string& key);
  std::string SpriteName(const std::string& key) const { return kSpritePrefix + SafeKey(key); }

  // --- The renderer's side ---
  // A renderer that can make pictures says so once; the game may then expect them to come.
  void SetMaker(bool present) { maker_ = present; }
  bool hasMaker() const { return maker_; }
  bool HasRequests() const { return !requests_.empty(); }
  std::vector<Request> TakeRequests();
  void Store(const std::string& key, Image image);
  // The picture a sprite name shows and its version (a new picture of the key counts up); null
  // for a name that is no picture's.
  const Image* FromSprite(const std::string& sprite, std::uint64_t* version);

  // Where pictures are kept between runs; empty (the default): only in memory.
  void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

 private:
  struct Kept {
    Image image;
    std::uint64_t version = 0;
  };
  std::map<std::string, Kept> pictures_;
  std::map<std::string, bool> readTried_;
  std::vector<Request> requests_;
  std::filesystem::path folder_;
  std::uint64_t nextVersion_ = 1;
  bool maker_ = false;
};

}  // namespace engine

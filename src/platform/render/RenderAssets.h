// What a renderer draws, looked up by the names the scene and the widgets give: meshes, sprite
// pictures and font files. The engine does not know where they come from; the app hands a
// renderer the game's source of them.
#pragma once

#include <string>

#include "platform/render/Image.h"
#include "platform/render/MeshData.h"

namespace engine {

class RenderAssets {
 public:
  // The font the interface texts are drawn with.
  static constexpr const char* kTextFont = "text";

  virtual ~RenderAssets() = default;

  // Null for a name the source does not know; the renderer then draws nothing for it. A pointer
  // stays valid as long as the source.
  virtual const MeshData* Mesh(const std::string& name) = 0;
  virtual const Image* Sprite(const std::string& name) = 0;
  // The path of a TrueType file for the font of that name; empty when there is none.
  virtual std::string FontFile(const std::string& name) = 0;
};

}  // namespace engine

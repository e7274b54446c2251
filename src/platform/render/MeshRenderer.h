// Draws a mesh (by name, "boxRound 1") with its material.
#pragma once

#include <string>

#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string meshName) : mesh(std::move(meshName)) {}

  std::string mesh;
};

}  // namespace engine

// The pips on a portal's disc: as many as the number of the world the disc's colour belongs to,
// so a player who cannot tell the discs' colours apart still knows where a portal leads. It
// follows the disc's material, which a level sets in an override and ColorSwitch may change.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class Renderer;
class SpriteRenderer;
}  // namespace engine

class PortalWorldMark : public engine::Component {
 public:
  // The world material ("Guzik_Teleport_<w>") a mark is drawn for, and its sprite.
  static constexpr const char* kWorldMaterialPrefix = "Guzik_Teleport_";
  static constexpr const char* kSpritePrefix = "portal_world_";

  // "portal_world_<w>" for the material of world w (1 to 3); empty for any other material.
  static std::string SpriteFor(const std::string& materialName);

  void Start() override { Update(); }
  // Shows the mark of the disc's present material; hides it when the disc has no world's colour.
  void Update() override;

 private:
  engine::Handle<engine::Renderer> disc_;
};

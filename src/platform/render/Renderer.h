// What mesh and sprite renderers share: an enabled flag and a material, shared or private.
// Data only; the backends draw it.
#pragma once

#include <memory>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace engine {

class Renderer : public Component {
 public:
  bool enabled = true;

  // The material in use; changing it changes every renderer that shares it. May be null.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Uses the material as it is, shared with whoever else has it (drops a private copy).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material, to change without touching others: the first call replaces
  // the shared material with a private copy; later calls return that copy.
  const std::shared_ptr<Material>& material();
  // material() has made a private copy that is still in use.
  bool hasPrivateMaterial() const { return private_; }
  // Drawn: enabled, and its object is active in the hierarchy.
  bool isVisible() const;

 private:
  std::shared_ptr<Material> material_;
  bool private_ = false;
};

}  // namespace engine

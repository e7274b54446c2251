/*
 * Switches a renderer between a material it shares and a copy of its own, with private_ telling
 * which of the two material_ holds.
 */
#include "platform/render/Renderer.h"

#include "platform/scene/GameObject.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  private_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!private_) {
    // Without a shared material there is nothing to copy, so a fresh default one is made.
    auto copy = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>("Default-Material");
    if (material_) copy->SetName(material_->name() + " (Instance)");
    material_ = std::move(copy);
    private_ = true;
  }
  return material_;
}

bool Renderer::isVisible() const { return enabled && gameObject().activeInHierarchy(); }

}  // namespace engine

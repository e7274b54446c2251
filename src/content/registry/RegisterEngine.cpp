/*
 * Makes the camera, box collider and the mesh and sprite renderers available to level files,
 * together with the ease names. The names are generated by walking the enumeration and go to the
 * registry as one table. Simple values are written straight into members, while the collider's
 * shape and the renderers' materials pass through functions.
 */
#include "content/registry/RegisterAll.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"

namespace content {

namespace {

// Renderers share the one loaded instance of a material, as the game expects.
template <class R>
void SetMaterial(R& renderer, const std::string& path) {
  // The template keyword is needed because the renderer's type depends on R; without it the
  // compiler would read the < after service as a comparison.
  renderer.SetSharedMaterial(renderer.engine().template service<engine::MaterialLibrary>().Load(path));
}

}  // namespace

std::vector<std::pair<std::string, engine::Ease>> EaseNameTable() {
  std::vector<std::pair<std::string, engine::Ease>> table;
  // The bound is inclusive and relies on the eases running without gaps from 0 to InOutBounce. An
  // ease added after InOutBounce would be missing from the table until the bound is moved.
  for (int i = 0; i <= static_cast<int>(engine::Ease::InOutBounce); ++i) {
    auto ease = static_cast<engine::Ease>(i);
    // The name is copied into a std::string, so the table owns its text.
    table.emplace_back(std::string(engine::EaseName(ease)), ease);
  }
  return table;
}

void RegisterEngineComponents(ComponentRegistry& registry) {
  // Every field of type engine::Ease is written by the ease's name, "InOutBack".
  registry.Enum(EaseNameTable());
  using engine::BoxCollider;
  using engine::Camera;
  using engine::MeshRenderer;
  using engine::SpriteRenderer;
  registry.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("enabled", &Camera::enabled)
      .Field("depth", &Camera::depth);
  // Center, size and trigger go through the collider's own methods rather than direct writes; only
  // enabled is set as a plain member.
  registry.Register<BoxCollider>("BoxCollider")
      .Setter<engine::Vector3>("center", [](BoxCollider& c, const engine::Vector3& v) { c.SetCenter(v); })
      .Setter<engine::Vector3>("size", [](BoxCollider& c, const engine::Vector3& v) { c.SetSize(v); })
      .Setter<bool>("isTrigger", [](BoxCollider& c, const bool& v) { c.SetTrigger(v); })
      .Field("enabled", &BoxCollider::enabled);
  // The mesh is stored directly in its member, but the material arrives as a path that SetMaterial
  // has to load first.
  registry.Register<MeshRenderer>("MeshRenderer")
      .Resource("mesh", &MeshRenderer::mesh, ResourceKind::Mesh)
      .ResourceSetter("material", ResourceKind::Material, SetMaterial<MeshRenderer>)
      .Field("enabled", &MeshRenderer::enabled);
  registry.Register<SpriteRenderer>("SpriteRenderer")
      .Resource("sprite", &SpriteRenderer::sprite, ResourceKind::Sprite)
      .ResourceSetter("material", ResourceKind::Material, SetMaterial<SpriteRenderer>)
      .Field("color", &SpriteRenderer::color)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("enabled", &SpriteRenderer::enabled);
}

}  // namespace content

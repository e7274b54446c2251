#include "content/registry/RegisterAll.h"
#include "platform/render/Camera.h"

namespace content {

void RegisterEngineComponents(ComponentRegistry& registry) {
  using engine::Camera;
  registry.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("enabled", &Camera::enabled)
      .Field("depth", &Camera::depth);
}

}  // namespace content

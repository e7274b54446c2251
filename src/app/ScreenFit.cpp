#include "app/ScreenFit.h"

#include <algorithm>
#include <limits>

#include "features/blackwhite/BoxScript.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace app {
namespace {

bool IsBelow(const engine::Transform& t, const engine::Transform* root) {
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (p == root) return true;
  return false;
}

}  // namespace

std::optional<ScreenFit> ScreenFit::Measure(engine::Engine& e) {
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  if (!cam) return std::nullopt;
  // Another world's assembly lies beyond this camera's view on purpose.
  const engine::Transform* world = cameras->IsPortalLevel() ? cameras->GetCurrentPar() : nullptr;
  const float w = static_cast<float>(e.screen().width), h = static_cast<float>(e.screen().height);
  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
  bool any = false, whole = true;
  for (BoxScript* box : e.FindObjectsOfType<BoxScript>()) {
    const engine::Transform& t = box->transform();
    if (world && !IsBelow(t, world)) continue;
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
      const engine::Vector3 p = cam->WorldToScreenPoint(t.TransformPoint(local));
      low = std::min(low, p.y);
      high = std::max(high, p.y);
      whole = whole && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return ScreenFit{(high - low) / h, whole};
}

}  // namespace app

/*
 * Projects the corners of the level's boxes through the active camera and gathers their screen
 * bounds, then places the shadow relative to those bounds. Measure yields nothing without a camera
 * or a box to measure. The shadow figures stay empty when no shadow is found or its point is off
 * screen, and ShadowUnder is then false.
 */
#include "app/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "features/blackwhite/BoxScript.h"
#include "level/Camera_Manager.h"
#include "level/ShadowScaleTween.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace app {
namespace {

// The root counts as below itself.
bool IsBelow(const engine::Transform& t, const engine::Transform* root) {
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (p == root) return true;
  return false;
}

}  // namespace

bool ScreenFit::ShadowUnder() const {
  return shadowDrop && shadowShift && *shadowDrop > 0 && *shadowDrop <= kMaxShadowDrop && *shadowShift <= kMaxShadowShift;
}

std::optional<ScreenFit> ScreenFit::Measure(engine::Engine& e) {
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  // If a portal level has no current parent, this is null and every box is measured.
  if (!cam) return std::nullopt;
  // Another world's assembly lies beyond this camera's view on purpose.
  const engine::Transform* world = cameras->IsPortalLevel() ? cameras->GetCurrentPar() : nullptr;
  const float w = static_cast<float>(e.screen().width), h = static_cast<float>(e.screen().height);
  constexpr float kFar = std::numeric_limits<float>::max();
  float left = kFar, right = -kFar, low = kFar, high = -kFar;
  bool any = false, whole = true;
  for (BoxScript* box : e.FindObjectsOfType<BoxScript>()) {
    const engine::Transform& t = box->transform();
    if (world && !IsBelow(t, world)) continue;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of corner pick the sign of x, y and z, giving the corners of a unit cube
      // centred on the box; TransformPoint applies its scale and rotation.
      const engine::Vector3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
      const engine::Vector3 p = cam->WorldToScreenPoint(t.TransformPoint(local));
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      low = std::min(low, p.y);
      high = std::max(high, p.y);
      whole = whole && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  // The bounds are not clipped to the screen, so the height can exceed 1.
  ScreenFit fit{(high - low) / h, whole, std::nullopt, std::nullopt};
  if (const ShadowScaleTween* shadow = e.FindObjectOfType<ShadowScaleTween>()) {
    const engine::Vector3 p = cam->WorldToScreenPoint(shadow->transform().position());
    if (p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) {
      // Positive below the lowest corner, as y grows upwards: low 300, p.y 192 and h 1080 give
      // 0.1.
      fit.shadowDrop = (low - p.y) / h;
      // Shift is in box widths: bounds 600 to 1000 with p.x 840 give 40 / 400 = 0.1. The floor of
      // one pixel prevents division by zero.
      fit.shadowShift = std::fabs(p.x - (left + right) / 2) / std::max(right - left, 1.0f);
    }
  }
  return fit;
}

}  // namespace app

/*
 * Lists the touchable objects whose centres fall on the active camera's picture, and on request
 * drops those a player could not see. Visibility is read mostly from flags kept on the components,
 * so the answer is as fresh as their last update. Without an active camera the list is empty.
 */
#include "app/TapTargets.h"

#include <algorithm>

#include "core/VectorKeeper.h"
#include "features/connection/ConnectionLine.h"
#include "input/Guzik.h"
#include "input/ITouchable.h"
#include "level/Camera_Manager.h"
#include "mechanics/rotator/Rotator.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace app {
namespace {

// The cached answers of the last visibility refresh; nothing here casts a ray.
bool Seen(engine::GameObject& o) {
  // The first component found decides; a touchable of no kind tested here counts as seen.
  if (const Guzik* g = o.GetComponent<Guzik>()) return g->isVisible && !g->isHiddenInInnerCube;
  if (const Rotator* r = o.GetComponent<Rotator>())
    return !r->isHiddenInInnerCube && VectorKeeper::IsGuzikVisible(o.transform().up());
  if (const ConnectionLine* line = o.GetComponent<ConnectionLine>()) return line->isVisible;
  return true;
}

}  // namespace

std::vector<engine::Transform*> TapTargets::OnScreen(engine::Engine& e, bool seenOnly) {
  std::vector<engine::Transform*> out;
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  if (!cam) return out;
  const float w = static_cast<float>(e.screen().width), h = static_cast<float>(e.screen().height);
  for (ITouchable* touchable : e.FindObjectsOfType<ITouchable>()) {
    engine::Transform& t = touchable->GetTransform();
    // Another world's objects project beyond the screen.
    const engine::Vector3 p = cam->WorldToScreenPoint(t.position());
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) continue;
    if (seenOnly && !Seen(t.gameObject())) continue;
    // An object with several touchable components turns up once for each, so its transform may
    // already be listed.
    if (std::find(out.begin(), out.end(), &t) == out.end()) out.push_back(&t);
  }
  return out;
}

}  // namespace app

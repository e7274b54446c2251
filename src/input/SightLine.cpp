/*
 * Casts from the active camera through a point and compares the point's distance with that of the
 * nearest box centre.
 */
#include "input/SightLine.h"

#include <cmath>

#include "core/LayersAndTags.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {

constexpr float kSightRayLength = 200;
// Stands when no box is hit, so a point 1000 or more away is never clear.
constexpr float kNoBox = 1000;

}  // namespace

bool SightLine::IsClear(engine::Engine& engine, engine::Vector3 point) {
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  if (!cam) return false;
  const engine::Vector3 camPos = cam->transform().position();
  const float d = engine::Vector3::Distance(camPos, point);
  float nearestBox = kNoBox;
  for (const engine::RaycastHit& hit : engine.physics().RaycastAll(camPos, point - camPos, kSightRayLength)) {
    if (!hit.object->CompareTag(LayersAndTags::Tag::BOX)) continue;
    nearestBox = std::fmin(nearestBox, engine::Vector3::Distance(hit.object->transform().position(), camPos));
  }
  // A box centred 12 away hides a point at 15 but not one at 10; a tie hides it.
  return d < nearestBox;
}

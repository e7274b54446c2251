/*
 * Walks a parsed scene and compares each tumbling cube's up direction with the normal that
 * TumblingCube::FaceNormal gives for its face. A parent is checked before its children, and the
 * first mismatch throws, so one run reports one cube.
 */
#include "content/TumblingFrameCheck.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/ContentError.h"
#include "core/EnumNames.h"
#include "mechanics/tumbling/TumblingCube.h"

namespace content {

namespace {

constexpr const char* kCubeComponent = "TumblingCube";
constexpr const char* kFaceField = "whereAreWe";
// Placements are quarter turns written in whole degrees; float noise stays far below this.
constexpr float kSlack = 1e-3f;

std::string Axes(engine::Vector3 v) {
  char buf[64];
  // Adding 0.0f turns a rounded -0 into 0, so the message does not show "-0".
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", std::round(v.x * 100) / 100 + 0.0f, std::round(v.y * 100) / 100 + 0.0f,
                std::round(v.z * 100) / 100 + 0.0f);
  return buf;
}

std::string AxisName(engine::Vector3 normal) {
  if (normal.x < -0.5f) return "-X";
  if (normal.y < -0.5f) return "-Y";
  return "-Z";
}

void CheckObject(const ObjectDesc& o) {
  for (const ComponentDesc& c : o.components) {
    if (c.type->name() != kCubeComponent) continue;
    // A cube whose description leaves the face out is checked as UP.
    Directions face = Directions::UP;
    for (const FieldDesc& f : c.fields)
      if (f.field->name == kFaceField)
        if (const int* v = std::get_if<int>(&f.value)) face = static_cast<Directions>(*v);
    engine::Vector3 normal;
    // A face without a normal gives nothing to compare with, so the cube is passed over.
    if (!TumblingCube::FaceNormal(face, &normal)) continue;
    // The rotation is relative to the parent, so up comes out in the parent's axes: (0, 1, 0) when
    // unturned, (0, -1, 0) after 180 degrees about Z, which fits a normal of -Y.
    const engine::Vector3 up = o.rotation * engine::Vector3::Up();
    if (engine::Vector3::Distance(up, normal) <= kSlack) continue;
    const std::string faceName(ToName(face));
    throw ContentError(o.file, o.pointer,
                       "tumbling cube " + Quote(o.name) + " on " + faceName + " stands with its up along " + Axes(up) +
                           " of its parent; the face table needs the up of a cube on " + faceName + " along its parent's " +
                           AxisName(normal) + " (UP -X, DOWN -Y, RIGHT -Z: a parent turned [0, 0, 180] under the "
                           "assembly, see the tumbling frame in docs/level-format.md)");
  }
  for (const ObjectDesc& child : o.children) CheckObject(child);
}

}  // namespace

void CheckTumblingFrames(const SceneDesc& scene) {
  for (const ObjectDesc& root : scene.roots) CheckObject(root);
}

}  // namespace content

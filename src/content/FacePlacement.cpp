#include "content/FacePlacement.h"

#include <array>

namespace content {

namespace {

// Up axes: the in-face box axis that shows nearest to screen-up in the standard
// orientation (+Z for the side faces; the bottom and top faces tie and take +X).
const std::array<Face, 12>& Faces() {
  static const std::array<Face, 12> faces = {{
      {"right", {1, 0, 0}, {0, 0, 1}},
      {"left", {0, 1, 0}, {0, 0, 1}},
      {"bottom", {0, 0, -1}, {1, 0, 0}},
      {"back-left", {-1, 0, 0}, {0, 0, 1}},
      {"back-right", {0, -1, 0}, {0, 0, 1}},
      {"back-top", {0, 0, 1}, {1, 0, 0}},
      {"+x", {1, 0, 0}, {0, 0, 1}},
      {"+y", {0, 1, 0}, {0, 0, 1}},
      {"-z", {0, 0, -1}, {1, 0, 0}},
      {"-x", {-1, 0, 0}, {0, 0, 1}},
      {"-y", {0, -1, 0}, {0, 0, 1}},
      {"+z", {0, 0, 1}, {1, 0, 0}},
  }};
  return faces;
}

}  // namespace

const Face* FindFace(std::string_view name) {
  for (const Face& f : Faces())
    if (f.name == name) return &f;
  return nullptr;
}

std::vector<std::string> FaceNames() {
  std::vector<std::string> out;
  for (const Face& f : Faces()) out.push_back(f.name);
  return out;
}

std::optional<FaceMount> FindFaceMount(std::string_view name) {
  if (name == "right") return FaceMount::Right;
  if (name == "up") return FaceMount::Up;
  return std::nullopt;
}

std::vector<std::string> FaceMountNames() { return {"right", "up"}; }

engine::Quaternion FaceRotation(const Face& face, int turnDegrees, FaceMount mount) {
  const float turn = static_cast<float>(turnDegrees);
  if (mount == FaceMount::Up) {
    // The same frame with its axes shifted by one (X->Z->Y->X), so the normal is up.
    engine::Quaternion base = engine::Quaternion::LookRotation(face.up, face.normal);
    return base * engine::Quaternion::AngleAxis(turn, engine::Vector3::Up());
  }
  // LookRotation maps +Z to forward and +Y to up, so +X lands on up x forward = normal.
  engine::Vector3 forward = engine::Vector3::Cross(face.normal, face.up);
  engine::Quaternion base = engine::Quaternion::LookRotation(forward, face.up);
  return base * engine::Quaternion::AngleAxis(turn, engine::Vector3::Right());
}

engine::Quaternion AssemblyRotation() {
  // Exact images of the box axes: +X -> (s, 1/2, -1/2), +Y -> (-s, 1/2, -1/2), +Z -> (0, s, s), s = 1/sqrt 2.
  const float s = 0.70710678f;
  static const engine::Quaternion q = engine::Quaternion::LookRotation({0, s, s}, {-s, 0.5f, -0.5f});
  return q;
}

}  // namespace content

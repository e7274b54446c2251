// A triangle mesh as a renderer uploads it.
//
// Conventions: left-handed, Y up, units of the game (a box is 1). Every triangle (a, b, c) winds
// clockwise seen from outside, which in these coordinates means Cross(b - a, c - a) points along the
// outward normal. Normals are smooth over rounded edges; a renderer tints the three box faces by the
// squared normal components (they sum to 1, so bevels blend the face tones) and adds the rim colour
// by `rim`, which is 0 on flat faces and grows to 1 at the corners.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

// The axis a vertex normal points along most; for flat shading and for tests.
enum class MeshFace : std::uint8_t { PosX = 0, NegX, PosY, NegY, PosZ, NegZ };

struct MeshData {
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;  // (0, 0) is the bottom-left of a picture
  std::vector<MeshFace> faces;
  std::vector<float> rim;
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace engine

// The mesh builders of the procedural art. All meshes are centred on the origin and one unit
// across (the object's scale sizes them), with the conventions of platform/render/MeshData.h.
#pragma once

#include <string>
#include <vector>

#include "platform/render/MeshData.h"

namespace art {

using engine::MeshData;
using engine::MeshFace;

// A prism along X (x from -0.5 to 0.5) whose cross-section is the convex polygon `outline`, given
// as (y, z) points, with every edge and corner rounded by `radius` (0 for sharp edges). The section
// is fitted so that, rounded, it spans -0.5..0.5 on both axes.
// `arcSegments` is the number of steps of each quarter round.
MeshData MakeRoundedPrism(std::string name, const std::vector<engine::Vector2>& outline, float radius, int arcSegments);
// The unit cube with rounded edges.
MeshData MakeRoundedCube(std::string name, float radius, int arcSegments);
// The corner button: a wedge whose cross-section is a right triangle with its right angle at
// (y, z) = (-0.5, -0.5) and legs along +Y and +Z, its slanted face towards (0, 1, 1).
MeshData MakeWedge(std::string name, float radius, int arcSegments);
// A unit square in the XY plane, normal -Z: seen looking along +Z its picture reads the right way
// round (u along +x, v along +y). Sprites should be drawn from both sides.
MeshData MakeQuad(std::string name);
// A closed cylinder along Y, radius 0.5, y from -0.5 to 0.5.
MeshData MakeCylinder(std::string name, int segments);
// A sphere of radius 0.5 with smooth normals: `segments` steps around Y (a multiple of 4, so it
// spans -0.5..0.5 on every axis) and `rings` steps from pole to pole (even).
MeshData MakeSphere(std::string name, int segments, int rings);

}  // namespace art

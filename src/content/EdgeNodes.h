// The edge nodes that "edgeNodes": true gives every box: one small box collider on each of the
// twelve edges, tag and layer "EdgeDetectorNode", so that no level places them by hand.
//
// A node sits off the middle of its edge, kEdgeNodeOffset out from both faces that meet there,
// and is turned 45 degrees about the edge: local +Z runs along the edge, local +Y points out
// between the two faces, local +X lies across. Its collider is kEdgeNodeThickness square across
// and kEdgeNodeLength long. An overlap query twice the collider's size (half-extents = size)
// then meets the node of a box beside it on either face, which shares the edge, and never a node
// of a box on the diagonal, which only touches the edge line; the margins are 0.03 and 0.07.
// A ray that flies between about 0.01 and 0.15 over a face meets the node of the edge ahead.
#pragma once

#include <string>
#include <vector>

#include "content/ComponentRegistry.h"
#include "content/SceneDescription.h"

namespace content {

inline constexpr float kEdgeNodeOffset = 0.08f;
inline constexpr float kEdgeNodeThickness = 0.1f;
inline constexpr float kEdgeNodeLength = 0.4f;
// The component a node carries once the game registers it.
inline constexpr const char* kEdgeNodeComponent = "EdgeDetectorNode";

// The twelve nodes of a unit box, in the box's own axes, named "EdgeDetectorNode +X+Y" and so on
// (pairs XY, XZ, YZ, signs ++, +-, -+, --). Each has a BoxCollider and, when the registry knows
// it, the EdgeDetectorNode component after it. file and pointer say where the flag was written.
// Throws ContentError when the registry has no BoxCollider.
std::vector<ObjectDesc> MakeEdgeNodes(const ComponentRegistry& registry, const std::string& file,
                                      const std::string& pointer);

}  // namespace content

/*
 * Generates the twelve edge node descriptions by pairing two box axes and running through the four
 * sign combinations of each pair. The registry supplies the component types: the collider is
 * required, while the node component is added only when found.
 */
#include "content/EdgeNodes.h"

#include <cmath>

#include "content/ContentError.h"
#include "core/LayersAndTags.h"

namespace content {

namespace {

const char* const kAxisNames[3] = {"X", "Y", "Z"};

engine::Vector3 Axis(int axis, float sign) {
  engine::Vector3 v;
  v[axis] = sign;
  return v;
}

}  // namespace

std::vector<ObjectDesc> MakeEdgeNodes(const ComponentRegistry& registry, const std::string& file,
                                      const std::string& pointer) {
  const ComponentType* collider = registry.Find("BoxCollider");
  const FieldInfo* size = collider ? collider->FindField("size") : nullptr;
  if (!size || size->kind != FieldKind::Vector) throw ContentError(file, pointer, "edge nodes need the BoxCollider component");
  const ComponentType* node = registry.Find(kEdgeNodeComponent);

  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  const float signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const float diagonal = 1.0f / std::sqrt(2.0f);
  std::vector<ObjectDesc> nodes;
  for (const auto& pair : pairs) {
    // The axis indices sum to 3, so this is the one left over: the pair X, Z gives 3 - 0 - 2 = 1,
    // which is Y.
    const int along = 3 - pair[0] - pair[1];
    for (const auto& sign : signs) {
      engine::Vector3 n1 = Axis(pair[0], sign[0]), n2 = Axis(pair[1], sign[1]);
      ObjectDesc o;
      o.name = std::string(LayersAndTags::Tag::EDGE_DETECTOR_NODE) + " " + (sign[0] > 0 ? "+" : "-") +
               kAxisNames[pair[0]] + (sign[1] > 0 ? "+" : "-") + kAxisNames[pair[1]];
      o.tag = LayersAndTags::Tag::EDGE_DETECTOR_NODE;
      o.layer = LayersAndTags::Layer::EDGE_DETECTOR_NODE;
      // For +X+Y this is (0.58, 0.58, 0).
      o.position = (n1 + n2) * (0.5f + kEdgeNodeOffset);
      // n1 + n2 has length sqrt 2, so diagonal scales the up vector to unit length.
      o.rotation = engine::Quaternion::LookRotation(Axis(along, 1), (n1 + n2) * diagonal);
      o.file = file;
      o.pointer = pointer;
      ComponentDesc c{collider, {}};
      // The long side goes in Z because the rotation turns local Z along the edge.
      c.fields.push_back(FieldDesc{size, engine::Vector3(kEdgeNodeThickness, kEdgeNodeThickness, kEdgeNodeLength)});
      o.components.push_back(std::move(c));
      if (node) o.components.push_back(ComponentDesc{node, {}});
      nodes.push_back(std::move(o));
    }
  }
  return nodes;
}

}  // namespace content

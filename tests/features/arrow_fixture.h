// Level scenes built in code for the arrow rules and the path search: an assembly of unit boxes
// on grid positions, each with its twelve edge nodes, and arrow buttons on their faces built as
// the arrow button template builds them (pressed sprite, arrow sprite with the marker under it,
// ray-cast point).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/EdgeNodes.h"
#include "features/arrow/FeatureArrowManager.h"
#include "features/arrow/GuzikArrow.h"
#include "features/arrow/LastTouchedArrow.h"
#include "features/blackwhite/BoxScript.h"
#include "features/order_math_jigsaw_fixture.h"
#include "features/shape/GuzikShape.h"
#include "input/ArrowSpriteScript.h"
#include "mechanics/edge/EdgeDetectorNode.h"
#include "mechanics/edge/EdgeDetectorRaycastPoint.h"

namespace arrow_test {

using engine::Vector3;

struct BoxAt {
  int x = 0, y = 0, z = 0;
  bool black = false;
};

// An arrow on the face of a box (index into the boxes) pointing along a box axis.
struct ArrowAt {
  std::string name;
  int box = 0;
  Vector3 face;  // outward normal, a box axis
  Vector3 dir;   // where it points, a box axis in the face
  EGuzikArrowType circle = EGuzikArrowType::CIRCLE_ONE;
  int skip = 1;
  bool starting = false;
};

// An edge node placed by hand (in the assembly's axes), for paths the grid does not make.
struct NodeAt {
  Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::Identity();
  Vector3 size{0.1f, 0.1f, 0.1f};
};

// The generated nodes' placement (the level format's "edgeNodes"): off the middle of the edge,
// kNodeOffset out of both faces, turned so that local +Z runs along the edge and +Y points out
// between the faces, a collider 0.1 across and 0.4 along.
constexpr float kNodeOffset = content::kEdgeNodeOffset;
constexpr Vector3 kNodeSize{content::kEdgeNodeThickness, content::kEdgeNodeThickness, content::kEdgeNodeLength};

inline NodeAt EdgeNodeOf(Vector3 boxAt, Vector3 n1, Vector3 n2) {
  Vector3 out = n1 + n2;
  Vector3 along = Vector3::Cross(n1, n2);
  along = {std::fabs(along.x), std::fabs(along.y), std::fabs(along.z)};
  return {boxAt + out * (0.5f + kNodeOffset), engine::Quaternion::LookRotation(along, out * (1 / std::sqrt(2.0f))),
          kNodeSize};
}

struct ArrowLevel {
  std::vector<BoxAt> boxes;
  std::vector<ArrowAt> arrows;
  std::vector<NodeAt> extraNodes;
  bool edgeNodes = true;
  // The extra nodes go first in the scene (their creation order is what some tests vary).
  bool extraNodesFirst = false;
};

inline ArrowAt Arrow(std::string name, int box, Vector3 face, Vector3 dir, bool starting = false, int skip = 1,
                     EGuzikArrowType circle = EGuzikArrowType::CIRCLE_ONE) {
  return {std::move(name), box, face, dir, circle, skip, starting};
}

constexpr Vector3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
constexpr Vector3 kNX{-1, 0, 0}, kNY{0, -1, 0}, kNZ{0, 0, -1};

inline void AddNode(engine::Scene& s, engine::Transform& parent, const NodeAt& at, const char* name) {
  engine::GameObject& node = s.CreateObject(name, &parent);
  node.SetTag("EdgeDetectorNode");
  node.SetLayer("EdgeDetectorNode");
  node.transform().SetLocalPosition(at.position);
  node.transform().SetLocalRotation(at.rotation);
  node.AddComponent<engine::BoxCollider>().SetSize(at.size);
  node.AddComponent<EdgeDetectorNode>();
}

// The twelve edge nodes of a box, as children of it.
inline void AddEdgeNodes(engine::Scene& s, engine::Transform& box) {
  const Vector3 axes[3] = {kX, kY, kZ};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      for (float si : {1.0f, -1.0f})
        for (float sj : {1.0f, -1.0f}) AddNode(s, box, EdgeNodeOf({}, axes[i] * si, axes[j] * sj), "EdgeNode");
}

// The arrow button as the template makes it.
inline engine::GameObject& AddArrow(engine::Scene& s, engine::Transform& box, const ArrowAt& a) {
  engine::GameObject& button = s.CreateObject(a.name, &box);
  button.transform().SetLocalPosition(a.face * 0.5f);
  button.transform().SetLocalRotation(engine::Quaternion::LookRotation(Vector3::Cross(a.face, a.dir), a.dir));
  button.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
  button.AddComponent<engine::BoxCollider>();
  button.AddComponent<Guzik>();
  auto& arrow = button.AddComponent<GuzikArrow>();
  arrow.arrowType = a.circle;
  arrow.skip = a.skip;
  arrow.isStartingArrow = a.starting;

  engine::GameObject& sprite = s.CreateObject("PressedSprite", &button.transform());
  sprite.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  sprite.AddComponent<engine::SpriteRenderer>("pressed_sprite");
  sprite.AddComponent<PressedCubeSpriteScript>();

  engine::GameObject& cylinder = s.CreateObject("Cylinder", &button.transform());
  cylinder.AddComponent<engine::SpriteRenderer>("button_arrow_1");
  cylinder.AddComponent<ArrowSpriteScript>();
  engine::GameObject& marker = s.CreateObject("LastTouched", &cylinder.transform());
  marker.AddComponent<engine::SpriteRenderer>("circle_soft");
  marker.AddComponent<LastTouchedArrow>();

  engine::GameObject& point = s.CreateObject("RaycastPoint", &button.transform());
  point.SetTag("EdgeDetectorRaycastPoint");
  point.transform().SetLocalPosition({0.3f, 0, 0});
  auto& c = point.AddComponent<engine::BoxCollider>();
  c.SetCenter({0.6f, 0, 0});
  c.SetSize({1.8f, 0.4f, 0.4f});
  point.AddComponent<EdgeDetectorRaycastPoint>();
  return button;
}

inline void BuildArrowLevel(engine::Scene& s, const ArrowLevel& level) {
  engine::GameObject& cam = s.CreateObject("Main Camera");
  cam.SetTag("Cam_1");
  cam.transform().SetPosition({0, 0, -20});
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<Camera_Manager>();
  s.CreateObject("SolutionManager").AddComponent<SolutionManager>();
  s.CreateObject("FeatureShapeManager").AddComponent<FeatureShapeManager>();
  s.CreateObject("FratureOrderManager").AddComponent<FratureOrderManager>();
  s.CreateObject("FeatureArrowManager").AddComponent<FeatureArrowManager>();
  s.CreateObject("FeatureMathManager").AddComponent<FeatureMathManager>();
  s.CreateObject("FeatureJigsawManager").AddComponent<FeatureJigsawManager>();

  engine::GameObject& par = s.CreateObject("Par");
  par.transform().SetLocalRotation(content::AssemblyRotation());
  if (level.extraNodesFirst)
    for (const NodeAt& n : level.extraNodes) AddNode(s, par.transform(), n, "HandNode");
  std::vector<engine::Transform*> boxes;
  for (const BoxAt& b : level.boxes) {
    engine::GameObject& box = s.CreateObject("Box", &par.transform());
    box.SetTag("Box");
    box.transform().SetLocalPosition(
        {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z)});
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<BoxScript>().isBlack = b.black;
    if (level.edgeNodes) AddEdgeNodes(s, box.transform());
    boxes.push_back(&box.transform());
  }
  if (!level.extraNodesFirst)
    for (const NodeAt& n : level.extraNodes) AddNode(s, par.transform(), n, "HandNode");
  for (const ArrowAt& a : level.arrows) {
    // An arrow with no box (index -1) floats at the assembly's origin.
    engine::Transform& host = a.box >= 0 ? *boxes[static_cast<size_t>(a.box)] : par.transform();
    AddArrow(s, host, a);
  }

  // A shape button far off that no test touches: the level never finishes under the test.
  engine::GameObject& keepBox = s.CreateObject("Box Keep", &par.transform());
  keepBox.SetTag("Box");
  keepBox.transform().SetLocalPosition({40, 0, 0});
  keepBox.AddComponent<engine::BoxCollider>();
  engine::GameObject& keep = s.CreateObject("Keep", &keepBox.transform());
  keep.transform().SetLocalPosition({0.5f, 0, 0});
  keep.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
  keep.AddComponent<engine::BoxCollider>();
  keep.AddComponent<Guzik>();
  keep.AddComponent<GuzikShape>();
}

class ArrowFixture : public features_test::FeatureFixture {
 protected:
  void LoadArrows(const ArrowLevel& level) {
    LoadBuilt([level](engine::Scene& s) { BuildArrowLevel(s, level); });
  }

  FeatureArrowManager& Arrows() { return *FeatureArrowManager::Get(); }
  GuzikArrow* ArrowOf(const std::string& name) { return FeatureOf<GuzikArrow>(name); }
  // The arrows whose pressed sprite shows the highlight.
  std::set<std::string> Highlighted() {
    std::set<std::string> out;
    for (GuzikArrow* a : Arrows().guziki)
      if (a->guzik->pressedSprite && a->guzik->pressedSprite->isSpriteChangeLocked) out.insert(a->gameObject().name());
    return out;
  }
  std::vector<std::string> Run(EGuzikArrowType circle) {
    std::vector<std::string> out;
    const auto& list = circle == EGuzikArrowType::CIRCLE_ONE ? Arrows().pressedGuziksArrowsCircleOne
                                                             : Arrows().pressedGuziksArrowsCircleTwo;
    for (GuzikArrow* a : list) out.push_back(a->gameObject().name());
    return out;
  }
  std::string LastName() {
    GuzikArrow* t = Arrows().lastTouchedArrow;
    return t ? t->gameObject().name() : "";
  }
};

}  // namespace arrow_test

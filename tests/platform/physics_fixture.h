// A scene of box colliders for the physics tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

namespace physics_test {

using engine::BoxCollider;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class PhysicsScene : public ::testing::Test {
 public:
  // An object at a world position with one box collider.
  GameObject& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                  Quaternion rotation = Quaternion::Identity(), engine::Transform* parent = nullptr) {
    GameObject& o = e.activeScene().CreateObject(name, parent);
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
    engine::BoxColliderDef def;
    def.size = size;
    o.AddComponent<BoxCollider>(def);
    return o;
  }
  // Destroys every root object (outside a frame this takes effect at once).
  void Clear() {
    std::vector<GameObject*> roots = e.activeScene().roots();
    for (GameObject* o : roots) e.Destroy(*o);
  }
  static BoxCollider& ColliderOf(GameObject& o) { return *o.GetComponent<BoxCollider>(); }
  engine::Physics& physics() { return e.physics(); }
  void Step() { e.Frame(1.0f / 60); }

  engine::Engine e;
};

using Strings = std::vector<std::string>;

// Names of the hit objects, in hit order.
inline std::vector<std::string> Names(const std::vector<engine::RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.object->name());
  return out;
}
inline std::vector<std::string> Names(const std::vector<BoxCollider*>& colliders) {
  std::vector<std::string> out;
  for (const BoxCollider* c : colliders) out.push_back(c->gameObject().name());
  return out;
}

}  // namespace physics_test

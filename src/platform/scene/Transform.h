// A node's place in the hierarchy and its local and world placement.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

class GameObject;

// Told when a node's world placement goes stale: the node, or a node above it, changed.
// `withinRoot` is true when the change may also have moved the node relative to its root (or
// given it another root); a root that is only moved or turned carries its tree along rigidly.
class PlacementWatcher {
 public:
  virtual void PlacementChanged(bool withinRoot) = 0;

 protected:
  ~PlacementWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Set(true, parent_ != nullptr);
  }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Set(true, parent_ != nullptr);
  }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  // Even a root's scale reshapes what lies below it (a turned child's world scale follows it).
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Set(false, true);
  }

  Vector3 position() const;
  Quaternion rotation() const;
  // World scale along the node's own axes: the diagonal of the world placement with the
  // world rotation taken off. Exact for the quarter turns the game uses; under a sheared
  // placement it leaves the shear out.
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPosition(Vector3 world);
  void SetRotation(Quaternion world);

  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 forward() const { return rotation() * Vector3::Forward(); }

  // Turn about the node's own axes by Euler angles: rotation = rotation * Euler(e).
  void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
  Matrix4 LocalToWorldMatrix() const;

  Transform* parent() const { return parent_; }
  // Re-parent; keeping the world placement by default. nullptr makes the node a root.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  // Child by name, or a path "a/b/c" of direct children; nullptr when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform& other) const;

  // The watcher hears of every change of this node's world placement until removed; it must be
  // removed before it goes away.
  void AddWatcher(PlacementWatcher& watcher) { watchers_.push_back(&watcher); }
  void RemoveWatcher(PlacementWatcher& watcher);
  // Re-arms the within-root notice: the watchers of this node hear `withinRoot` again at the next
  // change that moves it within its root. Until then a root's moves alone tell them nothing more
  // than that the world placement went stale.
  void WatchWithinRoot() const;

 private:
  // The world placement's linear part with the world rotation taken off, row by column:
  // a scale on the diagonal, and shear off it once a parent scaled unevenly holds a child
  // turned by other than quarter turns.
  struct Stretch {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  };

  // The node's own placement was set: physics hears of it (a move or turn keeps the shapes
  // below it, a scale does not), then the subtree goes stale.
  void Set(bool rigid, bool withinRoot);
  // Marks this node's cached world placement, and its subtree's, as stale; `withinRoot` when
  // the change moves the subtree relative to its root as well.
  void Changed(bool withinRoot);
  // Composes the cached world placement from the parent's and the local values.
  void Refresh() const;
  // The parent's stretch as seen along axes turned by localRotation, before local scale.
  static Stretch TurnedStretch(const Stretch& parent, Quaternion localRotation);

  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  // Cached world placement; a stale node has only stale descendants.
  mutable bool stale_ = true;
  // Watchers told of a move within the root since the last WatchWithinRoot; likewise a node so
  // marked has only marked descendants.
  mutable bool movedWithinRoot_ = true;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Stretch worldStretch_;
  mutable bool sheared_ = false;
  std::vector<PlacementWatcher*> watchers_;
};

}  // namespace engine

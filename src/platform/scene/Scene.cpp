/*
 * Keeps a scene's objects in two structures: objects_ owns them in a flat list, while roots_ and
 * the transforms' raw pointers describe the tree. Both must be kept in step. Structural edits
 * report HierarchyChanged, and HierarchyOrder rebuilds its cached list when the engine's version
 * differs from the one it was made at.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  engine_.HierarchyChanged();
  // Children before parents is not needed: transforms only hold raw pointers.
  roots_.clear();
  objects_.clear();
}

// The parent's scene wins over the one this is called on, so a child and its parent start out with
// the same owner.
GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  Scene& target = parent ? parent->gameObject().scene() : *this;
  engine_.HierarchyChanged();
  auto owned = std::make_unique<GameObject>(target, std::move(name));
  GameObject& o = *owned;
  target.objects_.push_back(std::move(owned));
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
  } else {
    target.roots_.push_back(&o);
  }
  return o;
}

// Pushing in reverse makes the stack pop in creation order: roots A (children B, C) and D give A,
// B, C, D.
const std::vector<GameObject*>& Scene::HierarchyOrder() const {
  if (orderVersion_ == engine_.hierarchyVersion()) return order_;
  orderVersion_ = engine_.hierarchyVersion();
  std::vector<GameObject*>& out = order_;
  out.clear();
  out.reserve(objects_.size());
  std::vector<Transform*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(&(*it)->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    out.push_back(&t->gameObject());
    const auto& ch = t->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

void Scene::AddRoot(GameObject& o) {
  engine_.HierarchyChanged();
  roots_.push_back(&o);
}

void Scene::RemoveRoot(GameObject& o) {
  engine_.HierarchyChanged();
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
}

int Scene::RootIndex(const GameObject& o) const {
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

// Gives up ownership without touching roots_ or parent links; nullptr when this scene does not own
// the object.
std::unique_ptr<GameObject> Scene::Release(GameObject& o) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &o; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

// Pointers to destroyed objects are dropped first, because the tests read destroyed_ through them;
// the objects are freed last. A survivor's parent_ is not changed, so a destroyed object's
// descendants must be marked too.
void Scene::RemoveDestroyed() {
  engine_.HierarchyChanged();
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* o) { return o->destroyed_; }), roots_.end());
  for (auto& p : objects_) {
    if (!p->destroyed_) {
      auto& ch = p->transform_.children_;
      ch.erase(std::remove_if(ch.begin(), ch.end(), [](Transform* t) { return t->gameObject().destroyed_; }), ch.end());
    }
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& p) { return p->destroyed_; }), objects_.end());
}

}  // namespace engine

/*
 * Ties objects to their components, their scene and the engine. Components reach all three through
 * owner_, which Attach sets, so their accessors need an attached component. Changes to activity or
 * structure are reported to the engine.
 */
#include "platform/scene/GameObject.h"

#include "platform/Engine.h"
#include "platform/scene/Scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::shared_ptr<LifeToken>& Component::token() const { return owner_->token(); }
void Component::After(float seconds, std::function<void()> then) {
  engine().time().Wait(*owner_, seconds, std::move(then));
}

std::string GameObject::HierarchyPath() const {
  std::string path = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {
  id_ = scene.engine().NextObjectId();
}

// Runs before the members are torn down, so handles already read as none while the components are
// being destroyed.
GameObject::~GameObject() { token_->alive = false; }

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

// OnBecameActive needs a real change in the hierarchy: switching on a child of an inactive parent
// flips the flag but does not call it.
void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy();
  active_ = active;
  engine().ActivationChanged();
  if (!was && activeInHierarchy()) engine().OnBecameActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (raw->hasFrameStep_) engine().FrameStepsChanged();
  raw->OnAttached();
  engine().OnComponentAdded(*raw);
}

// Moves ownership only, for the whole subtree; root lists and parent links are left to SetParent.
void GameObject::MoveToScene(Scene& s) {
  if (&s == scene_) return;
  Scene& old = *scene_;
  engine().HierarchyChanged();
  auto owned = old.Release(*this);
  scene_ = &s;
  s.Adopt(std::move(owned));
  for (Transform* c : transform_.children()) c->gameObject().MoveToScene(s);
}

}  // namespace engine

/*
 * Turns a description into engine objects in two passes. Build walks the tree depth first, makes
 * each object, records its ids and applies its plain fields, but puts reference fields aside.
 * SetReferences then resolves those against the finished id table, so it must run after the last
 * Build call of the same Builder.
 */
#include "content/SceneBuilder.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/scene/GameObject.h"

namespace content {

namespace {

bool IsReference(const FieldInfo& f) {
  return f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef || f.kind == FieldKind::RefList;
}

class Builder {
 public:
  explicit Builder(engine::Scene& scene) : scene_(scene) {}

  engine::GameObject& Build(engine::Transform* parent, const ObjectDesc& d) {
    engine::GameObject& o = scene_.CreateObject(d.name, parent);
    o.SetTag(d.tag);
    o.SetLayer(d.layer);
    engine::Transform& t = o.transform();
    t.SetLocalPosition(d.position);
    t.SetLocalRotation(d.rotation);
    t.SetLocalScale(d.scale);
    for (const auto& id : d.ids) ids_[id] = &o;
    for (const ComponentDesc& cd : d.components) {
      engine::Component& c = cd.type->AddTo(o);
      for (const FieldDesc& f : cd.fields) {
        // The queue keeps pointers into the description, which must stay unchanged until
        // SetReferences has run. A reference field is thus applied after the plain ones, even if
        // it is listed first.
        if (IsReference(*f.field))
          deferred_.push_back({&c, &f});
        else
          f.field->apply(c, f.value, noReferences_);
      }
    }
    for (const ObjectDesc& child : d.children) Build(&t, child);
    if (!d.active) o.SetActive(false);
    return o;
  }

  // References may point forward, so they are set after the last object is made.
  void SetReferences() {
    RefResolver resolve = [this](const RefDesc& r) -> engine::GameObject* {
      if (r.none) return nullptr;
      // Scope and id form the key together, so two template instances can both use the id "lid"
      // and each reference finds its own.
      auto it = ids_.find({r.scope, r.id});
      if (it == ids_.end()) return nullptr;
      if (r.childPath.empty()) return it->second;
      // The child path is followed from the object the id names; a path without a match gives
      // null, as an unknown id does.
      engine::Transform* t = it->second->transform().Find(r.childPath);
      return t ? &t->gameObject() : nullptr;
    };
    for (auto& [component, field] : deferred_) field->field->apply(*component, field->value, resolve);
    deferred_.clear();
  }

 private:
  engine::Scene& scene_;
  std::map<std::pair<int, std::string>, engine::GameObject*> ids_;
  std::vector<std::pair<engine::Component*, const FieldDesc*>> deferred_;
  RefResolver noReferences_ = [](const RefDesc&) -> engine::GameObject* { return nullptr; };
};

}  // namespace

void BuildScene(engine::Scene& scene, const SceneDesc& description) {
  Builder b(scene);
  for (const ObjectDesc& root : description.roots) b.Build(nullptr, root);
  b.SetReferences();
}

engine::GameObject* BuildTemplate(engine::Scene& scene, engine::Transform* parent, const TemplateDesc& description) {
  Builder b(scene);
  engine::GameObject& top = b.Build(parent, description.root);
  b.SetReferences();
  return &top;
}

}  // namespace content

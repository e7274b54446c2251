#include "content/ComponentRegistry.h"

#include <cassert>

namespace content {

const FieldInfo* ComponentType::FindField(const std::string& name) const {
  for (const FieldInfo& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

std::vector<std::string> ComponentType::FieldNames() const {
  std::vector<std::string> out;
  for (const FieldInfo& f : fields_) out.push_back(f.name);
  return out;
}

bool ComponentType::Is(const std::function<bool(const engine::Component&)>& test) const {
  // Components are plain field holders until attached, so a detached instance answers type
  // questions; it is dropped at once, while the engine that made it (if any) still exists.
  std::unique_ptr<engine::Component> probe = make_();
  return test(*probe);
}

ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
  assert(!types_.count(type->name()) && "a component name is registered twice");
  ComponentType& ref = *type;
  std::string name = type->name();
  types_[name] = std::move(type);
  return ref;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, type] : types_) out.push_back(name);
  return out;
}

}  // namespace content

// The component types that level files may name, with their level-data fields.
//
//   registry.Register<engine::Camera>("Camera")
//       .Field("orthographicSize", &engine::Camera::orthographicSize)
//       .Field("backgroundColor", &engine::Camera::backgroundColor);
//
// A field's kind is deduced from the member: bool, int, float, std::string, an
// enumeration (its names registered once with Enum<E>), engine::Vector3 ([x, y, z]),
// engine::Color ("#RRGGBB" or "#RRGGBBAA"), a reference to an object (Handle of
// GameObject, GameObject*, Transform*) or to a component or interface (U*, Handle<U>),
// and std::vector of references. References are written "@id" and may point forward.
#pragma once

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace content {

enum class FieldKind { Bool, Int, Float, String, Enum, Vector, Color, ObjectRef, ComponentRef, RefList, Resource };

// What a resource-name field names; the name must exist in the asset library.
enum class ResourceKind { Mesh, Sprite, Material, Template };

// A reference as written in a file, checked before anything is built: the object
// with id in scope, then the descendant at childPath ("" for the object itself).
struct RefDesc {
  int scope = 0;
  std::string id;
  std::string childPath;
  bool none = false;  // null in the file
  std::string file, pointer;  // where it was written, for messages
};

using FieldData = std::variant<bool, int, float, std::string, engine::Vector3, engine::Color, RefDesc, std::vector<RefDesc>>;

// Finds the built object a reference names (nullptr for none).
using RefResolver = std::function<engine::GameObject*(const RefDesc&)>;

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Bool;
  // Enum: the names in file order and their values.
  std::vector<std::pair<std::string, int>> enumNames;
  ResourceKind resource = ResourceKind::Mesh;
  // ComponentRef and RefList of components: which components a reference may point to.
  std::function<bool(const engine::Component&)> accepts;
  bool listOfComponents = false;
  // Writes a checked value into the component.
  std::function<void(engine::Component&, const FieldData&, const RefResolver&)> apply;
};

class ComponentType {
 public:
  ComponentType(std::string name, std::function<engine::Component&(engine::GameObject&)> add,
                std::function<std::unique_ptr<engine::Component>()> make)
      : name_(std::move(name)), add_(std::move(add)), make_(std::move(make)) {}

  const std::string& name() const { return name_; }
  engine::Component& AddTo(engine::GameObject& object) const { return add_(object); }
  const FieldInfo* FindField(const std::string& name) const;
  std::vector<std::string> FieldNames() const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  // True when a component of this type passes the test (a never-attached instance is asked).
  bool Is(const std::function<bool(const engine::Component&)>& test) const;
  // A manager found through its first instance: a scene may hold only one.
  bool onePerScene() const { return onePerScene_; }
  void SetOnePerScene() { onePerScene_ = true; }

 private:
  template <class T>
  friend class ComponentBuilder;
  std::string name_;
  std::function<engine::Component&(engine::GameObject&)> add_;
  std::function<std::unique_ptr<engine::Component>()> make_;
  std::vector<FieldInfo> fields_;
  bool onePerScene_ = false;
};

class ComponentRegistry;
template <class T>
class ComponentBuilder;

namespace detail {
template <class M>
struct IsHandle : std::false_type {};
template <class U>
struct IsHandle<engine::Handle<U>> : std::true_type {
  using Target = U;
};
template <class M>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {
  using Element = E;
};

// How one reference target is stored in a member of type R.
template <class R>
struct RefTraits {
  static constexpr bool valid = false;
};
template <>
struct RefTraits<engine::GameObject*> {
  static constexpr bool valid = true, toComponent = false;
  static engine::GameObject* From(engine::GameObject* o) { return o; }
};
template <>
struct RefTraits<engine::Transform*> {
  static constexpr bool valid = true, toComponent = false;
  static engine::Transform* From(engine::GameObject* o) { return o ? &o->transform() : nullptr; }
};
template <>
struct RefTraits<engine::Handle<engine::GameObject>> {
  static constexpr bool valid = true, toComponent = false;
  static engine::Handle<engine::GameObject> From(engine::GameObject* o) { return o ? o->handle() : engine::Handle<engine::GameObject>(); }
};
template <>
struct RefTraits<engine::Handle<engine::Transform>> {
  static constexpr bool valid = true, toComponent = false;
  static engine::Handle<engine::Transform> From(engine::GameObject* o) {
    return o ? engine::Handle<engine::Transform>(&o->transform(), o->token()) : engine::Handle<engine::Transform>();
  }
};
template <class U>
U* FirstComponent(engine::GameObject* o) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (auto* u = dynamic_cast<U*>(c.get())) return u;
  return nullptr;
}
template <class U>
  requires std::is_polymorphic_v<U>
struct RefTraits<U*> {
  static constexpr bool valid = true, toComponent = true;
  using Target = U;
  static U* From(engine::GameObject* o) { return FirstComponent<U>(o); }
};
template <class U>
  requires(std::is_polymorphic_v<U> && !std::is_same_v<U, engine::GameObject> && !std::is_same_v<U, engine::Transform>)
struct RefTraits<engine::Handle<U>> {
  static constexpr bool valid = true, toComponent = true;
  using Target = U;
  static engine::Handle<U> From(engine::GameObject* o) {
    U* u = FirstComponent<U>(o);
    return u ? engine::Handle<U>(u, o->token()) : engine::Handle<U>();
  }
};
}  // namespace detail

class ComponentRegistry {
 public:
  // Registers a component type under the name files use; returns a builder for its fields.
  template <class T>
  ComponentBuilder<T> Register(const std::string& name);

  // The names of an enumeration's values, registered once for every field of that type.
  template <class E>
  void Enum(std::vector<std::pair<std::string, E>> names) {
    std::vector<std::pair<std::string, int>> table;
    for (auto& [n, v] : names) table.emplace_back(n, static_cast<int>(v));
    enums_[typeid(E)] = std::move(table);
  }
  const std::vector<std::pair<std::string, int>>* FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
  }

  const ComponentType* Find(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  ComponentType& Add(std::unique_ptr<ComponentType> type);
  std::map<std::string, std::unique_ptr<ComponentType>> types_;
  std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
};

template <class T>
class ComponentBuilder {
 public:
  ComponentBuilder(ComponentRegistry& registry, ComponentType& type) : registry_(registry), type_(type) {}

  // Only one of these in a scene (the game's managers are marked by their static Get()).
  ComponentBuilder& OnePerScene() {
    type_.SetOnePerScene();
    return *this;
  }

  // A level-data field stored in a member (of T or a base of T); the kind follows from the member's type.
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  ComponentBuilder& Field(const std::string& name, M C::*member) {
    FieldInfo f;
    f.name = name;
    Describe<M>(f);
    f.apply = [member](engine::Component& c, const FieldData& v, const RefResolver& resolve) {
      Store(static_cast<T&>(c).*member, v, resolve);
    };
    return AddField(std::move(f));
  }

  // An enumeration field with its own name table.
  template <class E, class C>
    requires(std::is_enum_v<E> && std::is_base_of_v<C, T>)
  ComponentBuilder& Field(const std::string& name, E C::*member, std::vector<std::pair<std::string, E>> names) {
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Enum;
    for (auto& [n, v] : names) f.enumNames.emplace_back(n, static_cast<int>(v));
    f.apply = [member](engine::Component& c, const FieldData& v, const RefResolver&) {
      static_cast<T&>(c).*member = static_cast<E>(std::get<int>(v));
    };
    return AddField(std::move(f));
  }

  // A string member that names a resource (mesh, sprite, material, template); the name is checked.
  template <class C>
    requires std::is_base_of_v<C, T>
  ComponentBuilder& Resource(const std::string& name, std::string C::*member, ResourceKind kind) {
    return ResourceSetter(name, kind, [member](T& c, const std::string& v) { c.*member = v; });
  }

  // A resource name handed to a setter (to load a material, say); the name is checked first.
  ComponentBuilder& ResourceSetter(const std::string& name, ResourceKind kind,
                                   std::function<void(T&, const std::string&)> set) {
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Resource;
    f.resource = kind;
    f.apply = [set](engine::Component& c, const FieldData& v, const RefResolver&) {
      set(static_cast<T&>(c), std::get<std::string>(v));
    };
    return AddField(std::move(f));
  }

  // A field with its own setter: V is any value kind a member could have (bool, int, float,
  // std::string, engine::Vector3, engine::Color, a registered enumeration).
  template <class V>
  ComponentBuilder& Setter(const std::string& name, std::function<void(T&, const V&)> set) {
    FieldInfo f;
    f.name = name;
    Describe<V>(f);
    f.apply = [set](engine::Component& c, const FieldData& v, const RefResolver& resolve) {
      V value{};
      Store(value, v, resolve);
      set(static_cast<T&>(c), value);
    };
    return AddField(std::move(f));
  }

 private:
  ComponentBuilder& AddField(FieldInfo f);

  template <class M>
  void Describe(FieldInfo& f) {
    if constexpr (std::is_same_v<M, bool>) {
      f.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, int>) {
      f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
      f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
      f.kind = FieldKind::String;
    } else if constexpr (std::is_enum_v<M>) {
      f.kind = FieldKind::Enum;
      const auto* table = registry_.FindEnum(typeid(M));
      assert(table && "register the enumeration's names with ComponentRegistry::Enum<E>() before a field of that type");
      if (table) f.enumNames = *table;
    } else if constexpr (std::is_same_v<M, engine::Vector3>) {
      f.kind = FieldKind::Vector;
    } else if constexpr (std::is_same_v<M, engine::Color>) {
      f.kind = FieldKind::Color;
    } else if constexpr (detail::IsVector<M>::value) {
      using R = typename detail::IsVector<M>::Element;
      static_assert(detail::RefTraits<R>::valid, "list fields hold references only");
      f.kind = FieldKind::RefList;
      if constexpr (detail::RefTraits<R>::toComponent) {
        DescribeTarget<typename detail::RefTraits<R>::Target>(f);
        f.listOfComponents = true;
      }
    } else if constexpr (detail::RefTraits<M>::valid) {
      if constexpr (detail::RefTraits<M>::toComponent) {
        f.kind = FieldKind::ComponentRef;
        DescribeTarget<typename detail::RefTraits<M>::Target>(f);
      } else {
        f.kind = FieldKind::ObjectRef;
      }
    } else {
      static_assert(sizeof(M) == 0, "this member type cannot be level data; use Setter with a supported value type");
    }
  }

  template <class U>
  static void DescribeTarget(FieldInfo& f) {
    f.accepts = [](const engine::Component& c) { return dynamic_cast<const U*>(&c) != nullptr; };
  }

  template <class M>
  static void Store(M& out, const FieldData& v, const RefResolver& resolve) {
    if constexpr (std::is_enum_v<M>) {
      out = static_cast<M>(std::get<int>(v));
    } else if constexpr (detail::IsVector<M>::value) {
      using R = typename detail::IsVector<M>::Element;
      out.clear();
      for (const RefDesc& r : std::get<std::vector<RefDesc>>(v)) out.push_back(detail::RefTraits<R>::From(resolve(r)));
    } else if constexpr (detail::RefTraits<M>::valid) {
      out = detail::RefTraits<M>::From(resolve(std::get<RefDesc>(v)));
    } else {
      out = std::get<M>(v);
    }
  }

  ComponentRegistry& registry_;
  ComponentType& type_;
};

template <class T>
ComponentBuilder<T>& ComponentBuilder<T>::AddField(FieldInfo f) {
  assert(!type_.FindField(f.name) && "a field is registered twice on one component type");
  type_.fields_.push_back(std::move(f));
  return *this;
}

template <class T>
ComponentBuilder<T> ComponentRegistry::Register(const std::string& name) {
  static_assert(std::is_base_of_v<engine::Component, T>, "only components can be registered");
  auto type = std::make_unique<ComponentType>(
      name, [](engine::GameObject& o) -> engine::Component& { return o.AddComponent<T>(); },
      [] { return std::unique_ptr<engine::Component>(std::make_unique<T>()); });
  // The game's managers are the components reached through a static Get().
  if constexpr (requires { T::Get(); }) type->SetOnePerScene();
  return ComponentBuilder<T>(*this, Add(std::move(type)));
}

// The registry of every game component, filled once by RegisterAllComponents.
const ComponentRegistry& GameRegistry();

}  // namespace content

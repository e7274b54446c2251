#include "content/registry/RegisterAll.h"

#include "core/EnumNames.h"

namespace content {

// The order, math and jigsaw features.
void RegisterFeatureRules(ComponentRegistry& registry);

void RegisterCoreEnums(ComponentRegistry& registry) {
  registry.Enum(EnumNameTable<EFeatureType>());
  registry.Enum(EnumNameTable<EGuzikType>());
  registry.Enum(EnumNameTable<EGuzikShapeType>());
  registry.Enum(EnumNameTable<EGuzikOrderType>());
  registry.Enum(EnumNameTable<EGuzikArrowType>());
  registry.Enum(EnumNameTable<Directions>());
}

void RegisterAllComponents(ComponentRegistry& registry) {
  RegisterCoreEnums(registry);
  RegisterEngineComponents(registry);
  RegisterInputComponents(registry);
  RegisterFeatureRules(registry);
}

const ComponentRegistry& GameRegistry() {
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterAllComponents(r);
    return r;
  }();
  return registry;
}

}  // namespace content

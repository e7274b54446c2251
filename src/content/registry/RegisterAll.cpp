#include "content/registry/RegisterAll.h"

#include "core/EnumNames.h"

namespace content {

// Levels (solution manager, bootstraps) and the shape feature with the box colours.
void RegisterLevelComponents(ComponentRegistry& registry);
void RegisterFeatureComponents(ComponentRegistry& registry);

// The order, math and jigsaw features.
void RegisterFeatureRules(ComponentRegistry& registry);

// The pressed-state sprite and the level in/out animation.
void RegisterAnimationComponents(ComponentRegistry& registry);

// Edge nodes and the ray-cast points of arrow buttons.
void RegisterEdgeDetectionComponents(ComponentRegistry& registry);

// The interface widgets, the overlay menu and its buttons.
void RegisterUiComponents(ComponentRegistry& registry);

// Rotators, their beams and the turn probe; inner cubes, openers and shape animators.
void RegisterMechanicsComponents(ComponentRegistry& registry);

// The connection-line manager, pieces, ends and their visual parts.
void RegisterConnectionLineComponents(ComponentRegistry& registry);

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
  RegisterAnimationComponents(registry);
  RegisterFeatureRules(registry);
  RegisterInputComponents(registry);
  RegisterLevelComponents(registry);
  RegisterFeatureComponents(registry);
  RegisterMechanicsComponents(registry);
  RegisterConnectionLineComponents(registry);
  RegisterEdgeDetectionComponents(registry);
  RegisterUiComponents(registry);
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

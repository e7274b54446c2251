#include "content/registry/RegisterAll.h"

namespace content {

void RegisterAllComponents(ComponentRegistry& registry) { RegisterEngineComponents(registry); }

const ComponentRegistry& GameRegistry() {
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterAllComponents(r);
    return r;
  }();
  return registry;
}

}  // namespace content

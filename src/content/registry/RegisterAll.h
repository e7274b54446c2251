// Registration of every component type that level files can name, one function per
// subsystem; RegisterAllComponents calls them all.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/ComponentRegistry.h"
#include "platform/tween/Ease.h"

namespace content {

void RegisterAllComponents(ComponentRegistry& registry);

// The names of the shared enumerations, for every field of those types.
void RegisterCoreEnums(ComponentRegistry& registry);
// The engine's components, and the names of the eases (for every field of type engine::Ease).
void RegisterEngineComponents(ComponentRegistry& registry);
// Every ease by the name level files use, in the enumeration's order.
std::vector<std::pair<std::string, engine::Ease>> EaseNameTable();
// Touch picking, the button and its touch block, cameras and assemblies.
void RegisterInputComponents(ComponentRegistry& registry);

}  // namespace content

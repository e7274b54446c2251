// Registration of every component type that level files can name, one function per
// subsystem; RegisterAllComponents calls them all.
#pragma once

#include "content/ComponentRegistry.h"

namespace content {

void RegisterAllComponents(ComponentRegistry& registry);

// The names of the shared enumerations, for every field of those types.
void RegisterCoreEnums(ComponentRegistry& registry);
void RegisterEngineComponents(ComponentRegistry& registry);
// Touch picking, the button and its touch block, cameras and assemblies.
void RegisterInputComponents(ComponentRegistry& registry);

}  // namespace content

// The checked description of a scene or an object template: everything a file
// said, with names resolved to registered types and every reference known to
// resolve. Building from it cannot fail.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/ComponentRegistry.h"
#include "platform/math/Math.h"

namespace content {

struct FieldDesc {
  const FieldInfo* field = nullptr;
  FieldData value;
};

struct ComponentDesc {
  const ComponentType* type = nullptr;
  std::vector<FieldDesc> fields;  // in the order they are applied; one entry per field
};

struct ObjectDesc {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  std::string layer = "Default";
  bool active = true;
  engine::Vector3 position;
  engine::Quaternion rotation;
  engine::Vector3 scale = engine::Vector3::One();
  // Ids for references, each in a scope: the file's own (0) or one template instance's.
  // A template's top object can carry its template id and the id the file gave it.
  std::vector<std::pair<int, std::string>> ids;
  // The "black" shortcut, kept here only when the registry has no box component (loader tests, fuzzer).
  bool black = false;
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::string file, pointer;  // where it was written, for messages
};

struct SceneDesc {
  std::string file;
  std::vector<ObjectDesc> roots;
  int scopeCount = 1;
};

}  // namespace content

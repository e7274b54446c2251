// Turns checked descriptions into engine objects. It only creates objects and
// attaches components (the caller's batch runs their creation steps afterwards),
// and it cannot fail: everything that could go wrong was found by the parser.
#pragma once

#include "content/LevelParser.h"
#include "content/SceneDescription.h"
#include "platform/scene/Scene.h"

namespace content {

// Builds every root of the description into scene, in order; references are set once all objects exist.
void BuildScene(engine::Scene& scene, const SceneDesc& description);

// Builds one template instance under parent (or as a root of scene) and returns its top object.
engine::GameObject* BuildTemplate(engine::Scene& scene, engine::Transform* parent, const TemplateDesc& description);

}  // namespace content

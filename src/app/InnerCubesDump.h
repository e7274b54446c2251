// Inner cubes, openers and shape animators in a dump: where each cube is and what it does, which
// cubes and partner each opener has, and each animator's kind and rest state.
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// `,"innerCubes":[...],"openers":[...],"shapeAnimators":[...]`, each list left out when the
// level has none of its kind. pathOf names an object as the dump does everywhere else.
std::string InnerCubesDump(const std::function<std::string(engine::GameObject&)>& pathOf);

}  // namespace app

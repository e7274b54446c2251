// What the two kinds of control buttons share: refusing a press while anything moves, the
// squash, the touch detector.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
}  // namespace engine
class TumblingCube;

namespace tumbling {

std::vector<engine::Handle<TumblingCube>> CollectCubes(engine::GameObject& anyObject);
bool AnyTumbling(const std::vector<engine::Handle<TumblingCube>>& cubes);
// False (with the refusal reported) when a press must be ignored.
bool AcceptPress(engine::GameObject& button, const std::vector<engine::Handle<TumblingCube>>& cubes);
void MakeTouchDetector(engine::GameObject& button, engine::Vector3 scale);
void Squash(engine::GameObject& button);

}  // namespace tumbling

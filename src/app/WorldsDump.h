// Box colours, black-and-white switches and worlds in a dump.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

// `,"world":N,"boxes":[{"path","black"}],"switches":[...],"portals":[...]`. World is the active
// camera's world (1 on a level without portals). pathOf names an object as the rest of the dump.
std::string WorldsDump(engine::Engine& engine, const std::function<std::string(engine::GameObject&)>& pathOf);

}  // namespace app

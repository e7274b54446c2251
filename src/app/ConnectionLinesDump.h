// The connection lines in a dump: each network with its pieces, which ends are joined, and
// whether every end is joined.
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace app {

// `,"connectionLines":{"networks":[...]}` for the level's line manager, or "" when it has none.
// pathOf names an object as the dump does everywhere else.
std::string ConnectionLinesDump(const std::function<std::string(engine::GameObject&)>& pathOf);

}  // namespace app

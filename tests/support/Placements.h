// Where every object of the active scene stands, bit for bit, and where two such texts part:
// an undo or a resume replays the level frame for frame, so even the float's sway must come back.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace test_support {

// One line per object in hierarchy order: its path, position, rotation (as hex floats) and
// whether it is active.
std::string Placements(engine::Engine& engine);

// The first line where two texts part (long lines cut round the first differing character),
// or empty when they are the same.
std::string FirstDifference(const std::string& got, const std::string& want);

}  // namespace test_support

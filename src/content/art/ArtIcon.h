// The game's icon: a box of the game's white material on its blue, with a pressed button glowing
// on one face. Drawn from the materials, so no picture is kept in the sources.
#pragma once

#include "platform/render/Image.h"

namespace art {

// size: pixels across, 16 to 4096.
engine::Image PaintGameIcon(int size);

}  // namespace art

// A level check the loader's format rules cannot make: every tumbling cube must stand in the
// frame its face table is made in, its up along the normal its face names in its parent's axes.
// A cube placed otherwise loads and plays, and takes a wrong face at its first edge roll.
#pragma once

#include "content/SceneDescription.h"

namespace content {

// Throws ContentError naming the first cube out of its frame, and the frame it needs.
void CheckTumblingFrames(const SceneDesc& scene);

}  // namespace content

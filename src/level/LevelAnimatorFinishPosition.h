// Marks where a level animator's assembly goes out to: the node's world position when the level starts.
#pragma once

#include "platform/scene/Component.h"

class LevelAnimatorFinishPosition : public engine::Component {};

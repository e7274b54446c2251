// Marks where a level animator's assembly comes in from: the node's world position when the level starts.
#pragma once

#include "platform/scene/Component.h"

class LevelAnimatorStartingPosition : public engine::Component {};

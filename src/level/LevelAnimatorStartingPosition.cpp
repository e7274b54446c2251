#include "level/LevelAnimatorStartingPosition.h"

// A marker has no behaviour: the level animator above it reads its node's position.

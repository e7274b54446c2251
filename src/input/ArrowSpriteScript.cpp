#include "input/ArrowSpriteScript.h"

// A marker has no behaviour: the arrow button looks its sprite up through it.

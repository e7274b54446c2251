#include "mechanics/edge/EdgeDetector.h"

// A marker has no behaviour.

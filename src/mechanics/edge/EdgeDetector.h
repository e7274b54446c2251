// Marks an object of the edge-detection set-up; it has no behaviour.
#pragma once

#include "platform/scene/Component.h"

class EdgeDetector : public engine::Component {};

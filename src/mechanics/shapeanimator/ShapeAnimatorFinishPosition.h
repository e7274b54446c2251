// Marker among a shape animator's descendants: the place a move goes to.
#pragma once

#include "platform/scene/Component.h"

class ShapeAnimatorFinishPosition : public engine::Component {};

// Marker among a shape animator's descendants: the place a move goes back to.
#pragma once

#include "platform/scene/Component.h"

class ShapeAnimatorStartPosition : public engine::Component {};

// Marker among a shape animator's descendants: the centre and axes of a turn.
#pragma once

#include "platform/scene/Component.h"

class ShapeAnimatorPivot : public engine::Component {};

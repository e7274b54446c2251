// Marks the sprite of the arrow symbol on an arrow button, so the button's authoring tool finds it.
#pragma once

#include "platform/scene/Component.h"

class ArrowSpriteScript : public engine::Component {};

// Marks a beam object; it has no behaviour.
#pragma once

#include "platform/scene/Component.h"

class Beam : public engine::Component {};

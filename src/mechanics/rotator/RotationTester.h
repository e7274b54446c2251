// Marks the root of the invisible probe a rotator makes for each turn ("Prefabs/RotationTester").
#pragma once

#include "platform/scene/Component.h"

class RotationTester : public engine::Component {};

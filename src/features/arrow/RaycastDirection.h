// The direction in which an arrow path leaves its first arrow; UP is where the arrow points.
#pragma once

#include <cstdint>

enum class RaycastDirection : std::int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

// The game's enumerations. Values are fixed: level files and saved state name them.
#pragma once

#include <cstdint>

// The puzzle feature a button belongs to; also the solution manager's unit of bookkeeping.
enum class EFeatureType : std::int32_t {
  SHAPE = 0,
  ORDER = 1,
  DIRECTION = 2,
  NONE = 3,
  INNER_CUBE_OPENER = 4,
  JIGSAW = 5,
  ARROW = 6,
  MATH = 7,
  CONNECTION_LINE = 8,
};

// Kind of a button (Guzik::guzikType); kept for level data, read by nothing.
enum class EGuzikType : std::int32_t {
  SHAPE = 0,
  INNER_CUBE_OPENER = 1,
  ROTATOR = 2,
};

// Shape group of a shape button.
enum class EGuzikShapeType : std::int32_t {
  TRIANGLE = 0,
  SQUARE = 1,
  CIRCLE = 2,
  EMPTY = 3,
  NONE = 4,
};

// Group of an order button.
enum class EGuzikOrderType : std::int32_t {
  BAR = 0,
  CIRCLE = 1,
  PUSH = 2,
  PUSH_BACK = 3,
};

// Group of an arrow button.
enum class EGuzikArrowType : std::int32_t {
  CIRCLE_ONE = 0,
  CIRCLE_TWO = 1,
};

// The face of the assembly a tumbling cube stands on.
enum class Directions : std::int32_t {
  UP = 0,
  DOWN = 1,
  RIGHT = 2,
  LEFT = 3,
};

/*
 * Converts enumeration values to their text names and back through one constant table per
 * enumeration. The public functions are thin wrappers that pick the table by type; three templates
 * do the work, scanning it from the front for a value or a name, or copying it whole into a
 * vector. Because both directions read the same rows, a name and its value cannot drift apart.
 */
#include "core/EnumNames.h"

#include <array>

namespace {

template <class E>
struct Named {
  std::string_view name;
  E value;
};

// The size is written out, so a new enumerator needs a new row and a larger count. A count above
// the number of rows would still compile and leave entries with an empty name and value 0. Rows
// follow value order, which EnumNameTable passes on to its callers.
constexpr std::array<Named<EFeatureType>, 9> kFeatureTypes{{
    {"SHAPE", EFeatureType::SHAPE},
    {"ORDER", EFeatureType::ORDER},
    {"DIRECTION", EFeatureType::DIRECTION},
    {"NONE", EFeatureType::NONE},
    {"INNER_CUBE_OPENER", EFeatureType::INNER_CUBE_OPENER},
    {"JIGSAW", EFeatureType::JIGSAW},
    {"ARROW", EFeatureType::ARROW},
    {"MATH", EFeatureType::MATH},
    {"CONNECTION_LINE", EFeatureType::CONNECTION_LINE},
}};

// SHAPE and INNER_CUBE_OPENER also occur in kFeatureTypes, where the latter is 4, not 1, so a name
// means something only together with its table.
constexpr std::array<Named<EGuzikType>, 3> kGuzikTypes{{
    {"SHAPE", EGuzikType::SHAPE},
    {"INNER_CUBE_OPENER", EGuzikType::INNER_CUBE_OPENER},
    {"ROTATOR", EGuzikType::ROTATOR},
}};

constexpr std::array<Named<EGuzikShapeType>, 5> kShapeTypes{{
    {"TRIANGLE", EGuzikShapeType::TRIANGLE},
    {"SQUARE", EGuzikShapeType::SQUARE},
    {"CIRCLE", EGuzikShapeType::CIRCLE},
    {"EMPTY", EGuzikShapeType::EMPTY},
    {"NONE", EGuzikShapeType::NONE},
}};

constexpr std::array<Named<EGuzikOrderType>, 4> kOrderTypes{{
    {"BAR", EGuzikOrderType::BAR},
    {"CIRCLE", EGuzikOrderType::CIRCLE},
    {"PUSH", EGuzikOrderType::PUSH},
    {"PUSH_BACK", EGuzikOrderType::PUSH_BACK},
}};

constexpr std::array<Named<EGuzikArrowType>, 2> kArrowTypes{{
    {"CIRCLE_ONE", EGuzikArrowType::CIRCLE_ONE},
    {"CIRCLE_TWO", EGuzikArrowType::CIRCLE_TWO},
}};

constexpr std::array<Named<Directions>, 4> kDirections{{
    {"UP", Directions::UP},
    {"DOWN", Directions::DOWN},
    {"RIGHT", Directions::RIGHT},
    {"LEFT", Directions::LEFT},
}};

// The returned view points at a string literal, so it stays valid for the whole run.
template <class E, std::size_t N>
std::string_view NameIn(const std::array<Named<E>, N>& table, E value) {
  for (const auto& entry : table)
    if (entry.value == value) return entry.name;
  return {};
}

template <class E, std::size_t N>
std::optional<E> ValueIn(const std::array<Named<E>, N>& table, std::string_view name) {
  for (const auto& entry : table)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

template <class E, std::size_t N>
std::vector<std::pair<std::string, E>> TableOf(const std::array<Named<E>, N>& table) {
  std::vector<std::pair<std::string, E>> out;
  out.reserve(N);
  for (const auto& entry : table) out.emplace_back(std::string(entry.name), entry.value);
  return out;
}

}  // namespace

std::string_view ToName(EFeatureType value) { return NameIn(kFeatureTypes, value); }
std::string_view ToName(EGuzikType value) { return NameIn(kGuzikTypes, value); }
std::string_view ToName(EGuzikShapeType value) { return NameIn(kShapeTypes, value); }
std::string_view ToName(EGuzikOrderType value) { return NameIn(kOrderTypes, value); }
std::string_view ToName(EGuzikArrowType value) { return NameIn(kArrowTypes, value); }
std::string_view ToName(Directions value) { return NameIn(kDirections, value); }

// ToName can be overloaded by its argument; here only the return type differs, so each function
// needs its own name.
std::optional<EFeatureType> EFeatureTypeFromName(std::string_view name) { return ValueIn(kFeatureTypes, name); }
std::optional<EGuzikType> EGuzikTypeFromName(std::string_view name) { return ValueIn(kGuzikTypes, name); }
std::optional<EGuzikShapeType> EGuzikShapeTypeFromName(std::string_view name) { return ValueIn(kShapeTypes, name); }
std::optional<EGuzikOrderType> EGuzikOrderTypeFromName(std::string_view name) { return ValueIn(kOrderTypes, name); }
std::optional<EGuzikArrowType> EGuzikArrowTypeFromName(std::string_view name) { return ValueIn(kArrowTypes, name); }
std::optional<Directions> DirectionsFromName(std::string_view name) { return ValueIn(kDirections, name); }

// The header declares the template without a general body, so using it for an enumeration with no
// specialization like these compiles but fails to link.
template <>
std::vector<std::pair<std::string, EFeatureType>> EnumNameTable<EFeatureType>() {
  return TableOf(kFeatureTypes);
}
template <>
std::vector<std::pair<std::string, EGuzikType>> EnumNameTable<EGuzikType>() {
  return TableOf(kGuzikTypes);
}
template <>
std::vector<std::pair<std::string, EGuzikShapeType>> EnumNameTable<EGuzikShapeType>() {
  return TableOf(kShapeTypes);
}
template <>
std::vector<std::pair<std::string, EGuzikOrderType>> EnumNameTable<EGuzikOrderType>() {
  return TableOf(kOrderTypes);
}
template <>
std::vector<std::pair<std::string, EGuzikArrowType>> EnumNameTable<EGuzikArrowType>() {
  return TableOf(kArrowTypes);
}
template <>
std::vector<std::pair<std::string, Directions>> EnumNameTable<Directions>() {
  return TableOf(kDirections);
}

// Each enumeration's values by name, as level files and traces spell them ("SHAPE", "PUSH_BACK").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Enums.h"

// The name of a value; empty for a value outside the enumeration.
std::string_view ToName(EFeatureType value);
std::string_view ToName(EGuzikType value);
std::string_view ToName(EGuzikShapeType value);
std::string_view ToName(EGuzikOrderType value);
std::string_view ToName(EGuzikArrowType value);
std::string_view ToName(Directions value);

// The value of an exact, case-sensitive name; none for any other string.
std::optional<EFeatureType> EFeatureTypeFromName(std::string_view name);
std::optional<EGuzikType> EGuzikTypeFromName(std::string_view name);
std::optional<EGuzikShapeType> EGuzikShapeTypeFromName(std::string_view name);
std::optional<EGuzikOrderType> EGuzikOrderTypeFromName(std::string_view name);
std::optional<EGuzikArrowType> EGuzikArrowTypeFromName(std::string_view name);
std::optional<Directions> DirectionsFromName(std::string_view name);

// Every (name, value) pair in value order; the form the component registry takes.
template <class E>
std::vector<std::pair<std::string, E>> EnumNameTable();

template <>
std::vector<std::pair<std::string, EFeatureType>> EnumNameTable<EFeatureType>();
template <>
std::vector<std::pair<std::string, EGuzikType>> EnumNameTable<EGuzikType>();
template <>
std::vector<std::pair<std::string, EGuzikShapeType>> EnumNameTable<EGuzikShapeType>();
template <>
std::vector<std::pair<std::string, EGuzikOrderType>> EnumNameTable<EGuzikOrderType>();
template <>
std::vector<std::pair<std::string, EGuzikArrowType>> EnumNameTable<EGuzikArrowType>();
template <>
std::vector<std::pair<std::string, Directions>> EnumNameTable<Directions>();

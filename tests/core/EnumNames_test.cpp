/*
 * Pins down the enumerations' numeric values and their conversion to and from names. Static
 * assertions fix selected numbers at compile time, a template walks each name table in both
 * directions, and the remaining tests cover chosen names and bad input.
 */
#include "core/EnumNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

static_assert(std::is_same_v<std::underlying_type_t<EFeatureType>, std::int32_t>);
static_assert(static_cast<int>(EFeatureType::CONNECTION_LINE) == 8);
static_assert(static_cast<int>(EFeatureType::NONE) == 3);
static_assert(static_cast<int>(EGuzikShapeType::NONE) == 4);
static_assert(static_cast<int>(EGuzikOrderType::PUSH_BACK) == 3);
static_assert(static_cast<int>(Directions::LEFT) == 3);

// Every table round-trips, its values are 0..n-1 in order, and the names are unique.
template <class E>
void ExpectRoundTrip(std::optional<E> (*fromName)(std::string_view), std::size_t count) {
  auto table = EnumNameTable<E>();
  // The count is written out by the caller, so adding or removing an enumerator means updating it
  // there.
  ASSERT_EQ(table.size(), count);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& [name, value] = table[i];
    // A row's position must equal its value, so reordering a table fails even if its names are
    // right.
    EXPECT_EQ(static_cast<std::size_t>(value), i) << name;
    EXPECT_EQ(ToName(value), name);
    // Has to stop the helper on failure, because the next line dereferences the optional.
    ASSERT_TRUE(fromName(name).has_value()) << name;
    // This is also what proves names unique: if two rows shared one, the lookup could return only
    // one of their values.
    EXPECT_EQ(*fromName(name), value) << name;
  }
}

TEST(EnumNames, EveryEnumerationRoundTrips) {
  ExpectRoundTrip<EFeatureType>(&EFeatureTypeFromName, 9);
  ExpectRoundTrip<EGuzikType>(&EGuzikTypeFromName, 3);
  ExpectRoundTrip<EGuzikShapeType>(&EGuzikShapeTypeFromName, 5);
  ExpectRoundTrip<EGuzikOrderType>(&EGuzikOrderTypeFromName, 4);
  ExpectRoundTrip<EGuzikArrowType>(&EGuzikArrowTypeFromName, 2);
  ExpectRoundTrip<Directions>(&DirectionsFromName, 4);
}

TEST(EnumNames, NamesMatchTheirValues) {
  EXPECT_EQ(EFeatureTypeFromName("SHAPE"), EFeatureType::SHAPE);
  EXPECT_EQ(EFeatureTypeFromName("INNER_CUBE_OPENER"), EFeatureType::INNER_CUBE_OPENER);
  EXPECT_EQ(EGuzikTypeFromName("INNER_CUBE_OPENER"), EGuzikType::INNER_CUBE_OPENER);
  EXPECT_EQ(EGuzikShapeTypeFromName("NONE"), EGuzikShapeType::NONE);
  EXPECT_EQ(EGuzikOrderTypeFromName("CIRCLE"), EGuzikOrderType::CIRCLE);
  EXPECT_EQ(EGuzikArrowTypeFromName("CIRCLE_TWO"), EGuzikArrowType::CIRCLE_TWO);
  EXPECT_EQ(DirectionsFromName("RIGHT"), Directions::RIGHT);
}

TEST(EnumNames, UnknownNamesAreNone) {
  // Lookup is exact: a change of case, a space at either end or a number in text form must not
  // match.
  for (std::string_view bad : {"", "shape", "Shape", "SHAPE ", " SHAPE", "3", "SQUARE"})
    EXPECT_FALSE(EFeatureTypeFromName(bad).has_value()) << "'" << bad << "'";
  EXPECT_FALSE(EGuzikOrderTypeFromName("PUSHBACK").has_value());
  EXPECT_FALSE(DirectionsFromName("up").has_value());
}

TEST(EnumNames, ValueOutsideTheEnumerationHasNoName) {
  EXPECT_TRUE(ToName(static_cast<EFeatureType>(42)).empty());
  // Negative values matter because using one directly as a table index would read before its
  // start.
  EXPECT_TRUE(ToName(static_cast<Directions>(-1)).empty());
}

}  // namespace

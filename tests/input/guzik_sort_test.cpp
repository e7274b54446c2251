// The records that order buttons for the level-finish sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "input/Guzik.h"
#include "platform/Engine.h"

namespace {

using SortType = Guzik::SortType;
using engine::Vector3;

// Pairs a sort type with the button names expected first to last once the records are sorted
// ascending by CompareTo.
struct SortCase {
  const char* name;
  SortType type;
  std::vector<std::string> order;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name in failure
// messages; without it the struct would show as raw bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class GuzikSortTest : public ::testing::TestWithParam<SortCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), nullptr)); }
  Guzik& Make(const std::string& name, Vector3 position) {
    engine::GameObject& o = e.activeScene().CreateObject(name);
    o.transform().SetPosition(position);
    return o.AddComponent<Guzik>();
  }
  engine::Engine e;
};

TEST_P(GuzikSortTest, SortsByWorldPositionTakenWhenTheRecordIsMade) {
  // The four x values differ and so do the four y values, so each sort type has exactly one right
  // order and std::sort's lack of stability cannot matter. X_LEFT goes by rising x: b at -1, a at
  // 0, d at 1, c at 3.
  std::vector<Guzik*> buttons = {&Make("a", {0, 2, 0}), &Make("b", {-1, 0, 5}), &Make("c", {3, -1, 0}),
                                 &Make("d", {1, 1, -2})};
  std::vector<Guzik::GuzikSort> records;
  for (Guzik* g : buttons) records.emplace_back(g, GetParam().type);
  // Moving a button afterwards does not change its record.
  buttons[0]->transform().SetPosition({100, 100, 0});
  // By now a stands at x 100, so a record that read the live position would put it last for
  // X_LEFT, giving b, d, c, a. The comparison with zero turns the three-way result into the strict
  // "less than" std::sort needs.
  std::sort(records.begin(), records.end(), [](const auto& p, const auto& q) { return p.CompareTo(q) < 0; });
  std::vector<std::string> order;
  for (const auto& r : records) order.push_back(r.guzik->gameObject().name());
  EXPECT_EQ(order, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Orders, GuzikSortTest,
                         ::testing::Values(SortCase{"XLeft", SortType::X_LEFT, {"b", "a", "d", "c"}},
                                           SortCase{"XRight", SortType::X_RIGHT, {"c", "d", "a", "b"}},
                                           SortCase{"YUp", SortType::Y_UP, {"a", "d", "b", "c"}},
                                           SortCase{"YDown", SortType::Y_DOWN, {"c", "b", "d", "a"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(GuzikSortCompare, EqualKeysCompareEqualAndTheOrderIsThreeWay) {
  engine::Engine e;
  ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), nullptr));
  engine::GameObject& p = e.activeScene().CreateObject("p");
  engine::GameObject& q = e.activeScene().CreateObject("q");
  q.transform().SetPosition({0, 0, 7});  // differs only in z
  Guzik& gp = p.AddComponent<Guzik>();
  Guzik& gq = q.AddComponent<Guzik>();
  for (SortType t : {SortType::X_LEFT, SortType::X_RIGHT, SortType::Y_UP, SortType::Y_DOWN})
    EXPECT_EQ(Guzik::GuzikSort(&gp, t).CompareTo(Guzik::GuzikSort(&gq, t)), 0);
  // The records below are made anew in each expression, so they take this position. With x 0
  // against 2, gp comes first for X_LEFT; Y_UP puts the higher y first, so there gp comes after
  // gq.
  q.transform().SetPosition({2, 2, 0});
  EXPECT_EQ(Guzik::GuzikSort(&gp, SortType::X_LEFT).CompareTo(Guzik::GuzikSort(&gq, SortType::X_LEFT)), -1);
  EXPECT_EQ(Guzik::GuzikSort(&gq, SortType::X_LEFT).CompareTo(Guzik::GuzikSort(&gp, SortType::X_LEFT)), 1);
  EXPECT_EQ(Guzik::GuzikSort(&gp, SortType::Y_UP).CompareTo(Guzik::GuzikSort(&gq, SortType::Y_UP)), 1);
  // The keys are given by hand and win over where the buttons stand: x 1 against 0 gives 1, though
  // gq's own x of 2 is the larger. The extra parentheses stop the commas inside the braces from
  // splitting the macro's arguments.
  EXPECT_EQ((Guzik::GuzikSortX{{1, 0, 0}, &gp}.CompareTo(Guzik::GuzikSortX{{0, 5, 0}, &gq})), 1);
  EXPECT_EQ((Guzik::GuzikSortY{{1, 0, 0}, &gp}.CompareTo(Guzik::GuzikSortY{{0, 5, 0}, &gq})), -1);
}

}  // namespace

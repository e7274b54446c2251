// The solution manager's rules objects: found in the scene whatever order it holds them in, the
// solved table and the checks each in their own order, pop-back and the colour switch reaching
// the right object, and every shipped level holding every rules object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/HeadlessRunner.h"
#include "content/ComponentRegistry.h"
#include "content/registry/RegisterAll.h"
#include "core/EnumNames.h"
#include "features/IFeatureRules.h"
#include "features/jigsaw/FeatureJigsawManager.h"
#include "features/math/FeatureMathManager.h"
#include "features/order/FratureOrderManager.h"
#include "features/shape/FeatureShapeManager.h"
#include "input/IGuzikFeature.h"
#include "level/SolutionManager.h"
#include "level/solution_fixture.h"
#include "levels/shipped_levels.h"
#include "platform/Engine.h"

namespace {

using F = EFeatureType;

// The two expected orders differ only in JIGSAW and ORDER, which swap places. The tests compare
// the solved table with kTable and the sequence of checks with kChecks, so a change of either
// order in the solution manager has to be repeated here.
const std::vector<F> kTable = {F::SHAPE, F::JIGSAW, F::ORDER, F::ARROW, F::MATH};
const std::vector<F> kChecks = {F::SHAPE, F::ORDER, F::JIGSAW, F::ARROW, F::MATH};

std::string Name(F kind) { return std::string(ToName(kind)); }

// A rules object of any kind that writes what it is asked into a log.
class FakeRules : public engine::Component, public IFeatureRules {
 public:
  F kind = F::NONE;
  std::string tag;  // tells two objects of one kind apart in the log
  // When set, Check() reports the kind solved to the current solution manager while that manager
  // is still going through its checks.
  bool solvedAtCheck = false;
  std::vector<std::string>* log = nullptr;

  F GetFeatureType() const override { return kind; }
  void PopBackLastGuziks() override { Note("pop back"); }
  void Check() override {
    Note("check");
    if (solvedAtCheck) SolutionManager::Get()->SetFeatureSolved(kind);
  }
  void SwitchBlackAndWhite() override { Note("switch"); }

 private:
  // Entries read like "check MATH", or "check SHAPE first" with a tag; the tag brings its own
  // leading space. Prefixed() builds the same wording for untagged objects, so the two must change
  // together.
  void Note(const char* what) {
    if (log) log->push_back(std::string(what) + " " + Name(kind) + tag);
  }
};

// What a level scene holds besides the solution manager, in scene order.
struct Slot {
  // Not explicit, and with defaults for all but the kind, so that tests can write {F::MATH} for an
  // untagged fake and {F::MATH, true} for the game's own object.
  Slot(F k, bool r = false, std::string t = "") : kind(k), real(r), tag(std::move(t)) {}
  F kind;
  bool real;  // the game's rules object of that kind instead of a fake
  std::string tag;
};

class FeatureRulesTest : public ::testing::Test {
 protected:
  engine::Engine e;
  std::vector<std::string> log;

  // Solved() reads the recorded trace, so recording must be on before a level is loaded.
  void SetUp() override { e.trace().SetRecording(true); }

  // Opens a build of bootstrap, level and a next scene, and returns after the level's first frame
  // with an empty trace. The log is not emptied, so tests clear it themselves before the call they
  // examine. The solvedAtCheck flag reaches only the fakes; real rules objects decide for
  // themselves.
  void Load(const std::vector<Slot>& slots, bool solvedAtCheck = false) {
    // The engine keeps this function in its build, and the "next" entry could run it after Load()
    // has returned, so the slots and the flag are captured by value.
    auto build = [this, slots, solvedAtCheck](engine::Scene& s, std::string&) {
      // The manager is added before any rules object exists, so it cannot fill its table at this
      // moment and has to look for them later.
      s.CreateObject("SolutionManager").AddComponent<SolutionManager>();
      for (const Slot& slot : slots) {
        engine::GameObject& o = s.CreateObject("Rules " + Name(slot.kind) + slot.tag);
        if (slot.real) {
          AddReal(o, slot.kind);
          continue;
        }
        FakeRules& f = o.AddComponent<FakeRules>();
        f.kind = slot.kind;
        f.tag = slot.tag;
        f.solvedAtCheck = solvedAtCheck;
        f.log = &log;
      }
      return true;
    };
    e.SetBuild({rules_test::BootstrapEntry(), {"level", build}, {"next", build}});
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    e.Frame(rules_test::kFrame);  // the bootstrap sends the game to scene 1
    ASSERT_EQ(e.activeSceneBuildIndex(), 1);
    // This runs the level's own first frame. What it writes to the trace is dropped below, so that
    // Solved() reports only what a test sets off.
    e.Frame(rules_test::kFrame);
    e.trace().ClearRecorded();
  }

  static void AddReal(engine::GameObject& o, F kind) {
    switch (kind) {
      case F::SHAPE:
        o.AddComponent<FeatureShapeManager>();
        break;
      case F::ORDER:
        o.AddComponent<FratureOrderManager>();
        break;
      case F::JIGSAW:
        o.AddComponent<FeatureJigsawManager>();
        break;
      case F::MATH:
        o.AddComponent<FeatureMathManager>();
        break;
      // ARROW ends here as well, so a slot for it has to stay a fake; asking for a real one fails
      // the test.
      default:
        ADD_FAILURE() << "no rules class of kind " << Name(kind);
    }
  }

  SolutionManager& Solution() { return *SolutionManager::Get(); }
  // Keeps the order in which the table is iterated, since that order is what the tests compare.
  std::vector<F> TableKinds() {
    std::vector<F> out;
    for (const auto& entry : Solution().featuresOnLevelComplete) out.push_back(entry.first);
    return out;
  }
  // Lists the features in the order in which they were reported solved since the last clearing of
  // the trace. Repeats are kept, so a feature reported twice shows up as a difference.
  std::vector<std::string> Solved() {
    std::vector<std::string> out;
    for (const engine::TraceEvent& ev : e.trace().recorded())
      if (ev.type == "solved")
        if (const engine::TraceValue* v = ev.Find("feature"))
          if (auto* s = std::get_if<std::string>(&v->value)) out.push_back(*s);
    return out;
  }
};

// Each kind becomes a fake with an empty tag, in the given scene order.
std::vector<Slot> Fakes(const std::vector<F>& kinds) {
  std::vector<Slot> out;
  for (F k : kinds) out.push_back({k});
  return out;
}

std::vector<std::string> Prefixed(const std::string& what, const std::vector<F>& kinds) {
  std::vector<std::string> out;
  for (F k : kinds) out.push_back(what + " " + Name(k));
  return out;
}

// --- The orders do not follow the scene ---

struct SceneOrderCase {
  const char* name;
  std::vector<F> sceneOrder;
};

void PrintTo(const SceneOrderCase& c, std::ostream* os) { *os << c.name; }

class SceneOrder : public FeatureRulesTest, public ::testing::WithParamInterface<SceneOrderCase> {};

TEST_P(SceneOrder, TableAndChecksKeepTheirOwnOrders) {
  Load(Fakes(GetParam().sceneOrder));
  EXPECT_EQ(TableKinds(), kTable);
  for (const auto& entry : Solution().featuresOnLevelComplete) EXPECT_FALSE(entry.second);
  // Whatever loading wrote is dropped, so the log holds just the checks made by the next call.
  log.clear();
  Solution().CheckSolutionsComplete();
  EXPECT_EQ(log, Prefixed("check", kChecks));
}

// With the scene in table order, checks that followed the scene would come out wrong; with the
// scene in check order, the table would. The other two orders match neither list, so following the
// scene fails both comparisons.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneOrder,
    ::testing::Values(SceneOrderCase{"TableOrder", kTable}, SceneOrderCase{"CheckOrder", kChecks},
                      SceneOrderCase{"Reversed", {F::MATH, F::ARROW, F::ORDER, F::JIGSAW, F::SHAPE}},
                      SceneOrderCase{"Shuffled", {F::ORDER, F::MATH, F::SHAPE, F::ARROW, F::JIGSAW}}),
    [](const ::testing::TestParamInfo<SceneOrderCase>& p) { return std::string(p.param.name); });

// MATH comes first in the scene and SHAPE twice, so the test covers order and duplicates together.
// The second SHAPE object must neither add an entry nor receive a check or a pop-back.
TEST_F(FeatureRulesTest, OnlyTheFirstObjectOfAKindCounts) {
  Load({{F::MATH}, {F::SHAPE, false, " first"}, {F::SHAPE, false, " second"}});
  EXPECT_EQ(TableKinds(), (std::vector<F>{F::SHAPE, F::MATH}));
  log.clear();
  Solution().CheckSolutionsComplete();
  EXPECT_EQ(log, (std::vector<std::string>{"check SHAPE first", "check MATH"}));
  log.clear();
  // The active feature is set by hand, as if a SHAPE button had been tapped last. The tap on MATH
  // then leaves SHAPE, and the pop-back must go to the same object that received the check.
  Solution().activeFeature = F::SHAPE;
  Solution().HandleGuzikClick(F::MATH);
  EXPECT_EQ(log, (std::vector<std::string>{"pop back SHAPE first"}));
}

TEST_F(FeatureRulesTest, MissingKindsLeaveNoGapAndNoEntry) {
  Load(Fakes({F::MATH, F::SHAPE}));
  EXPECT_EQ(TableKinds(), (std::vector<F>{F::SHAPE, F::MATH}));
  log.clear();
  // A feature without a rules object can still be the active one; leaving it must pass without a
  // pop-back, and the tap must still be accepted.
  Solution().activeFeature = F::ORDER;  // no order rules in this scene
  EXPECT_TRUE(Solution().HandleGuzikClick(F::SHAPE));
  EXPECT_TRUE(log.empty());
}

// --- Pop-back reaches the active feature's rules object ---

struct PopBackCase {
  const char* name;
  F active;
  // The kind of the button tapped while the other one is active; it becomes the active feature
  // whether or not a pop-back happened.
  F touched;
  std::vector<std::string> expected;
};

void PrintTo(const PopBackCase& c, std::ostream* os) { *os << c.name; }

class PopBack : public FeatureRulesTest, public ::testing::WithParamInterface<PopBackCase> {};

TEST_P(PopBack, ReachesOnlyTheActiveFeaturesRules) {
  const PopBackCase& c = GetParam();
  // All five rules objects are present, so a pop-back sent to the wrong one, or to several, shows
  // in the log.
  Load(Fakes(kTable));
  log.clear();
  Solution().activeFeature = c.active;
  EXPECT_TRUE(Solution().HandleGuzikClick(c.touched));
  EXPECT_EQ(log, c.expected);
  EXPECT_EQ(Solution().activeFeature, c.touched);
}

// The first five cases leave each kind that has rules for a different one. The last four expect an
// empty log: a tap on the same kind goes on with its run, the opener and the connection line have
// no rules object, and with NONE active there is nothing to leave.
INSTANTIATE_TEST_SUITE_P(
    Table, PopBack,
    ::testing::Values(PopBackCase{"Shape", F::SHAPE, F::MATH, {"pop back SHAPE"}},
                      PopBackCase{"Jigsaw", F::JIGSAW, F::SHAPE, {"pop back JIGSAW"}},
                      PopBackCase{"Order", F::ORDER, F::ARROW, {"pop back ORDER"}},
                      PopBackCase{"Arrow", F::ARROW, F::ORDER, {"pop back ARROW"}},
                      PopBackCase{"Math", F::MATH, F::NONE, {"pop back MATH"}},
                      PopBackCase{"SameKindKeepsItsRun", F::ORDER, F::ORDER, {}},
                      PopBackCase{"OpenerHasNoRules", F::INNER_CUBE_OPENER, F::SHAPE, {}},
                      PopBackCase{"ConnectionLineHasNoRules", F::CONNECTION_LINE, F::SHAPE, {}},
                      PopBackCase{"NothingActive", F::NONE, F::JIGSAW, {}}),
    [](const ::testing::TestParamInfo<PopBackCase>& p) { return std::string(p.param.name); });

TEST_F(FeatureRulesTest, ColourSwitchAsksEveryRulesObjectOnce) {
  Load(Fakes({F::MATH, F::ARROW, F::SHAPE, F::JIGSAW, F::ORDER}));
  log.clear();
  Solution().SwitchBlackAndWhiteOfFeatures();
  // No order is promised for the switch, so both lists are sorted. Sorting keeps duplicates, so an
  // object asked twice still fails the comparison.
  std::sort(log.begin(), log.end());
  std::vector<std::string> expected = Prefixed("switch", kTable);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(log, expected);
}

// --- The game's rules objects, with the arrow's slot ---

// The four rules classes of the game and a stand-in arrow, in a scene order unlike either
// order, with no buttons: every one reports its feature solved at the first check.
TEST_F(FeatureRulesTest, GameRulesTakeTheirPlacesBesideAnArrow) {
  // Only ARROW is a fake, and the flag makes it report itself solved; without that, its entry
  // would stay false and the level could not be complete.
  Load({{F::MATH, true}, {F::ARROW}, {F::JIGSAW, true}, {F::ORDER, true}, {F::SHAPE, true}},
       /*solvedAtCheck=*/true);
  EXPECT_EQ(TableKinds(), kTable);
  Solution().CheckSolutionsComplete();
  std::vector<std::string> expected;
  for (F k : kChecks) expected.push_back(Name(k));
  // The solved events come out in check order, not table order, because each feature reports
  // during its own check.
  EXPECT_EQ(Solved(), expected);
  EXPECT_TRUE(Solution().IsLevelComplete());
}

TEST_F(FeatureRulesTest, ColourSwitchFlipsShapeAndOrderButNotJigsaw) {
  Load({{F::SHAPE, true}, {F::ORDER, true}, {F::JIGSAW, true}, {F::MATH, true}});
  struct Flip {
    int before, after;
  };
  // 1 and 0 change places, while -1 stays as it is. The jigsaw manager must keep its value in all
  // three rounds.
  for (Flip f : {Flip{1, 0}, Flip{0, 1}, Flip{-1, -1}}) {
    SCOPED_TRACE("asked " + std::to_string(f.before));
    FeatureShapeManager::Get()->blackOrWhite = f.before;
    FratureOrderManager::Get()->blackOrWhite = f.before;
    FeatureJigsawManager::Get()->blackOrWhite = f.before;
    Solution().SwitchBlackAndWhiteOfFeatures();
    EXPECT_EQ(FeatureShapeManager::Get()->blackOrWhite, f.after);
    EXPECT_EQ(FratureOrderManager::Get()->blackOrWhite, f.after);
    EXPECT_EQ(FeatureJigsawManager::Get()->blackOrWhite, f.before);
  }
}

// --- Every shipped level holds every rules object ---

std::vector<std::string> RulesClasses() {
  // The list is taken from the registry by testing each registered class for the IFeatureRules
  // interface. A rules class that is registered later therefore joins it unprompted, and every
  // shipped level is then required to hold one.
  content::ComponentRegistry registry;
  content::RegisterAllComponents(registry);
  std::vector<std::string> out;
  for (const std::string& name : registry.Names())
    if (registry.Find(name)->Is([](const engine::Component& c) { return dynamic_cast<const IFeatureRules*>(&c); }))
      out.push_back(name);
  return out;
}

// A guard for the level test below, which would demand less if a class dropped out of the
// registry. Further rules classes do not fail it.
TEST(RulesClasses, TheFiveFeaturesOfTheGameAreRegisteredForLevelFiles) {
  std::vector<std::string> names = RulesClasses();
  for (const char* n : {"FeatureShapeManager", "FratureOrderManager", "FeatureJigsawManager", "FeatureArrowManager",
                        "FeatureMathManager"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

// The parameter is the level file's name without its extension.
class ShippedLevel : public ::testing::TestWithParam<std::string> {};

// A rules class left out of the level base would leave its feature out of every level's table:
// its buttons would not count towards the finish.
TEST_P(ShippedLevel, HoldsEveryRulesObjectAndAnEntryForEveryFeatureOfItsButtons) {
  app::RunnerOptions options;
  options.levelFile = (shipped::LevelsDir() / (GetParam() + ".json")).string();
  app::HeadlessRunner runner(options);
  std::string error;
  ASSERT_TRUE(runner.Start(&error)) << error;
  engine::Engine& e = runner.engine();
  // The bootstrap needs some frames to open the level. The bound of five ends the loop if it never
  // does, and the assertion after it reports that.
  for (int i = 0; i < 5 && e.activeSceneBuildIndex() != 1; ++i) runner.Frame();
  ASSERT_EQ(e.activeSceneBuildIndex(), 1);
  SolutionManager* solution = SolutionManager::Get();
  ASSERT_NE(solution, nullptr);

  std::vector<F> table;
  for (const auto& entry : solution->featuresOnLevelComplete) table.push_back(entry.first);
  std::vector<F> inOrder;
  // Picks out of kTable the kinds that the level's table holds. The result equals the table only
  // if that is free of repeats, in order and without foreign kinds: {SHAPE, MATH, ORDER} would
  // give {SHAPE, ORDER, MATH} and fail.
  std::copy_if(kTable.begin(), kTable.end(), std::back_inserter(inOrder),
               [&](F k) { return std::find(table.begin(), table.end(), k) != table.end(); });
  EXPECT_EQ(table, inOrder) << "the table holds a kind twice, out of order, or one with no place";

  content::ComponentRegistry registry;
  content::RegisterAllComponents(registry);
  for (const std::string& cls : RulesClasses()) {
    bool found = false;
    for (IFeatureRules* r : e.FindObjectsOfType<IFeatureRules>()) {
      const engine::Component& placed = dynamic_cast<const engine::Component&>(*r);
      // The exact dynamic types are compared, so an object of a derived class would not count as
      // the registered class itself.
      found = found || registry.Find(cls)->Is([&](const engine::Component& c) { return typeid(c) == typeid(placed); });
    }
    EXPECT_TRUE(found) << "no " << cls << " in the level";
  }

  for (IGuzikFeature* f : e.FindObjectsOfType<IGuzikFeature>()) {
    const F kind = f->GetFeatureType();
    // Kinds without a place in the table, such as the opener, need no entry.
    if (std::find(kTable.begin(), kTable.end(), kind) == kTable.end()) continue;
    EXPECT_NE(std::find(table.begin(), table.end(), kind), table.end())
        << "a " << Name(kind) << " button but no " << Name(kind) << " entry";
  }
}

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> out;
  const std::vector<std::string> scenes = shipped::BuildScenes();
  // Starts at 1, so the first scene of the build is not tested as a level.
  for (size_t i = 1; i < scenes.size(); ++i) out.push_back(shipped::Stem(scenes[i]));
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores here, so a
                           // stem like "a-1" becomes "La_1". Two stems that differ only in
                           // punctuation would collide, and test names must be unique. The cast is
                           // needed because isalnum is undefined for negative char values.
                           for (char c : p.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return "L" + name;
                         });

}  // namespace

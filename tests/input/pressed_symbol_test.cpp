// A button's symbol follows its pressed-state sprite: light on a pressed face, back to its own
// colour when released; a symbol in its own colours shrinks instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/HeadlessRunner.h"
#include "input/Guzik.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/PressedSymbolScript.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace {

// Loads a level in a headless runner, presses its buttons through PressThis rather than by taps,
// and steps frames to compare a symbol's material colour and scale with those read before the
// press. Both tests press, wait, check, then press again and check the return to rest. SetUp
// builds a new runner for each test, so no pressed state carries over.
class PressedSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_TEST_DIR) + "/render/distinctions.json";
    runner_ = std::make_unique<app::HeadlessRunner>(options);
    std::string error;
    ASSERT_TRUE(runner_->Start(&error)) << error;
    ASSERT_TRUE(runner_->Settle());
  }

  // The name must belong to an object in the loaded level that has a Guzik, as both results are
  // dereferenced at once.
  Guzik& Button(const std::string& name) { return *runner_->FindObject(name)->GetComponent<Guzik>(); }
  engine::GameObject& Symbol(const std::string& button) { return *runner_->FindObject(button + "/Symbol"); }
  engine::Color ColourOf(const std::string& button) {
    return Symbol(button).GetComponent<engine::SpriteRenderer>()->sharedMaterial()->color();
  }

  std::unique_ptr<app::HeadlessRunner> runner_;
};

TEST_F(PressedSymbolTest, TheSymbolTurnsLightWithTheSpriteAndBackWhenReleased) {
  const std::string name = "Square Left Down";
  const engine::Color rest = ColourOf(name);
  const engine::Vector3 scale = Symbol(name).transform().localScale();
  ASSERT_LT(rest.r, 0.5f) << "a released symbol is dark";

  Button(name).PressThis();
  runner_->Frames(7);  // part way through the sprite's fade: part way to light
  const float alpha = Button(name).pressedSprite->sprite->color.a;
  ASSERT_GT(alpha, 0.1f);
  ASSERT_LT(alpha, 0.9f);
  // The margins fit a straight blend from rest to white by alpha: with rest.r below 0.5, an alpha
  // above 0.1 adds more than 0.5 * 0.1 = 0.05, and one below 0.9 stays under 0.5 + 0.5 * 0.9 =
  // 0.95.
  EXPECT_GT(ColourOf(name).r, rest.r + 0.05f);
  EXPECT_LT(ColourOf(name).r, 0.95f);

  runner_->Frames(20);
  EXPECT_EQ(ColourOf(name), engine::Color::White());
  EXPECT_EQ(Symbol(name).transform().localScale(), scale) << "a symbol that turns light keeps its size";
  EXPECT_EQ(ColourOf("Square Left Up"), rest) << "its released twin shares nothing with it";

  Button(name).PressThis();
  runner_->Frames(20);
  EXPECT_EQ(ColourOf(name), rest);
}

TEST_F(PressedSymbolTest, ASymbolInItsOwnColoursShrinksInstead) {
  const std::string name = "Jigsaw Left Down";
  const engine::Color rest = ColourOf(name);
  const engine::Vector3 scale = Symbol(name).transform().localScale();
  Button(name).PressThis();
  runner_->Frames(20);
  EXPECT_EQ(ColourOf(name), rest);
  const engine::Vector3 pressed = Symbol(name).transform().localScale();
  EXPECT_FLOAT_EQ(pressed.x, scale.x * PressedSymbolScript::kOwnColoursScale);
  EXPECT_FLOAT_EQ(pressed.y, scale.y * PressedSymbolScript::kOwnColoursScale);
  // PressThis toggles, so this second call releases the button and the scale must return exactly.
  Button(name).PressThis();
  runner_->Frames(20);
  EXPECT_EQ(Symbol(name).transform().localScale(), scale);
}

}  // namespace

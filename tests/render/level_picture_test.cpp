// The level select's pictures, made by the offscreen renderer: asked for once a level has dropped
// in, drawn in the next frame, and shown by the grid's tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/RenderSetup.h"
#include "app/Script.h"
#include "platform/Engine.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/ScenePictures.h"
#include "platform/widgets/Ui.h"
#include "ui/LevelSelect.h"

#if CUBEPRESS_HAVE_EGL
#include "platform/backends/egl/OffscreenRenderer.h"
#endif

namespace {

#if CUBEPRESS_HAVE_EGL

TEST(LevelPicture, ALevelThatHasDroppedInIsPicturedAndItsTileShowsIt) {
  constexpr int kWidth = 640, kHeight = 360;
  std::string error;
  auto assets = app::MakeRenderAssets(kHeight, &error);
  ASSERT_NE(assets, nullptr) << error;
  auto renderer = engine::OffscreenRenderer::Create(kWidth, kHeight, std::move(assets), &error);
  if (!renderer) GTEST_SKIP() << "no EGL offscreen rendering on this machine: " << error;

  app::RunnerOptions options;
  options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/levels/01-first-steps.json";
  options.screenWidth = kWidth;
  options.screenHeight = kHeight;
  app::HeadlessRunner runner(options);
  ASSERT_TRUE(runner.Start(&error)) << error;
  engine::Engine& e = runner.engine();
  int drawn = 0;
  e.renderHook = [&] {
    std::vector<std::uint8_t> pixels;
    std::string why;
    ASSERT_TRUE(renderer->Render(e, &pixels, &why)) << why;
    ++drawn;
  };
  ASSERT_TRUE(runner.Settle());
  runner.Frames(2);
  LevelSelect* grid = LevelSelect::Get();
  ASSERT_NE(grid, nullptr);
  engine::ScenePictures& pictures = e.service<engine::ScenePictures>();
  const engine::Image* picture = pictures.Picture(grid->PictureKey(1));
  ASSERT_NE(picture, nullptr) << "after " << drawn << " frames drawn";
  EXPECT_EQ(picture->height, LevelSelect::kPictureHeight);
  EXPECT_EQ(picture->width, 320) << "the screen's aspect";
  // The boxes show, lighter than the sky around them.
  int light = 0, dark = 0;
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) {
      const std::uint8_t* p = picture->Pixel(x, y);
      (p[0] > 200 && p[1] > 200 && p[2] > 200 ? light : dark) += 1;
    }
  EXPECT_GT(light, picture->width * picture->height / 50);
  EXPECT_GT(dark, picture->width * picture->height / 4);

  std::string message;
  auto steps = app::ParseScript("key escape\nwait 0.3\nui LevelSelectButton\n", "t.script", &message);
  ASSERT_TRUE(steps) << message;
  for (const app::ScriptStep& step : *steps) ASSERT_EQ(runner.RunStep(step, &message), app::kExitOk) << message;
  engine::GameObject* shown = runner.FindObject("Panel/Level 1/Picture");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetComponent<engine::UiImage>()->sprite, pictures.SpriteName(grid->PictureKey(1)));
}

// The picture of level 1 once it has dropped in, made by a one-sample renderer of that size
// (with the art of a 1080-pixel screen whatever the size, so that only the target differs).
std::unique_ptr<engine::Image> PictureOfFirstLevel(int width, int height, std::string* error) {
  auto assets = app::MakeRenderAssets(1080, error);
  if (!assets) return nullptr;
  auto renderer = engine::OffscreenRenderer::Create(width, height, std::move(assets), error, 1);
  if (!renderer) return nullptr;
  app::RunnerOptions options;
  options.levelFile = std::string(CUBEPRESS_SOURCE_DIR) + "/levels/01-first-steps.json";
  options.screenWidth = width;
  options.screenHeight = height;
  app::HeadlessRunner runner(options);
  if (!runner.Start(error)) return nullptr;
  engine::Engine& e = runner.engine();
  e.renderHook = [&] {
    std::vector<std::uint8_t> pixels;
    std::string why;
    renderer->Render(e, &pixels, &why);
  };
  if (!runner.Settle()) return nullptr;
  runner.Frames(2);
  const engine::Image* picture = e.service<engine::ScenePictures>().Picture(LevelSelect::Get()->PictureKey(1));
  if (!picture) *error = "no picture";
  return picture ? std::make_unique<engine::Image>(*picture) : nullptr;
}

// A frame large enough takes the picture in its own target (so a software renderer compiles no
// shader variants for another), a small one in a framebuffer of the picture's: the same picture.
TEST(LevelPicture, IsTheSameWhereverItIsDrawn) {
  std::string error;
  auto inFrame = PictureOfFirstLevel(1920, 1080, &error);
  if (!inFrame && error.find("EGL") != std::string::npos) GTEST_SKIP() << error;
  ASSERT_NE(inFrame, nullptr) << error;
  auto apart = PictureOfFirstLevel(640, 360, &error);
  ASSERT_NE(apart, nullptr) << error;
  ASSERT_EQ(inFrame->width, apart->width);
  ASSERT_EQ(inFrame->height, apart->height);
  int differ = 0;
  for (std::size_t i = 0; i < inFrame->rgba.size(); ++i) differ += inFrame->rgba[i] != apart->rgba[i];
  EXPECT_EQ(differ, 0);
}

#endif

}  // namespace

// Renders a test level offscreen through EGL and reads pixels back: what a player would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/RenderSetup.h"
#include "content/art/ArtLibrary.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SpriteRenderer.h"

#if CUBEPRESS_HAVE_EGL
#include "platform/backends/egl/OffscreenRenderer.h"
#include "platform/backends/gl/GlRenderer.h"
#endif

namespace {

#if CUBEPRESS_HAVE_EGL

constexpr int kWidth = 480;
constexpr int kHeight = 270;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb ToRgb(engine::Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class OffscreenRender : public ::testing::Test {
 protected:
  virtual int Samples() const { return engine::OffscreenRenderer::kSamples; }

  void SetUp() override {
    std::string error;
    auto assets = app::MakeRenderAssets(kHeight, &error);
    ASSERT_NE(assets, nullptr) << error;
    renderer_ = engine::OffscreenRenderer::Create(kWidth, kHeight, std::move(assets), &error, Samples());
    if (!renderer_) GTEST_SKIP() << "no EGL offscreen rendering on this machine: " << error;

    app::RunnerOptions options;
    options.levelFile = std::string(CUBEPRESS_TEST_DIR) + "/render/render-test.json";
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    runner_ = std::make_unique<app::HeadlessRunner>(options);
    ASSERT_TRUE(runner_->Start(&error)) << error;
    // As a player would: the level comes in, then one triangle of the pair is tapped.
    runner_->Frames(30);
    ASSERT_TRUE(runner_->Settle());
    ASSERT_TRUE(runner_->Tap("Pressed", &error)) << error;
    ASSERT_TRUE(runner_->Settle());
    for (engine::Camera* c : runner_->engine().FindObjectsOfType<engine::Camera>())
      if (c->enabled && !camera_) camera_ = c;
    ASSERT_NE(camera_, nullptr) << "the test level has no camera";
    Render();
  }

  void Render() {
    std::string error;
    ASSERT_TRUE(renderer_->Render(runner_->engine(), &pixels_, &error)) << error;
  }

  engine::Camera& camera() { return *camera_; }

  // The pixel a world point lands on.
  Rgb At(engine::Vector3 world) {
    engine::Vector3 p = camera().WorldToScreenPoint(world);
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  // Pixel (x, y) counted from the bottom-left, as screen points are.
  Rgb Pixel(int x, int y) {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    const std::size_t at = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
  }

  engine::GameObject* Object(const std::string& path) { return runner_->FindObject(path); }

  std::unique_ptr<engine::OffscreenRenderer> renderer_;
  std::unique_ptr<app::HeadlessRunner> runner_;
  engine::Camera* camera_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(OffscreenRender, CornersShowTheCameraBackground) {
  const Rgb background = ToRgb(camera().backgroundColor);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, 0}, std::pair{0, kHeight - 1}}) {
    EXPECT_LE(Distance(Pixel(x, y), background), 1)
        << "corner " << x << "," << y << " is " << Describe(Pixel(x, y)) << ", the background " << Describe(background);
  }
}

TEST_F(OffscreenRender, ABoxShowsItsThreeFaceTonesWhereItIs) {
  engine::GameObject* plain = Object("Plain");
  ASSERT_NE(plain, nullptr);
  engine::GameObject& box = *plain;
  auto* mesh = box.GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(mesh && mesh->sharedMaterial());
  const engine::Material& m = *mesh->sharedMaterial();
  struct Face {
    const char* name;
    engine::Vector3 local;
    const char* property;
  };
  // The faces the camera sees in an assembly's standard orientation, and the tone each takes.
  const Face faces[] = {{"right (+x)", {0.5f, 0, 0}, "_RightColor"},
                        {"left (+y)", {0, 0.5f, 0}, "_TopColor"},
                        {"bottom (-z)", {0, 0, -0.5f}, "_FrontColor"}};
  std::vector<Rgb> seen;
  for (const Face& f : faces) {
    // A little inside the face's centre, clear of the rounded edges.
    const Rgb pixel = At(box.transform().TransformPoint(f.local * 0.98f));
    const Rgb want = ToRgb(m.GetColor(f.property));
    seen.push_back(pixel);
    EXPECT_LE(Distance(pixel, want), 3) << f.name << " face is " << Describe(pixel) << ", its tone " << f.property
                                        << " is " << Describe(want);
  }
  // Three distinct tones, so the box reads as a solid.
  EXPECT_GE(Distance(seen[0], seen[1]), 8);
  EXPECT_GE(Distance(seen[1], seen[2]), 8);
  EXPECT_GE(Distance(seen[0], seen[2]), 8);
  const Rgb background = ToRgb(camera().backgroundColor);
  for (const Rgb& s : seen) EXPECT_GE(Distance(s, background), 40);
}

TEST_F(OffscreenRender, APressedSpriteShowsOverItsPressedButtonOnly) {
  ASSERT_TRUE(Object("Pressed/PressedSprite") && Object("Released/PressedSprite"));
  engine::GameObject& pressed = *Object("Pressed/PressedSprite");
  engine::GameObject& released = *Object("Released/PressedSprite");
  auto* sprite = pressed.GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(sprite && sprite->sharedMaterial());
  ASSERT_GT(sprite->color.a, 0.99f) << "the pressed button's sprite has not faded in";
  ASSERT_LT(released.GetComponent<engine::SpriteRenderer>()->color.a, 0.01f);

  // The plate's middle is a deeper shade of the sprite's colour, 0.6 of it.
  const engine::Color c = sprite->sharedMaterial()->color();
  const Rgb glow = ToRgb({c.r * 0.6f, c.g * 0.6f, c.b * 0.6f});
  const Rgb onPressed = At(pressed.transform().position());
  const Rgb onReleased = At(released.transform().position());
  EXPECT_LE(Distance(onPressed, glow), 24)
      << "over the pressed button: " << Describe(onPressed) << ", the sprite's colour " << Describe(glow);
  EXPECT_GE(Distance(onReleased, glow), 40) << "over the released button: " << Describe(onReleased);

  // Hidden, the pressed button shows its body like the released one: the colour came from the sprite.
  sprite->enabled = false;
  Render();
  EXPECT_GE(Distance(At(pressed.transform().position()), glow), 40);
}

TEST_F(OffscreenRender, ScreenshotsAreThePngOfTheFrame) {
  const std::string path = ::testing::TempDir() + "render_test_shot.png";
  std::string error;
  ASSERT_TRUE(renderer_->RenderToPng(runner_->engine(), path, &error)) << error;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char header[24] = {0};
  ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[2], 'N');
  EXPECT_EQ(header[3], 'G');
  // IHDR: width and height, big-endian.
  EXPECT_EQ((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19], kWidth);
  EXPECT_EQ((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23], kHeight);
}

// The game's art, less the names a test takes away, noting every name the renderer asks for.
class RecordingAssets : public engine::RenderAssets {
 public:
  RecordingAssets(std::set<std::string>* asked, std::set<std::string> missing)
      : asked_(asked), missing_(std::move(missing)) {}
  const engine::MeshData* Mesh(const std::string& name) override {
    asked_->insert("mesh " + name);
    return missing_.count(name) ? nullptr : art_.Mesh(name);
  }
  const engine::Image* Sprite(const std::string& name) override {
    asked_->insert("sprite " + name);
    return missing_.count(name) ? nullptr : art_.Sprite(name);
  }
  std::string FontFile(const std::string& name) override {
    asked_->insert("font " + name);
    return art_.FontFile(name);
  }

 private:
  std::set<std::string>* asked_;
  std::set<std::string> missing_;
  ArtLibrary art_;
};

TEST_F(OffscreenRender, DrawsOnlyWhatItsAssetsGive) {
  std::set<std::string> asked;
  std::string error;
  auto renderer = engine::OffscreenRenderer::Create(
      kWidth, kHeight, std::make_unique<RecordingAssets>(&asked, std::set<std::string>{"boxRound 1"}), &error);
  ASSERT_NE(renderer, nullptr) << error;
  ASSERT_TRUE(renderer->Render(runner_->engine(), &pixels_, &error)) << error;
  EXPECT_TRUE(asked.count("mesh boxRound 1"));
  EXPECT_TRUE(asked.count("mesh Guzik Cube"));
  EXPECT_TRUE(asked.count("sprite pressed_sprite"));

  // With no box mesh the plain box is not drawn: its face shows the background.
  const Rgb background = ToRgb(camera().backgroundColor);
  const engine::Vector3 rightFace = Object("Plain")->transform().TransformPoint({0.49f, 0, 0});
  EXPECT_LE(Distance(At(rightFace), background), 1) << Describe(At(rightFace));
}

// The game's art with the pressed plate's picture replaced by a white square near its bottom-left
// corner, the rest of it clear.
class CornerDotAssets : public engine::RenderAssets {
 public:
  CornerDotAssets() : dot_(256, 256) {
    for (int y = 212; y < 236; ++y)  // rows from the top: near the bottom edge
      for (int x = 20; x < 44; ++x)
        for (int k = 0; k < 4; ++k) dot_.rgba[dot_.Offset(x, y) + k] = 255;
  }
  const engine::MeshData* Mesh(const std::string& name) override { return art_.Mesh(name); }
  const engine::Image* Sprite(const std::string& name) override {
    return name == "pressed_sprite" ? &dot_ : art_.Sprite(name);
  }
  std::string FontFile(const std::string& name) override { return art_.FontFile(name); }

 private:
  engine::Image dot_;
  ArtLibrary art_;
};

// A sprite drawn large is drawn over only the part of its quad its picture shows; whatever it
// shows is still there, where it belongs, and the rest of the quad changes nothing.
TEST_F(OffscreenRender, ALargeSpriteShowsAllOfItsPictureAndNothingElse) {
  std::string error;
  renderer_ = engine::OffscreenRenderer::Create(kWidth, kHeight, std::make_unique<CornerDotAssets>(), &error, 1);
  ASSERT_NE(renderer_, nullptr) << error;
  engine::GameObject& sprite = *Object("Pressed/PressedSprite");
  sprite.transform().SetLocalScale(sprite.transform().localScale() * 20.0f);
  auto on = [&](float u, float v) { return sprite.transform().TransformPoint({u - 0.5f, v - 0.5f, 0}); };
  // Well over half its picture's 256 pixels on the screen both ways (the face is seen at a slant),
  // so that the picture is sampled from its finest levels and only the shown part is drawn.
  const engine::Vector3 o = camera().WorldToScreenPoint(on(0, 0)), a = camera().WorldToScreenPoint(on(1, 0)),
                        b = camera().WorldToScreenPoint(on(0, 1));
  ASSERT_GT(std::hypot(a.x - o.x, a.y - o.y), 180.0f);
  ASSERT_GT(std::hypot(b.x - o.x, b.y - o.y), 180.0f);

  // The square's middle, the other corners and the middle, with the sprite and without.
  const std::pair<float, float> points[] = {{0.125f, 0.125f}, {0.875f, 0.875f}, {0.125f, 0.875f}, {0.875f, 0.125f}, {0.5f, 0.5f}};
  std::vector<Rgb> with;
  Render();
  for (auto [u, v] : points) with.push_back(At(on(u, v)));
  sprite.GetComponent<engine::SpriteRenderer>()->enabled = false;
  Render();
  EXPECT_GE(Distance(with[0], At(on(0.125f, 0.125f))), 40) << "the square is not drawn";
  for (std::size_t i = 1; i < std::size(points); ++i)
    EXPECT_LE(Distance(with[i], At(on(points[i].first, points[i].second))), 1)
        << "at uv " << points[i].first << ", " << points[i].second;
}

// As a window on a software renderer draws: one sample a pixel, the edges smoothed in a pass.
class OffscreenRenderOneSample : public OffscreenRender {
 protected:
  int Samples() const override { return 1; }

  // Pixels of a shade between the background and one of the plain box's tones, well apart from
  // both: the outline's pixels that the box only partly covers (and the rim's and the sprites'
  // shades that happen to lie there).
  int OutlineShades() {
    const engine::Material& m = *Object("Plain")->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    const Rgb background = ToRgb(camera().backgroundColor);
    int n = 0;
    for (const char* tone : {"_RightColor", "_TopColor", "_FrontColor"}) {
      const Rgb c = ToRgb(m.GetColor(tone));
      const int span = Distance(background, c);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const Rgb p = Pixel(x, y);
          const int fromBackground = Distance(p, background), fromTone = Distance(p, c);
          // On the straight way from one to the other, and at least a fifth of it from each end.
          n += fromBackground + fromTone <= span + 6 && fromBackground * 5 >= span && fromTone * 5 >= span;
        }
    }
    return n;
  }
};

TEST_F(OffscreenRenderOneSample, KeepsTheFlatTonesAndSmoothsTheEdges) {
  ASSERT_EQ(renderer_->samples(), 1);
  ASSERT_TRUE(renderer_->renderer().smoothEdges());
  // Away from the edges nothing changes: the background and the box's three tones.
  const Rgb background = ToRgb(camera().backgroundColor);
  EXPECT_LE(Distance(Pixel(0, 0), background), 1) << Describe(Pixel(0, 0));
  const engine::GameObject& box = *Object("Plain");
  const engine::Material& m = *box.GetComponent<engine::MeshRenderer>()->sharedMaterial();
  EXPECT_LE(Distance(At(box.transform().TransformPoint({0.49f, 0, 0})), ToRgb(m.GetColor("_RightColor"))), 3);
  EXPECT_LE(Distance(At(box.transform().TransformPoint({0, 0.49f, 0})), ToRgb(m.GetColor("_TopColor"))), 3);
  EXPECT_LE(Distance(At(box.transform().TransformPoint({0, 0, -0.49f})), ToRgb(m.GetColor("_FrontColor"))), 3);

  const int smoothed = OutlineShades();
  renderer_->renderer().SetSmoothEdges(false);
  Render();
  const int hard = OutlineShades();
  // Not every pixel of the outline is smoothed (where a rounded edge's last facet still faces the
  // camera it stays hard), but many are.
  EXPECT_GT(smoothed, hard + hard / 10) << "outline shades smoothed " << smoothed << ", unsmoothed " << hard;
}

#else

TEST(OffscreenRender, NeedsEgl) { GTEST_SKIP() << "this build has no EGL offscreen renderer (EGL was not found)"; }

#endif

}  // namespace

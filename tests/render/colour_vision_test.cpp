// Every look a puzzle asks the player to tell apart stays apart for players who see colour
// differently: fixtures are rendered offscreen, the two looks of each pair are cut out of the frame
// at the same place on like faces, passed through greyscale and through the simulations of
// red-green (protan, deutan) and blue-yellow (tritan) colour blindness, and compared in CIELAB.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/RenderSetup.h"
#include "content/art/ArtMaterials.h"
#include "content/art/ArtSprites.h"
#include "platform/render/RenderAssets.h"
#include "input/Guzik.h"
#include "mechanics/portal/Guzik_Portal.h"
#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#if CUBEPRESS_HAVE_EGL
#include "platform/backends/egl/OffscreenRenderer.h"
#endif

namespace {

// --- Colour ---

struct Rgb {
  float r = 0, g = 0, b = 0;  // linear, 0..1
};

struct Lab {
  float L = 0, a = 0, b = 0;
};

float ToLinear(std::uint8_t byte) {
  const float c = static_cast<float>(byte) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

enum class Vision { Normal, Grey, Protan, Deutan, Tritan };
const char* Name(Vision v) {
  switch (v) {
    case Vision::Normal: return "normal";
    case Vision::Grey: return "greyscale";
    case Vision::Protan: return "protan";
    case Vision::Deutan: return "deutan";
    case Vision::Tritan: return "tritan";
  }
  return "?";
}
constexpr std::array<Vision, 5> kVisions = {Vision::Normal, Vision::Grey, Vision::Protan, Vision::Deutan,
                                            Vision::Tritan};

// Machado, Oliveira and Fernandes (2009), severity 1.0: full dichromacy, on linear RGB.
using Matrix = std::array<float, 9>;
constexpr Matrix kProtan = {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f,
                            0.099216f, -0.003882f, -0.048116f, 1.051998f};
constexpr Matrix kDeutan = {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f,
                            0.047413f, -0.011820f, 0.042940f, 0.968881f};
constexpr Matrix kTritan = {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f,
                            0.147602f, 0.004733f, 0.691367f, 0.303900f};

Rgb Apply(const Matrix& m, Rgb c) {
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {clamp(m[0] * c.r + m[1] * c.g + m[2] * c.b), clamp(m[3] * c.r + m[4] * c.g + m[5] * c.b),
          clamp(m[6] * c.r + m[7] * c.g + m[8] * c.b)};
}

Rgb Simulate(Vision v, Rgb c) {
  switch (v) {
    case Vision::Normal: return c;
    case Vision::Grey: {
      const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
      return {y, y, y};
    }
    case Vision::Protan: return Apply(kProtan, c);
    case Vision::Deutan: return Apply(kDeutan, c);
    case Vision::Tritan: return Apply(kTritan, c);
  }
  return c;
}

Lab ToLab(Rgb c) {
  // sRGB primaries, D65 white.
  const float x = (0.4124f * c.r + 0.3576f * c.g + 0.1805f * c.b) / 0.95047f;
  const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  const float z = (0.0193f * c.r + 0.1192f * c.g + 0.9505f * c.b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

float DeltaE(Lab p, Lab q) { return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b)); }

// A cut-out of a picture: linear colours, row by row.
struct Patch {
  int size = 0;
  std::vector<Rgb> pixels;
};

// The difference of two cut-outs' average colours as a viewer sees them. Averages, not pixel by
// pixel: a look that merely shifts a little (a button that sinks) is the same look, while a face
// that changes colour, or a symbol that turns from dark to light, moves the average.
float MeanDeltaE(const Patch& p, const Patch& q, Vision v) {
  auto average = [](const Patch& patch) {
    Rgb sum;
    for (const Rgb& c : patch.pixels) {
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
    }
    const float n = static_cast<float>(std::max<std::size_t>(patch.pixels.size(), 1));
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
  };
  return DeltaE(ToLab(Simulate(v, average(p))), ToLab(Simulate(v, average(q))));
}

// A pair passes when it stays this far apart for every viewer: a difference of 12 reads at a
// glance; a pressed button whose dark symbol hides all but a halo of its tint measures under 3.
constexpr float kMinMeanDeltaE = 12.0f;

// Checks a pair for every viewer; names the pair and the viewer that fails.
void ExpectApart(const std::string& what, const Patch& p, const Patch& q, float minimum = kMinMeanDeltaE) {
  std::ostringstream seen;
  for (Vision v : kVisions) {
    const float d = MeanDeltaE(p, q, v);
    seen << " " << Name(v) << " " << d;
    EXPECT_GE(d, minimum) << what << " come too close for " << Name(v) << " vision";
  }
  ::testing::Test::RecordProperty(what, seen.str());
}

// Three portals on like faces, their discs in the three worlds' colours.
const std::string kPortalMarks = std::string(CUBEPRESS_TEST_DIR) + "/render/portal_marks.json";
const char* const kPortals[] = {"Into One", "Into Two", "Into Three"};

#if CUBEPRESS_HAVE_EGL

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class ColourVision : public ::testing::Test {
 protected:
  // Starts the level and lets it settle, ready for a frame to be drawn.
  void Open(const std::string& level) {
    std::string error;
    auto assets = app::MakeRenderAssets(kHeight, &error);
    ASSERT_NE(assets, nullptr) << error;
    renderer_ = engine::OffscreenRenderer::Create(kWidth, kHeight, std::move(assets), &error);
    if (!renderer_) GTEST_SKIP() << "no EGL offscreen rendering on this machine: " << error;
    app::RunnerOptions options;
    options.levelFile = level;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    runner_ = std::make_unique<app::HeadlessRunner>(options);
    ASSERT_TRUE(runner_->Start(&error)) << error;
    runner_->Frames(30);
    ASSERT_TRUE(runner_->Settle());
  }

  void Render() {
    camera_ = nullptr;
    for (engine::Camera* c : runner_->engine().FindObjectsOfType<engine::Camera>())
      if (c->enabled && !camera_) camera_ = c;
    ASSERT_NE(camera_, nullptr);
    std::string error;
    ASSERT_TRUE(renderer_->Render(runner_->engine(), &pixels_, &error)) << error;
  }

  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* o = runner_->FindObject(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  // The square of the frame around a world point, `reach` world units to each side.
  Patch Cut(engine::Vector3 centre, float reach) {
    const engine::Vector3 c = camera_->WorldToScreenPoint(centre);
    const engine::Vector3 side = camera_->WorldToScreenPoint(centre + engine::Vector3{reach, 0, 0});
    const int half = std::max(2, static_cast<int>(std::lround(std::abs(side.x - c.x))));
    Patch patch;
    patch.size = 2 * half + 1;
    for (int dy = -half; dy <= half; ++dy) {
      for (int dx = -half; dx <= half; ++dx) {
        const int x = std::clamp(static_cast<int>(c.x) + dx, 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(c.y) + dy, 0, kHeight - 1);
        const std::size_t at = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        patch.pixels.push_back({ToLinear(pixels_[at]), ToLinear(pixels_[at + 1]), ToLinear(pixels_[at + 2])});
      }
    }
    return patch;
  }

  // A spot on a button's top, `up` world units from the middle of its symbol along the button's
  // up. The symbol's own place, as it sinks with the button and is seen from the side.
  Patch Spot(const std::string& button, float up, float reach = 0.03f) {
    engine::Transform& t = Object(button + "/Symbol").transform();
    return Cut(t.position() + Object(button).transform().up() * up, reach);
  }

  void Press(const std::vector<std::string>& names) {
    for (const std::string& name : names) Object(name).GetComponent<Guzik>()->PressThis();
    runner_->Frames(30);  // past the sprite's fade
  }

  std::unique_ptr<engine::OffscreenRenderer> renderer_;
  std::unique_ptr<app::HeadlessRunner> runner_;
  engine::Camera* camera_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

const std::string kDistinctions = std::string(CUBEPRESS_TEST_DIR) + "/render/distinctions.json";

// The share of two like cut-outs' pixels whose greys differ at a glance: what tells two looks
// apart once their colours are gone.
float GreyPixelsApart(const Patch& p, const Patch& q) {
  const std::size_t n = std::min(p.pixels.size(), q.pixels.size());
  int apart = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Lab a = ToLab(Simulate(Vision::Grey, p.pixels[i])), b = ToLab(Simulate(Vision::Grey, q.pixels[i]));
    apart += std::abs(a.L - b.L) >= kMinMeanDeltaE;
  }
  return n ? static_cast<float>(apart) / static_cast<float>(n) : 0.0f;
}

TEST_F(ColourVision, PressedButtonsStandApartFromReleasedOnes) {
  Open(kDistinctions);
  if (!renderer_) return;
  Press({"Square Left Down", "Square Right Down", "Circle Bottom Down", "Jigsaw Left Down"});
  Render();
  // Each pressed button beside its released twin on a face of the same direction. A symbol in
  // the tint's colour turns light on the pressed face: its middle tells the two apart.
  ExpectApart("the symbol of a pressed square on an upper-left face", Spot("Square Left Down", 0), Spot("Square Left Up", 0));
  ExpectApart("the symbol of a pressed square on an upper-right face", Spot("Square Right Down", 0), Spot("Square Right Up", 0));
  ExpectApart("the symbol of a pressed circle on a lower face", Spot("Circle Bottom Down", 0), Spot("Circle Bottom Up", 0));
  // A jigsaw half keeps its colours and shrinks: the face shows round it.
  ExpectApart("the face beside a pressed jigsaw half", Spot("Jigsaw Left Down", 0.15f, 0.015f), Spot("Jigsaw Left Up", 0.15f, 0.015f));
}

TEST_F(ColourVision, BoxColoursAndWorldsStandApart) {
  Open(kDistinctions);
  if (!renderer_) return;
  Render();
  auto leftFace = [&](const std::string& box) { return Cut(Object(box).transform().TransformPoint({0, 0.5f, 0}), 0.3f); };
  ExpectApart("a black and a white box", leftFace("Black Box"), leftFace("White Box"));
  auto disc = [&](const std::string& world) { return Cut(Object(world).transform().position(), 0.2f); };
  ExpectApart("the portal discs of worlds 1 and 2", disc("World 1"), disc("World 2"));
  ExpectApart("the portal discs of worlds 2 and 3", disc("World 2"), disc("World 3"));
  ExpectApart("the portal discs of worlds 1 and 3", disc("World 1"), disc("World 3"));
}

// The discs of the three worlds painted all in one colour, each world's colour in turn, still
// differ: the marks on them carry the world without the colour. Bare discs differ by nothing.
TEST_F(ColourVision, PortalDiscsDifferByTheirMarksAlone) {
  Open(kPortalMarks);
  if (!renderer_) return;
  auto& library = runner_->engine().service<engine::MaterialLibrary>();
  std::vector<std::shared_ptr<engine::Material>> discs;
  std::vector<engine::Color> colours;
  for (int w = 1; w <= art::kPortalWorlds; ++w) {
    discs.push_back(library.Load("Guzik_Teleport_" + std::to_string(w)));
    ASSERT_NE(discs.back(), nullptr);
    colours.push_back(discs.back()->color());
  }
  for (std::size_t one = 0; one < colours.size(); ++one) {
    for (auto& disc : discs) disc->SetColor(colours[one]);
    Render();
    std::vector<Patch> seen;
    for (const char* portal : kPortals)
      seen.push_back(Cut(Object(std::string(portal) + "/World Mark").transform().position(), 0.2f));
    for (std::size_t a = 0; a < seen.size(); ++a) {
      for (std::size_t b = a + 1; b < seen.size(); ++b) {
        EXPECT_GE(GreyPixelsApart(seen[a], seen[b]), 0.1f)
            << kPortals[a] << " and " << kPortals[b] << " on discs all in the colour of world " << one + 1;
      }
    }
  }
}

TEST_F(ColourVision, AClosedLineStandsApartFromAnOpenOne) {
  Open(std::string(CUBEPRESS_TEST_DIR) + "/levels/lines.json");
  if (!renderer_) return;
  // The end of the line that the turn closes; it does not turn itself.
  auto end = [&] { return Cut(Object("End A").transform().position(), 0.3f); };
  Render();
  const Patch open = end();
  std::string error;
  ASSERT_TRUE(runner_->Tap("Line", &error)) << error;
  ASSERT_TRUE(runner_->Settle());
  runner_->Frames(30);
  Render();
  ExpectApart("a closed and an open line", end(), open);
}

#else

TEST(ColourVision, NeedsEgl) { GTEST_SKIP() << "this build has no EGL offscreen renderer (EGL was not found)"; }

#endif

// --- Told apart by form ---

// The share of two pictures' ink that only one of them has: what stays of a difference when the
// colours are gone.
// Only the columns from x0 to x1 count, where a difference is known to lie.
float ShapeDifference(const engine::Image& p, const engine::Image& q, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = p.width;
  int either = 0, one = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = x0; x < x1; ++x) {
      const bool a = p.Alpha(x, y) >= 128, b = q.Alpha(x, y) >= 128;
      either += a || b;
      one += a != b;
    }
  }
  return either ? static_cast<float>(one) / static_cast<float>(either) : 0.0f;
}

// Pictures whose outlines differ by this share of their ink read as different shapes.
constexpr float kMinShapeDifference = 0.1f;

Rgb Linear(engine::Color c) {
  auto lin = [](float v) { return ToLinear(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f))); };
  return {lin(c.r), lin(c.g), lin(c.b)};
}

// Each world's portal mark has an outline of its own.
TEST(ColourVisionArt, ThePortalMarksOfTheWorldsDifferInForm) {
  constexpr int kSize = 64;
  for (int a = 1; a <= art::kPortalWorlds; ++a) {
    for (int b = a + 1; b <= art::kPortalWorlds; ++b) {
      EXPECT_GE(ShapeDifference(art::PaintPortalMark(kSize, a), art::PaintPortalMark(kSize, b)), 0.5f)
          << "worlds " << a << " and " << b;
    }
  }
}

// A disc's mark is its material's world: set by the level's override, kept when ColorSwitch gives
// the disc the other world of its pair, and hidden on a disc in no world's colour.
TEST(ColourVisionArt, APortalsMarkFollowsItsDisc) {
  app::RunnerOptions options;
  options.levelFile = kPortalMarks;
  app::HeadlessRunner runner(options);
  std::string error;
  ASSERT_TRUE(runner.Start(&error)) << error;
  runner.Frames(2);
  auto mark = [&](const std::string& portal) {
    engine::GameObject* o = runner.FindObject(portal + "/World Mark");
    EXPECT_NE(o, nullptr) << portal;
    engine::SpriteRenderer* s = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    return s && s->enabled ? s->sprite : std::string("hidden");
  };
  EXPECT_EQ(mark("Into One"), "portal_world_1");
  EXPECT_EQ(mark("Into Two"), "portal_world_2");
  EXPECT_EQ(mark("Into Three"), "portal_world_3");

  Guzik_Portal* intoOne = runner.FindObject("Into One")->GetComponent<Guzik_Portal>();
  intoOne->ColorSwitch();  // the pair's first world: 1
  intoOne->ColorSwitch();  // then its second: 2
  runner.Frames(1);
  EXPECT_EQ(mark("Into One"), "portal_world_2");

  engine::GameObject* disc = runner.FindObject("Into Three/Outside");
  disc->GetComponent<engine::Renderer>()->SetSharedMaterial(
      runner.engine().service<engine::MaterialLibrary>().Load("Materials/Portal"));
  runner.Frames(1);
  EXPECT_EQ(mark("Into Three"), "hidden");
}

// The two arrow circles differ in form, as every viewer sees form: solid against outlined.
TEST(ColourVisionArt, TheTwoArrowCirclesDifferInForm) {
  constexpr int kSize = 64;
  for (bool doubled : {false, true}) {
    for (bool start : {false, true}) {
      const float d = ShapeDifference(art::PaintArrow(kSize, 1, doubled, start), art::PaintArrow(kSize, 2, doubled, start));
      EXPECT_GE(d, 0.5f) << "doubled " << doubled << ", start " << start;
    }
  }
}

// Halves of different jigsaw pieces differ in the shape of their cut (compared near the cut, where
// the knobs are), or, where the cuts are alike, in colour for every viewer.
TEST(ColourVisionArt, JigsawTypesDifferInFormOrInColourForEveryViewer) {
  constexpr int kSize = 64;
  for (int half = 0; half < 2; ++half) {
    std::vector<engine::Image> halves;
    std::vector<engine::Color> colours;
    for (int t = 0; t < art::kJigsawTypes; ++t) {
      halves.push_back(art::PaintJigsawHalf(kSize, t, half));
      // The colour at the middle of the half, inside its border.
      const engine::Image& h = halves.back();
      int sx = kSize / 2, sy = kSize / 2;
      for (int x = 0; x < kSize; ++x)
        if (h.Alpha(x, sy) == 255) { sx = x + kSize / 8; break; }
      const std::uint8_t* p = h.Pixel(sx, sy);
      colours.push_back({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1});
    }
    for (int a = 0; a < art::kJigsawTypes; ++a) {
      for (int b = a + 1; b < art::kJigsawTypes; ++b) {
        // The cut runs down the picture JigsawPairOffset() sprite widths off its middle.
        const float cut = (half == 0 ? 0.5f + art::JigsawPairOffset() / 2 : 0.5f - art::JigsawPairOffset() / 2) * kSize;
        const float band = 0.25f * kSize;
        const float shape = ShapeDifference(halves[static_cast<std::size_t>(a)], halves[static_cast<std::size_t>(b)],
                                            static_cast<int>(cut - band), static_cast<int>(cut + band));
        if (shape >= kMinShapeDifference) continue;
        for (Vision v : kVisions) {
          const float d = DeltaE(ToLab(Simulate(v, Linear(colours[static_cast<std::size_t>(a)]))),
                                 ToLab(Simulate(v, Linear(colours[static_cast<std::size_t>(b)]))));
          EXPECT_GE(d, kMinMeanDeltaE) << "jigsaw types " << a << " and " << b << " (half " << half << ") have cuts "
                                       << shape << " apart and colours " << d << " apart for " << Name(v) << " vision";
        }
      }
    }
  }
}

}  // namespace

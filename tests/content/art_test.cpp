#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "app/RenderSetup.h"
#include "content/ContentLoader.h"
#include "content/art/ArtCanvas.h"
#include "content/art/ArtFont.h"
#include "content/art/ArtLibrary.h"
#include "content/art/ArtMaterials.h"
#include "content/art/ArtSprites.h"
#include "platform/render/RenderAssets.h"

namespace {

using art::ArtCanvas;
using engine::Image;
using engine::MeshData;
using engine::MeshFace;
using engine::Vector3;

constexpr std::uint8_t kSolid = 128;
constexpr double kPi = 3.14159265358979323846;

struct Coverage {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  double alphaSum = 0;  // in whole pixels
  int partial = 0;      // pixels strictly between transparent and opaque
  bool Empty() const { return maxX < 0; }
  int Width() const { return maxX - minX + 1; }
  int Height() const { return maxY - minY + 1; }
  double FillOfBox() const { return alphaSum / (static_cast<double>(Width()) * Height()); }
};

Coverage Measure(const Image& img) {
  Coverage c;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      std::uint8_t a = img.Alpha(x, y);
      if (a == 0) continue;
      c.minX = std::min(c.minX, x);
      c.maxX = std::max(c.maxX, x);
      c.minY = std::min(c.minY, y);
      c.maxY = std::max(c.maxY, y);
      c.alphaSum += a / 255.0;
      if (a < 255) ++c.partial;
    }
  }
  return c;
}

// Separate blobs of solid pixels (4-connected), or of clear ones.
int CountBlobs(const Image& img, bool clear = false) {
  auto in = [&](int x, int y) { return (img.Alpha(x, y) >= kSolid) != clear; };
  std::vector<char> seen(static_cast<std::size_t>(img.width) * img.height, 0);
  int blobs = 0;
  for (int y0 = 0; y0 < img.height; ++y0) {
    for (int x0 = 0; x0 < img.width; ++x0) {
      std::size_t i0 = static_cast<std::size_t>(y0) * img.width + x0;
      if (seen[i0] || !in(x0, y0)) continue;
      ++blobs;
      std::vector<std::pair<int, int>> stack = {{x0, y0}};
      seen[i0] = 1;
      while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
          std::size_t i = static_cast<std::size_t>(ny) * img.width + nx;
          if (seen[i] || !in(nx, ny)) continue;
          seen[i] = 1;
          stack.push_back({nx, ny});
        }
      }
    }
  }
  return blobs;
}

class ArtTest : public ::testing::Test {
 protected:
  ArtLibrary art{256};
  const Image& Get(const std::string& name) {
    const Image* img = art.Sprite(name);
    EXPECT_NE(img, nullptr) << name;
    static const Image empty;
    return img ? *img : empty;
  }
};

TEST_F(ArtTest, EveryCommonSpriteIsSquarePowerOfTwoAndDrawn) {
  for (const std::string& name : ArtLibrary::CommonSpriteNames()) {
    const Image* img = art.Sprite(name);
    ASSERT_NE(img, nullptr) << name;
    EXPECT_EQ(img->width, 256) << name;
    EXPECT_EQ(img->height, 256) << name;
    EXPECT_EQ(img->rgba.size(), 256u * 256u * 4u) << name;
    if (name != "shape_empty") {
      EXPECT_FALSE(Measure(*img).Empty()) << name << " draws nothing";
    }
  }
  EXPECT_EQ(art.Sprite("shape_circle"), art.Sprite("shape_circle")) << "drawn once, then kept";
}

TEST_F(ArtTest, ShapeSymbolsCoverTheirBoxAsTheirGeometrySays) {
  struct Case {
    const char* name;
    double low, high;
  };
  const Case cases[] = {
      {"shape_triangle", 0.45, 0.57},                // half its bounding box, less the rounded tips
      {"shape_square", 0.96, 1.0},                   // nearly all of it
      {"shape_circle", 0.785 - 0.02, 0.785 + 0.02},  // pi / 4
  };
  for (const Case& c : cases) {
    Coverage cov = Measure(Get(c.name));
    ASSERT_FALSE(cov.Empty()) << c.name;
    EXPECT_GE(cov.FillOfBox(), c.low) << c.name;
    EXPECT_LE(cov.FillOfBox(), c.high) << c.name;
    // Symbols fill most of the sprite but keep a margin for filtering.
    EXPECT_GT(cov.Height(), 256 * 0.6) << c.name;
    EXPECT_GT(cov.minX, 4) << c.name;
    EXPECT_LT(cov.maxX, 251) << c.name;
  }
  EXPECT_TRUE(Measure(Get("shape_empty")).Empty());
}

TEST_F(ArtTest, SymbolEdgesAreAntialiasedButSharp) {
  for (const char* name : {"shape_triangle", "shape_square", "shape_circle", "math_plus", "icon_menu"}) {
    Coverage cov = Measure(Get(name));
    // The outline is a few hundred pixels long: every edge pixel is partial, none far inside is.
    double perimeter = 2.0 * (cov.Width() + cov.Height());
    EXPECT_GT(cov.partial, perimeter * 0.4) << name << ": hard, aliased edges";
    EXPECT_LT(cov.partial, perimeter * 2.5) << name << ": blurred edges";
  }
}

TEST(ArtScaleTest, SymbolsKeepTheirShapeAtEverySize) {
  for (int size : {64, 1024}) {
    ArtLibrary art(size);
    Coverage circle = Measure(*art.Sprite("shape_circle"));
    Coverage triangle = Measure(*art.Sprite("shape_triangle"));
    EXPECT_EQ(art.Sprite("shape_circle")->width, size);
    EXPECT_NEAR(circle.FillOfBox(), 0.785, 0.03) << size;
    EXPECT_NEAR(triangle.FillOfBox(), 0.51, 0.06) << size;
  }
}

TEST_F(ArtTest, NumbersRenderInDigitsAndGrowWithTheirLength) {
  ASSERT_TRUE(art.HasFont()) << "the shipped font (assets/fonts) must load";
  std::map<int, Coverage> cov;
  for (int n : {-12, 0, 7, 12, 123}) {
    cov[n] = Measure(Get("math_number_" + std::to_string(n)));
    ASSERT_FALSE(cov[n].Empty()) << n;
    EXPECT_GT(cov[n].alphaSum, 500) << n;
  }
  EXPECT_GT(cov[123].Width(), cov[7].Width());
  EXPECT_GT(cov[12].Width(), cov[7].Width());
  EXPECT_GT(cov[-12].Width(), cov[12].Width()) << "the minus sign is drawn";
  // Single digits share one height (round ones overshoot a little), so numbers line up.
  EXPECT_NEAR(cov[0].Height(), cov[7].Height(), cov[7].Height() * 0.06);
  EXPECT_NE(art.Sprite("math_number_-2147483648"), nullptr);
  EXPECT_LE(Measure(Get("math_number_-2147483648")).maxX, 255);
}

// The game draws with its own font, whatever the system has; every character it may draw with it
// has a glyph, and a character without one draws nothing rather than a number with a gap.
TEST(ArtFontTest, TheShippedFontHasEveryGlyphTheGameDraws) {
  art::ArtFont font;
  ASSERT_TRUE(font.Load(content::DefaultAssetRoot()));
  EXPECT_EQ(font.Path(), content::DefaultAssetRoot() + "/" + art::ArtFont::kShippedFont);
  std::u32string drawn = U"0123456789-\u2212 /";
  // The overlay's own texts.
  for (const char* scene : {"bootstrap.json", "bootstrap-portal.json"}) {
    std::ifstream in(std::string(CUBEPRESS_SOURCE_DIR) + "/levels/" + scene);
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
      if (v.is_object() && v.contains("UiText") && v["UiText"].contains("text"))
        for (unsigned char c : v["UiText"]["text"].get<std::string>()) drawn.push_back(c);
      if (v.is_structured())
        for (const auto& child : v) walk(child);
    };
    walk(doc);
  }
  for (char32_t c : drawn) EXPECT_TRUE(font.HasGlyphs(std::u32string(1, c))) << static_cast<unsigned>(c);
  ArtCanvas canvas(32);
  EXPECT_TRUE(font.Draw(canvas, U"7", {0, 0}, 1.0f, 1.0f, {1, 1, 1, 1}));
  EXPECT_FALSE(font.Draw(canvas, U"7\u4E00", {0, 0}, 1.0f, 1.0f, {1, 1, 1, 1})) << "a missing glyph draws nothing";
}

TEST(ArtFontTest, FallsBackToTheSystemFontAndRefusesDamagedFiles) {
  art::ArtFont font;
  if (std::filesystem::exists(art::ArtFont::kFontFolder)) {
    // Without a data folder, a system copy of the face is the fallback.
    ASSERT_TRUE(font.Load(""));
    EXPECT_EQ(font.Path().rfind(art::ArtFont::kFontFolder, 0), 0u) << font.Path();
  }

  const std::string dir = ::testing::TempDir();
  std::ifstream in(content::DefaultAssetRoot() + "/" + art::ArtFont::kShippedFont, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4096u);
  struct Case {
    const char* file;
    std::size_t keep;  // bytes of the real font kept
  };
  for (const Case& c : {Case{"cut_short.ttf", 4096}, Case{"header_only.ttf", 10}, Case{"empty.ttf", 0}}) {
    std::string path = dir + "/" + c.file;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(c.keep));
    art::ArtFont damaged;
    EXPECT_FALSE(damaged.LoadFile(path)) << c.file;
    EXPECT_FALSE(damaged.IsLoaded()) << c.file;
    ArtCanvas canvas(32);
    EXPECT_FALSE(damaged.Draw(canvas, U"7", {0, 0}, 1.0f, 1.0f, {1, 1, 1, 1})) << "draws nothing";
    std::filesystem::remove(path);
  }
  EXPECT_FALSE(art::ArtFont().LoadFile(dir + "/no_such_font.ttf"));
}

TEST_F(ArtTest, UnknownOrMalformedNamesGiveNothing) {
  for (const char* name : {"",
                           "shape_hexagon",
                           "math_number_",
                           "math_number_007",
                           "math_number_-0",
                           "math_number_+3",
                           "math_number_2147483648",
                           "math_number_1e3",
                           "order_bar_",
                           "order_bar_07",
                           "order_push_x",
                           "jigsaw_16_0",
                           "jigsaw_-1_0",
                           "jigsaw_3_2",
                           "jigsaw_3",
                           "jigsaw_03_1",
                           "button_arrow_3",
                           "button_arrow_0",
                           "portal_world_0",
                           "portal_world_4",
                           "portal_world_01",
                           "icon_menu ",
                           "../shape_circle",
                           "Assets/Materials/boxo.mat"}) {
    EXPECT_EQ(art.Sprite(name), nullptr) << '"' << name << '"';
  }
}

// Order bars stand on a floor: each band of ink across the picture is one comb, and the most
// strokes a line across a band meets are its bars.
int CountBarsOnFloors(const Image& img) {
  int total = 0, inBand = 0;
  for (int y = 0; y <= img.height; ++y) {
    int runs = 0;
    bool any = false;
    for (int x = 0; y < img.height && x < img.width; ++x) {
      const bool solid = img.Alpha(x, y) >= kSolid;
      any = any || solid;
      if (solid && (x == 0 || img.Alpha(x - 1, y) < kSolid)) ++runs;
    }
    if (any) {
      inBand = std::max(inBand, runs);
    } else {
      total += inBand;
      inBand = 0;
    }
  }
  return total;
}

// The picture turned a quarter `turns` times, and mirrored: every way a sprite can show on a face.
Image Turned(const Image& img, int turns, bool mirrored) {
  Image out(img.width, img.height);
  const int n = img.width;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      int sx = mirrored ? n - 1 - x : x, sy = y;
      for (int t = 0; t < turns; ++t) std::tie(sx, sy) = std::pair{sy, n - 1 - sx};
      std::copy_n(img.Pixel(sx, sy), 4, &out.rgba[out.Offset(x, y)]);
    }
  }
  return out;
}

// The share of two pictures' ink that only one of them has.
double ShapeDifference(const Image& p, const Image& q) {
  int either = 0, one = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool a = p.Alpha(x, y) >= kSolid, b = q.Alpha(x, y) >= kSolid;
      either += a || b;
      one += a != b;
    }
  }
  return either ? static_cast<double>(one) / either : 0.0;
}

TEST_F(ArtTest, OrderBarsNeverLookLikeAMathSign) {
  // On a face a sprite may show turned by any quarter and, seen from its back, mirrored.
  const std::vector<std::string> bars = {"order_bar_1", "order_bar_2", "order_bar_3"};
  const std::vector<std::string> signs = {"math_minus", "math_equals", "math_plus", "math_divide"};
  for (const std::string& bar : bars) {
    for (const std::string& sign : signs) {
      double closest = 1.0;
      for (int turns = 0; turns < 4; ++turns)
        for (bool mirrored : {false, true})
          closest = std::min(closest, ShapeDifference(Turned(Get(bar), turns, mirrored), Get(sign)));
      EXPECT_GE(closest, 0.4) << bar << " against " << sign;
    }
  }
}

TEST_F(ArtTest, CountedOrderMarksShowTheirNumberOfMarks) {
  for (int n = 1; n <= art::kMaxCountedMarks; ++n) {
    EXPECT_EQ(CountBarsOnFloors(Get("order_bar_" + std::to_string(n))), n) << "bars " << n;
    // Bars of one row share their floor: one blob per row of four.
    EXPECT_EQ(CountBlobs(Get("order_bar_" + std::to_string(n))), (n + 3) / 4) << "floors " << n;
    EXPECT_EQ(CountBlobs(Get("order_circle_" + std::to_string(n))), n) << "circles " << n;
  }
  // Outside the counted range the number is written out beside a single mark.
  for (int n : {0, 13, -4, 250}) {
    EXPECT_GT(CountBlobs(Get("order_bar_" + std::to_string(n))), 1) << n;
    EXPECT_GT(CountBlobs(Get("order_circle_" + std::to_string(n))), 1) << n;
  }
  EXPECT_NE(Get("order_push").rgba, Get("order_push_3").rgba);
  EXPECT_NE(Get("order_push_3").rgba, Get("order_push_4").rgba);
  EXPECT_NE(Get("order_push_back").rgba, Get("order_push").rgba);
  EXPECT_NE(Get("order_push_back_2").rgba, Get("order_push_back").rgba);
}

// How badly half 0 of `a` and half 1 of `b` fit: solid pixels they both cover, plus holes they
// leave inside the body of the joined piece.
int Misfit(const Image& left, const Image& right, int offset) {
  const int w = left.width, h = left.height;
  const int canvasWidth = w + offset;
  std::vector<std::uint8_t> l(static_cast<std::size_t>(canvasWidth) * h, 0), r(l.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      l[static_cast<std::size_t>(y) * canvasWidth + x] = left.Alpha(x, y);
      r[static_cast<std::size_t>(y) * canvasWidth + x + offset] = right.Alpha(x, y);
    }
  }
  int minX = canvasWidth, maxX = -1, minY = h, maxY = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < canvasWidth; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * canvasWidth + x;
      if (l[i] < kSolid && r[i] < kSolid) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  // Keep off the rounded ends of the piece, where the outline leaves no hole but open air.
  const int insetX = (maxX - minX) / 8, insetY = (maxY - minY) / 8;
  int bad = 0;
  for (int y = minY + insetY; y <= maxY - insetY; ++y) {
    for (int x = minX + insetX; x <= maxX - insetX; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * canvasWidth + x;
      bool inLeft = l[i] >= kSolid, inRight = r[i] >= kSolid;
      if (inLeft == inRight) ++bad;  // overlap or hole
    }
  }
  return bad;
}

TEST_F(ArtTest, JigsawHalvesFitOnlyTheirOwnPartner) {
  const int offset = static_cast<int>(std::lround(art::JigsawPairOffset() * 256));
  int worstMatch = 0, bestMismatch = 1 << 30;
  for (int a = 0; a < art::kJigsawTypes; ++a) {
    const Image& left = Get("jigsaw_" + std::to_string(a) + "_0");
    for (int b = 0; b < art::kJigsawTypes; ++b) {
      int misfit = Misfit(left, Get("jigsaw_" + std::to_string(b) + "_1"), offset);
      if (a == b)
        worstMatch = std::max(worstMatch, misfit);
      else
        bestMismatch = std::min(bestMismatch, misfit);
    }
  }
  // A true pair meets along its seam with at most a stray edge pixel per row.
  EXPECT_LT(worstMatch, 40);
  // Any other pairing overlaps or leaves a hole the size of a notch.
  EXPECT_GT(bestMismatch, 400);
}

TEST_F(ArtTest, JigsawColoursTellTypesApartAndMatchWithinAPair) {
  auto meanColour = [](const Image& img) {
    double s[3] = {0, 0, 0}, n = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        if (img.Alpha(x, y) < 255) continue;
        for (int k = 0; k < 3; ++k) s[k] += img.Pixel(x, y)[k];
        ++n;
      }
    }
    return std::array<double, 3>{s[0] / n, s[1] / n, s[2] / n};
  };
  std::vector<std::array<double, 3>> colours;
  for (int t = 0; t < art::kJigsawTypes; ++t) {
    auto c0 = meanColour(Get("jigsaw_" + std::to_string(t) + "_0"));
    auto c1 = meanColour(Get("jigsaw_" + std::to_string(t) + "_1"));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c0[k], c1[k], 6.0) << "type " << t;
    colours.push_back(c0);
  }
  for (std::size_t a = 0; a < colours.size(); ++a) {
    for (std::size_t b = a + 1; b < colours.size(); ++b) {
      double d =
          std::hypot(colours[a][0] - colours[b][0], colours[a][1] - colours[b][1], colours[a][2] - colours[b][2]);
      EXPECT_GT(d, 40.0) << "types " << a << " and " << b << " look alike";
    }
  }
}

TEST_F(ArtTest, IconsPairUpAsTheyShould) {
  // Each switch's two states differ; next and previous are mirror images.
  EXPECT_NE(Get("icon_sound_on").rgba, Get("icon_sound_off").rgba);
  EXPECT_NE(Get("icon_music_on").rgba, Get("icon_music_off").rgba);
  const Image& next = Get("icon_next");
  const Image& prev = Get("icon_previous");
  int differing = 0;
  for (int y = 0; y < next.height; ++y) {
    for (int x = 0; x < next.width; ++x) {
      if (std::abs(next.Alpha(x, y) - prev.Alpha(next.width - 1 - x, y)) > 2) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  Coverage n = Measure(next);
  EXPECT_GT((n.minX + n.maxX) / 2.0, 128.0 - 40) << "next sits in the middle";
  // The arrow circles read apart: solid against outlined, open inside.
  for (const char* kind :
       {"button_arrow_", "button_arrow_double_", "button_arrow_start_", "button_arrow_double_start_"}) {
    EXPECT_EQ(CountBlobs(Get(std::string(kind) + "1"), true), 1) << kind << "1 is solid";
    EXPECT_GE(CountBlobs(Get(std::string(kind) + "2"), true), 2) << kind << "2 is outlined";
  }
}

TEST_F(ArtTest, RotatorArrowsPointTheWayThePartTurns) {
  // Seen from outside the face a part turns clockwise, so each arrow's head (wider than its stroke)
  // sits at the clockwise end of its arc: ink just outside the ring there and none at the tail.
  auto inkAt = [](const Image& img, float degrees, float radius) {
    float a = degrees * engine::kDeg2Rad;
    int x = static_cast<int>((1 + radius * std::cos(a)) * img.width / 2);
    int y = static_cast<int>((1 - radius * std::sin(a)) * img.height / 2);
    return img.Alpha(x, y) > 128;
  };
  struct Case {
    const char* sprite;
    std::vector<float> heads, tails;
  };
  for (const Case& c : {Case{"rotator_90", {-144}, {96}}, Case{"rotator_180", {31, 211}, {161, 341}}}) {
    SCOPED_TRACE(c.sprite);
    const Image& img = Get(c.sprite);
    for (float h : c.heads) EXPECT_TRUE(inkAt(img, h, 0.74f)) << "head at " << h;
    for (float t : c.tails) {
      EXPECT_TRUE(inkAt(img, t, 0.56f)) << "stroke at " << t;
      EXPECT_FALSE(inkAt(img, t, 0.74f)) << "tail at " << t;
    }
    EXPECT_TRUE(inkAt(img, 0, 0)) << "the axis dot";
  }
}

TEST_F(ArtTest, SpritesKeepStraightAlphaWithInkColourUnderTransparentPixels) {
  // Transparent pixels take the ink's colour, so linear filtering never fringes a white symbol
  // with black.
  const Image& img = Get("shape_circle");
  for (int y = 0; y < img.height; y += 7) {
    for (int x = 0; x < img.width; x += 7) {
      const std::uint8_t* p = img.Pixel(x, y);
      EXPECT_EQ(p[0], 255);
      EXPECT_EQ(p[1], 255);
      EXPECT_EQ(p[2], 255);
    }
  }
}

// ---- meshes ----

struct MeshCase {
  const char* name;
  double volume;  // enclosed volume; 0 for an open mesh
  double tolerance;
};

double SignedVolume(const MeshData& m) {
  double v = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return v;
}

double RoundedCubeVolume(double r) {
  double a = 1 - 2 * r;
  return a * a * a + 6 * a * a * r + 3 * kPi * a * r * r + 4.0 / 3.0 * kPi * r * r * r;
}

// Both the full rounds and the coarser ones a software renderer gets.
class ArtMeshDetailTest : public ::testing::TestWithParam<int> {};

TEST_P(ArtMeshDetailTest, MeshesAreUnitSizedClosedAndFaceOutwards) {
  ArtLibrary art(256, GetParam());
  const MeshCase cases[] = {
      {"cube", 1.0, 1e-4},
      {"boxRound 1", RoundedCubeVolume(0.08), 0.01},
      {"Guzik Cube", RoundedCubeVolume(0.2), 0.02},
      {"trr", 0.6107, 0.01},  // Steiner: the inner wedge (legs 0.8) grown by the radius 0.1
      {"Cylinder", kPi / 4, 0.01},
      {"Sphere", kPi / 6, 0.01},
      {"quad", 0.0, 0.0},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData* m = art.Mesh(c.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, c.name);
    const std::size_t n = m->VertexCount();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(m->normals.size(), n);
    EXPECT_EQ(m->uvs.size(), n);
    EXPECT_EQ(m->faces.size(), n);
    EXPECT_EQ(m->rim.size(), n);
    ASSERT_EQ(m->indices.size() % 3, 0u);
    ASSERT_GT(m->TriangleCount(), 0u);
    for (std::uint32_t i : m->indices) ASSERT_LT(i, n);

    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k)
        lo[k] = std::min(lo[k], m->positions[i][k]), hi[k] = std::max(hi[k], m->positions[i][k]);
      EXPECT_NEAR(m->normals[i].Length(), 1.0f, 1e-4f);
      EXPECT_TRUE(m->uvs[i].x >= 0.0f && m->uvs[i].x <= 1.0f && m->uvs[i].y >= 0.0f && m->uvs[i].y <= 1.0f);
    }
    // The wedge's sharp corner has a round whose coarse steps fall a little short of the extreme.
    const float reach = GetParam() == ArtLibrary::kArcSegments ? 1e-5f : 2e-3f;
    for (int k = 0; k < 3; ++k) {
      bool flat = std::string(c.name) == "quad" && k == 2;
      EXPECT_NEAR(lo[k], flat ? 0.0f : -0.5f, reach) << "axis " << k;
      EXPECT_NEAR(hi[k], flat ? 0.0f : 0.5f, reach) << "axis " << k;
    }

    // Every triangle winds clockwise seen from outside: its cross product follows the normals.
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      std::uint32_t a = m->indices[t], b = m->indices[t + 1], cc = m->indices[t + 2];
      Vector3 cross = Vector3::Cross(m->positions[b] - m->positions[a], m->positions[cc] - m->positions[a]);
      Vector3 normal = m->normals[a] + m->normals[b] + m->normals[cc];
      ASSERT_GT(Vector3::Dot(cross, normal), 0.0f) << "triangle " << t / 3;
    }
    if (c.volume == 0.0) continue;

    // Closed: with vertices joined by position, each edge belongs to exactly two triangles, once
    // in each direction.
    std::map<std::tuple<long, long, long>, int> ids;
    auto id = [&](Vector3 p) {
      auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
      return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      int v[3] = {id(m->positions[m->indices[t]]), id(m->positions[m->indices[t + 1]]),
                  id(m->positions[m->indices[t + 2]])};
      for (int e = 0; e < 3; ++e) ++edges[{v[e], v[(e + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
      ASSERT_EQ(count, 1) << "edge used twice the same way";
      ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge";
    }
    EXPECT_NEAR(SignedVolume(*m), c.volume, c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Rounds, ArtMeshDetailTest,
                         ::testing::Values(ArtLibrary::kArcSegments, ArtLibrary::kSoftwareArcSegments));

TEST(ArtMeshTest, ASoftwareRendererGetsTheRoundedMeshesInFewerTriangles) {
  ArtLibrary full;
  ArtLibrary coarse(256, ArtLibrary::kSoftwareArcSegments);
  for (const char* name : {"boxRound 1", "Guzik Cube", "trr"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(coarse.Mesh(name)->TriangleCount() * 2, full.Mesh(name)->TriangleCount());
  }
  std::string error;
  auto software = app::MakeRenderAssets(1080, &error, true);
  ASSERT_NE(software, nullptr) << error;
  EXPECT_EQ(software->Mesh("boxRound 1")->TriangleCount(), coarse.Mesh("boxRound 1")->TriangleCount());
}

TEST(ArtMeshTest, RoundedBoxHasFlatFacesAndASoftRim) {
  ArtLibrary art;
  const MeshData& box = *art.Mesh("boxRound 1");
  std::set<MeshFace> flatFaces;
  float maxRim = 0;
  for (std::size_t i = 0; i < box.VertexCount(); ++i) {
    Vector3 p = box.positions[i], nrm = box.normals[i];
    if (std::fabs(p.z + 0.5f) < 1e-5f) {  // on the front face plane
      EXPECT_NEAR(nrm.z, -1.0f, 1e-5f);
      EXPECT_EQ(box.faces[i], MeshFace::NegZ);
      EXPECT_EQ(box.rim[i], 0.0f);
    }
    if (box.rim[i] == 0.0f) flatFaces.insert(box.faces[i]);
    maxRim = std::max(maxRim, box.rim[i]);
  }
  EXPECT_EQ(flatFaces.size(), 6u);
  EXPECT_GT(maxRim, 0.9f) << "the corners are round";

  // The corner button's wedge keeps to its triangle: its slanted face is one plane y + z = c and
  // nothing lies beyond it.
  const MeshData& wedge = *art.Mesh("trr");
  float most = -1;
  std::vector<float> slanted;
  for (std::size_t i = 0; i < wedge.VertexCount(); ++i) {
    Vector3 p = wedge.positions[i], nrm = wedge.normals[i];
    most = std::max(most, p.y + p.z);
    if (std::fabs(nrm.y - 0.70710678f) < 1e-4f && std::fabs(nrm.z - 0.70710678f) < 1e-4f) slanted.push_back(p.y + p.z);
  }
  ASSERT_GE(slanted.size(), 4u);
  for (float v : slanted) EXPECT_NEAR(v, most, 1e-5f);
  EXPECT_LT(most, 0.25f) << "about half a cube";
  EXPECT_EQ(art.Mesh("sphere"), nullptr);
  EXPECT_EQ(art.Mesh("boxRound 1"), &box);
}

TEST(ArtMeshTest, SphereIsRoundWithRadialNormals) {
  ArtLibrary art;
  const MeshData& sphere = *art.Mesh("Sphere");
  for (std::size_t i = 0; i < sphere.VertexCount(); ++i) {
    EXPECT_NEAR(sphere.positions[i].Length(), 0.5f, 1e-5f) << "vertex " << i;
    EXPECT_NEAR(Vector3::Distance(sphere.normals[i], sphere.positions[i] * 2.0f), 0.0f, 1e-4f) << "vertex " << i;
  }
}

// ---- materials ----

float Luminance(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

TEST(ArtMaterialTest, EveryNamedMaterialExistsWithItsColours) {
  for (const char* name :
       {"colorro", "colorro_flash", "Assets/Materials/boxo.mat", "Assets/Materials/boxoBlack.mat",
        "Materials/ConnectionLineCONNECTED", "Materials/ConnectionLineNOT_CONNECTED", "Guzik_Teleport_1",
        "Guzik_Teleport_2", "Guzik_Teleport_3", "Sprites/Default", "Materials/Guzik"}) {
    const MaterialDef* m = FindArtMaterial(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_NE(m->Find("_Color"), nullptr) << name;
  }
  for (const char* name : {"colorro", "colorro_flash"}) EXPECT_NE(FindArtMaterial(name)->Find("_FrontColor"), nullptr);
  EXPECT_EQ(FindArtMaterial("boxo.mat"), nullptr);
  EXPECT_EQ(FindArtMaterial("Assets/Materials/boxo.mat")->Find("_NoSuchColor"), nullptr);
  std::set<std::string> names;
  for (const MaterialDef& m : ArtMaterials()) EXPECT_TRUE(names.insert(m.name).second) << "twice: " << m.name;
}

TEST(ArtMaterialTest, WhiteAndBlackBoxesAreUnmistakableAndShowThreeFaces) {
  std::map<std::string, std::vector<float>> tones;  // front, top, right, rim
  for (const char* name : {"Assets/Materials/boxo.mat", "Assets/Materials/boxoBlack.mat"}) {
    const MaterialDef* m = FindArtMaterial(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, "box");
    for (const char* prop : {"_FrontColor", "_TopColor", "_RightColor", "_RimColor"}) {
      const engine::Color* col = m->Find(prop);
      ASSERT_NE(col, nullptr) << name << " " << prop;
      tones[name].push_back(Luminance(*col));
    }
    std::vector<float> faces(tones[name].begin(), tones[name].begin() + 3);
    std::sort(faces.begin(), faces.end());
    EXPECT_GT(faces[1] - faces[0], 0.03f) << name << ": two faces alike";
    EXPECT_GT(faces[2] - faces[1], 0.03f) << name << ": two faces alike";
  }
  const auto& white = tones["Assets/Materials/boxo.mat"];
  const auto& black = tones["Assets/Materials/boxoBlack.mat"];
  // The darkest white tone stays far above the lightest black one, rims included.
  EXPECT_GT(*std::min_element(white.begin(), white.end()) - *std::max_element(black.begin(), black.end()), 0.35f);
}

}  // namespace

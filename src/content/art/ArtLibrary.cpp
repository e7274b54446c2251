/*
 * Sprites and meshes are made on demand from their names and kept in two maps, so a repeated
 * request is a lookup. A sprite request goes from the map to a painter chosen by exact name first,
 * then by prefix plus number; a mesh request picks a builder by exact name. Unknown names give
 * nullptr and are not stored. The number parser is strict, so two spellings of one number can't
 * produce two entries for the same picture. The font is shared by the digit sprites and loaded
 * when first needed.
 */
#include "content/art/ArtLibrary.h"

#include <cassert>
#include <charconv>
#include <optional>

#include "content/ContentLoader.h"
#include "content/art/ArtMeshes.h"
#include "content/art/ArtSprites.h"

namespace {

// A string shorter than the prefix is simply unequal: compare clamps the length, and position 0 is
// valid even for an empty string.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The integer written the plain way ("-12", "0", "7"), nothing else.
std::optional<int> ParseInt(const std::string& text) {
  // Eleven characters is the longest int, "-2147483648"; longer text can't be a plain int.
  if (text.empty() || text.size() > 11) return std::nullopt;
  std::size_t digits = text[0] == '-' ? 1 : 0;
  // A lone "-" has no digits to read.
  if (digits == text.size()) return std::nullopt;
  // With a minus sign the first digit must not be 0 at all, which rejects "-07" as well as "-0";
  // without one, "0" alone passes.
  if (text[digits] == '0' && (text.size() > digits + 1 || digits == 1)) return std::nullopt;  // "07", "-0"
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Two failures are caught here: a value outside int, such as "9999999999", sets ec, and trailing
  // text, as in "12a", leaves ptr short of end.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "<prefix><n>" with a plain integer n.
std::optional<int> NumberAfter(const std::string& name, const std::string& prefix) {
  if (!StartsWith(name, prefix)) return std::nullopt;
  // The whole remainder must be a number, so "order_push_back_3" tested against "order_push_"
  // leaves "back_3" and fails. Prefixes that begin alike can therefore be tried in any order.
  return ParseInt(name.substr(prefix.size()));
}

}  // namespace

ArtLibrary::ArtLibrary(int spriteSize, int arcSegments) : spriteSize_(spriteSize), arcSegments_(arcSegments) {
  // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299 is 296.
  // As asserts, these checks vanish when NDEBUG is defined, so callers must keep to the ranges
  // themselves.
  assert(spriteSize >= 16 && spriteSize <= 4096 && (spriteSize & (spriteSize - 1)) == 0 &&
         "sprite size must be a power of two from 16 to 4096");
  assert(arcSegments >= 1 && arcSegments <= 16 && "a quarter round takes 1 to 16 steps");
}

ArtLibrary::~ArtLibrary() = default;

const art::ArtFont& ArtLibrary::Font() {
  if (!fontTried_) {
    // Set before loading, so a failed load is not repeated on every later request; the library
    // then stays without a font for its lifetime.
    fontTried_ = true;
    font_.Load(content::DefaultAssetRoot());
  }
  return font_;
}

bool ArtLibrary::HasFont() { return Font().IsLoaded(); }

// HasFont runs first because it triggers the load that fills in the path.
std::string ArtLibrary::FontFile(const std::string&) { return HasFont() ? Font().Path() : std::string(); }

const engine::Image* ArtLibrary::Sprite(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.get();
  std::unique_ptr<engine::Image> image = Paint(name);
  if (!image) return nullptr;
  // The map owns the image through a unique_ptr, so later insertions never move it and pointers
  // already handed out remain good.
  return sprites_.emplace(name, std::move(image)).first->second.get();
}

// Builds a fresh image on every call and stores nothing; Sprite does the caching. A name that
// passes no test falls through to the final nullptr.
std::unique_ptr<engine::Image> ArtLibrary::Paint(const std::string& name) {
  using namespace art;
  const int n = spriteSize_;
  auto make = [](engine::Image image) { return std::make_unique<engine::Image>(std::move(image)); };

  static const std::map<std::string, ShapeSymbol> shapes = {{"shape_triangle", ShapeSymbol::Triangle},
                                                            {"shape_square", ShapeSymbol::Square},
                                                            {"shape_circle", ShapeSymbol::Circle},
                                                            {"shape_empty", ShapeSymbol::Empty}};
  static const std::map<std::string, MathOperator> operators = {{"math_plus", MathOperator::Plus},
                                                                {"math_minus", MathOperator::Minus},
                                                                {"math_times", MathOperator::Times},
                                                                {"math_divide", MathOperator::Divide},
                                                                {"math_equals", MathOperator::Equals}};
  static const std::map<std::string, Icon> icons = {
      {"icon_menu", Icon::Menu},         {"icon_sound_on", Icon::SoundOn},   {"icon_sound_off", Icon::SoundOff},
      {"icon_music_on", Icon::MusicOn},  {"icon_music_off", Icon::MusicOff}, {"icon_next", Icon::Next},
      {"icon_previous", Icon::Previous}, {"icon_restart", Icon::Restart},    {"icon_undo", Icon::Undo},
      {"icon_levels", Icon::Levels},     {"focus_ring", Icon::FocusRing}};
  struct ArrowKind {
    bool doubled, start;
  };
  // Keys are prefixes, not whole names; the number after them is the circle argument of
  // PaintArrow.
  static const std::map<std::string, ArrowKind> arrows = {{"button_arrow_", {false, false}},
                                                          {"button_arrow_double_", {true, false}},
                                                          {"button_arrow_start_", {false, true}},
                                                          {"button_arrow_double_start_", {true, true}}};

  if (name == "button_base") return make(PaintButtonBase(n, false));
  if (name == "button_base_triangle") return make(PaintButtonBase(n, true));
  if (name == "pressed_sprite") return make(PaintPressedGlow(n));
  if (name == "circle_soft" || name == "shadow") return make(PaintSoftCircle(n));
  if (name == "rotator_90") return make(PaintRotatorSymbol(n, false));
  if (name == "rotator_180") return make(PaintRotatorSymbol(n, true));
  if (name == "line_half") return make(PaintLineHalf(n));
  if (name == "line_glow") return make(PaintLineGlow(n));
  if (name == "line_terminator") return make(PaintLineTerminator(n));
  if (name == "inner_cube_opener") return make(PaintInnerCubeOpener(n));
  if (auto s = shapes.find(name); s != shapes.end()) return make(PaintShapeSymbol(n, s->second));
  if (auto o = operators.find(name); o != operators.end()) return make(PaintMathOperator(n, o->second));
  if (auto i = icons.find(name); i != icons.end()) return make(PaintIcon(n, i->second));

  // Numbered marks need digits only outside the counted range; without a font they are unknown.
  auto order = [&](OrderMark kind, std::optional<int> number) -> std::unique_ptr<engine::Image> {
    // Bar 12 is drawn by counting, while bar 13, bar 0 and any numbered push mark need digits. A
    // mark without a number never does.
    bool needsDigits =
        number && (kind == OrderMark::Push || kind == OrderMark::PushBack || *number < 1 || *number > kMaxCountedMarks);
    if (needsDigits && !Font().IsLoaded()) return nullptr;
    // The font is passed even when no digits are needed, so the first order mark also triggers the
    // load attempt.
    return make(PaintOrderMark(n, kind, number, Font()));
  };
  if (auto v = NumberAfter(name, "order_bar_")) return order(OrderMark::Bar, v);
  if (auto v = NumberAfter(name, "order_circle_")) return order(OrderMark::Circle, v);
  if (name == "order_push_back") return order(OrderMark::PushBack, std::nullopt);
  if (auto v = NumberAfter(name, "order_push_back_")) return order(OrderMark::PushBack, v);
  if (name == "order_push") return order(OrderMark::Push, std::nullopt);
  if (auto v = NumberAfter(name, "order_push_")) return order(OrderMark::Push, v);

  if (auto v = NumberAfter(name, "math_number_")) {
    if (!Font().IsLoaded()) return nullptr;
    std::optional<engine::Image> image = PaintMathNumber(n, *v, Font());
    // The painter can decline too, by returning an empty optional, and that also becomes nullptr.
    return image ? make(std::move(*image)) : nullptr;
  }

  if (StartsWith(name, "jigsaw_")) {
    std::string rest = name.substr(7);
    // Splits at the first underscore: "jigsaw_12_1" leaves "12_1", giving type 12 and half 1. In
    // "jigsaw_3_1_0" the half would be "1_0", which is no integer, so the name is refused.
    std::size_t cut = rest.find('_');
    if (cut == std::string::npos) return nullptr;
    std::optional<int> type = ParseInt(rest.substr(0, cut));
    std::optional<int> half = ParseInt(rest.substr(cut + 1));
    // PaintJigsawHalf only asserts these ranges and then indexes its palette with the type, so
    // names from level files have to be filtered here.
    if (!type || !half || *type < 0 || *type >= kJigsawTypes || (*half != 0 && *half != 1)) return nullptr;
    return make(PaintJigsawHalf(n, *type, *half));
  }

  // A world out of range falls through to the arrow prefixes, matches none and ends as nullptr.
  if (auto w = NumberAfter(name, "portal_world_"); w && *w >= 1 && *w <= kPortalWorlds)
    return make(PaintPortalMark(n, *w));

  for (const auto& [prefix, kind] : arrows) {
    std::optional<int> circle = NumberAfter(name, prefix);
    if (circle && (*circle == 1 || *circle == 2)) return make(PaintArrow(n, *circle, kind.doubled, kind.start));
  }
  return nullptr;
}

// Same scheme as Sprite. The arc setting affects only the two rounded cubes and the wedge; the
// other shapes have fixed detail.
const engine::MeshData* ArtLibrary::Mesh(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.get();
  std::unique_ptr<engine::MeshData> mesh;
  auto make = [](engine::MeshData m) { return std::make_unique<engine::MeshData>(std::move(m)); };
  // A box's rim is soft but narrow; the button body is rounder, a pillow that its X scale flattens.
  if (name == "boxRound 1")
    mesh = make(art::MakeRoundedCube(name, 0.08f, arcSegments_));
  else if (name == "Guzik Cube")
    mesh = make(art::MakeRoundedCube(name, 0.2f, arcSegments_));
  else if (name == "trr")
    mesh = make(art::MakeWedge(name, 0.1f, arcSegments_));
  else if (name == "cube")
    mesh = make(art::MakeRoundedCube(name, 0.0f, 1));
  else if (name == "quad")
    mesh = make(art::MakeQuad(name));
  else if (name == "Cylinder")
    mesh = make(art::MakeCylinder(name, 32));
  else if (name == "Sphere")
    mesh = make(art::MakeSphere(name, 32, 16));
  if (!mesh) return nullptr;
  return meshes_.emplace(name, std::move(mesh)).first->second.get();
}

// Kept by hand beside Paint, so a new fixed name has to be added in both. No name listed here is
// refused for want of a font; numbered push marks and math numbers are left to be painted on
// request.
std::vector<std::string> ArtLibrary::CommonSpriteNames() {
  std::vector<std::string> names = {
      "button_base",    "button_base_triangle", "pressed_sprite",   "circle_soft", "shadow",          "shape_triangle",
      "shape_square",   "shape_circle",         "shape_empty",      "order_push",  "order_push_back", "math_plus",
      "math_minus",     "math_times",           "math_divide",      "math_equals", "icon_menu",       "icon_sound_on",
      "icon_sound_off", "icon_music_on",        "icon_music_off",   "icon_next",   "icon_previous",   "icon_restart",
      "icon_undo",      "icon_levels",          "focus_ring",       "rotator_90",  "rotator_180",     "line_half",
      "line_glow",      "line_terminator",      "inner_cube_opener"};
  for (int i = 1; i <= art::kMaxCountedMarks; ++i) {
    names.push_back("order_bar_" + std::to_string(i));
    names.push_back("order_circle_" + std::to_string(i));
  }
  for (int t = 0; t < art::kJigsawTypes; ++t) {
    for (int h = 0; h < 2; ++h) names.push_back("jigsaw_" + std::to_string(t) + "_" + std::to_string(h));
  }
  for (const char* prefix :
       {"button_arrow_", "button_arrow_double_", "button_arrow_start_", "button_arrow_double_start_"}) {
    for (int c = 1; c <= 2; ++c) names.push_back(prefix + std::to_string(c));
  }
  for (int w = 1; w <= art::kPortalWorlds; ++w) names.push_back("portal_world_" + std::to_string(w));
  return names;
}

// Must match the names tested in Mesh, letter case and the space in "boxRound 1" included.
std::vector<std::string> ArtLibrary::MeshNames() {
  return {"boxRound 1", "Guzik Cube", "trr", "cube", "quad", "Cylinder", "Sphere"};
}

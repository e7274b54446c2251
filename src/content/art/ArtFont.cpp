/*
 * Loads a TrueType font and draws a line of text onto an ArtCanvas. LoadFile reads the whole file,
 * checks its table directory and wants a usable digit zero, whose height is the measure for text
 * size; Load tries several places through it. Draw goes over the text twice, first to measure the
 * ink in font units and then, with scale and start settled, to gather the glyphs in one mask that
 * the canvas paints at once. Until a font is loaded, HasGlyphs and Draw return false.
 */
#include "content/art/ArtFont.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

// The rasteriser is compiled into this file only and kept private to it, so the game never clashes
// with another copy of stb_truetype that a library may bring.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace art {

namespace {

// Font files are a few hundred kilobytes; anything far larger is not the font we expect.
constexpr std::uintmax_t kMaxFontBytes = 32u * 1024u * 1024u;

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > kMaxFontBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  return static_cast<std::uintmax_t>(in.gcount()) == size;
}

// stb_truetype trusts the file's table directory; check that every table lies inside the file, so
// a truncated or damaged font is refused instead of read past its end. Collections are not used.
bool TablesInsideFile(const std::vector<unsigned char>& b) {
  // Numbers in font files are stored high byte first. These readers do not check bounds, so the
  // 12-byte header and the 16 bytes per table entry are tested against the size before they are
  // read.
  auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(b[at]) << 8 | b[at + 1]; };
  auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (b.size() < 12) return false;
  const std::size_t tables = u16(4);
  if (tables == 0 || 12 + 16 * tables > b.size()) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    const std::size_t offset = u32(entry + 8), length = u32(entry + 12);
    // Subtracting once offset is known to fit avoids the sum offset + length, which could wrap
    // where size_t has 32 bits.
    if (offset > b.size() || length > b.size() - offset) return false;
  }
  return true;
}

}  // namespace

// info points into bytes, so the two must live together and bytes must not be resized after the
// font is initialised.
struct ArtFont::Impl {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int digitY0 = 0, digitY1 = 0;  // ink box of the digit zero, font units, y up
};

ArtFont::ArtFont() = default;
ArtFont::~ArtFont() = default;

bool ArtFont::IsLoaded() const { return impl_ != nullptr; }

// Works on a fresh Impl and puts it in place at the end, so a failed load leaves an earlier font
// in use.
bool ArtFont::LoadFile(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  if (!ReadFile(path, impl->bytes) || !TablesInsideFile(impl->bytes)) return false;
  if (!stbtt_InitFont(&impl->info, impl->bytes.data(), 0)) return false;
  int x0 = 0, x1 = 0;
  // Glyph index 0 means the font lacks the character. The zero must also have a positive height,
  // since Draw divides by it.
  if (stbtt_FindGlyphIndex(&impl->info, '0') == 0 ||
      !stbtt_GetCodepointBox(&impl->info, '0', &x0, &impl->digitY0, &x1, &impl->digitY1) ||
      impl->digitY1 <= impl->digitY0) {
    return false;
  }
  impl_ = std::move(impl);
  path_ = path;
  return true;
}

bool ArtFont::Load(const std::string& assetRoot) {
  if (!assetRoot.empty() && LoadFile((std::filesystem::path(assetRoot) / kShippedFont).string())) return true;
  if (LoadFile(kFontPath)) return true;
  std::error_code ec;
  std::vector<std::string> candidates;
  // If the folder cannot be opened, ec takes the error and the loop has nothing to visit.
  for (const auto& entry : std::filesystem::directory_iterator(kFontFolder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("DejaVuSans", 0) == 0 && entry.path().extension() == ".ttf") {
      candidates.push_back(entry.path().string());
    }
  }
  // Prefer bold upright faces, then any upright face, then the rest; alphabetical within a rank.
  auto rank = [](const std::string& p) {
    bool bold = p.find("Bold") != std::string::npos;
    bool slanted = p.find("Oblique") != std::string::npos;
    bool mono = p.find("Mono") != std::string::npos;
    // DejaVuSans-Bold ranks 0, DejaVuSans 1, DejaVuSansMono-Bold 2 and DejaVuSans-Oblique 5; the
    // lowest is tried first.
    return (slanted ? 4 : 0) + (mono ? 2 : 0) + (bold ? 0 : 1);
  };
  std::sort(candidates.begin(), candidates.end(),
            [&](const std::string& a, const std::string& b) { return rank(a) != rank(b) ? rank(a) < rank(b) : a < b; });
  for (const std::string& path : candidates) {
    if (LoadFile(path)) return true;
  }
  return false;
}

bool ArtFont::HasGlyphs(const std::u32string& text) const {
  if (!impl_) return false;
  for (char32_t cp : text)
    if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) == 0) return false;
  return true;
}

bool ArtFont::Draw(ArtCanvas& canvas, const std::u32string& text, Vector2 centre, float digitHeight, float maxWidth,
                   Color color) const {
  if (!impl_ || text.empty() || digitHeight <= 0.0f || maxWidth <= 0.0f) return false;
  // One missing glyph refuses the whole text, so it is not drawn with gaps.
  if (!HasGlyphs(text)) return false;
  const stbtt_fontinfo* font = &impl_->info;
  const float pixelsPerUnit = 1.0f / canvas.PixelUnits();

  // Ink extent along x in font units, pen starting at 0.
  float pen = 0.0f, inkX0 = 1e9f, inkX1 = -1e9f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<int>(text[i]);
    int advance = 0, bearing = 0, bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetCodepointHMetrics(font, cp, &advance, &bearing);
    if (stbtt_GetCodepointBox(font, cp, &bx0, &by0, &bx1, &by1)) {
      inkX0 = std::min(inkX0, pen + static_cast<float>(bx0));
      inkX1 = std::max(inkX1, pen + static_cast<float>(bx1));
    }
    pen += static_cast<float>(advance);
    if (i + 1 < text.size())
      pen += static_cast<float>(stbtt_GetCodepointKernAdvance(font, cp, static_cast<int>(text[i + 1])));
  }
  // Text without ink, such as a lone space, leaves the starting extremes crossed.
  if (inkX1 <= inkX0) return false;

  // On a canvas of 256 pixels a digitHeight of 0.5 is 64 pixels. If the ink were then 160 pixels
  // wide with room for 128, the scale would shrink by 0.8 and the digits to 51.2 pixels.
  float scale = digitHeight * pixelsPerUnit / static_cast<float>(impl_->digitY1 - impl_->digitY0);
  float inkWidthPx = (inkX1 - inkX0) * scale;
  if (inkWidthPx > maxWidth * pixelsPerUnit) scale *= maxWidth * pixelsPerUnit / inkWidthPx;
  inkWidthPx = (inkX1 - inkX0) * scale;

  const int size = canvas.Size();
  float centreX = (centre.x + 1.0f) * 0.5f * static_cast<float>(size);
  float centreY = (1.0f - centre.y) * 0.5f * static_cast<float>(size);  // from the top
  // Centres the box of the digit zero, not that of the text, so letters with descenders do not
  // shift the line. With a box from 0 to 700 and a scale of 0.1 the baseline lies 35 pixels below
  // the centre.
  float baseline = centreY + 0.5f * static_cast<float>(impl_->digitY0 + impl_->digitY1) * scale;
  float penX = centreX - 0.5f * inkWidthPx - inkX0 * scale;

  std::vector<float> mask(static_cast<std::size_t>(size) * size, 0.0f);
  std::vector<unsigned char> glyph;
  // The rasteriser takes the fraction as a shift and the whole part goes into the pixel index, so
  // positions are not rounded to whole pixels.
  float baseWhole = std::floor(baseline);
  float baseShift = baseline - baseWhole;
  bool drewAny = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<int>(text[i]);
    float whole = std::floor(penX);
    float shift = penX - whole;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(font, cp, scale, scale, shift, baseShift, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // A glyph without pixels is skipped but still moves the pen; the upper limit bounds the glyph
    // buffer.
    if (w > 0 && h > 0 && w <= 4 * size && h <= 4 * size) {
      glyph.assign(static_cast<std::size_t>(w) * h, 0);
      stbtt_MakeCodepointBitmapSubpixel(font, glyph.data(), w, h, w, scale, scale, shift, baseShift, cp);
      int originX = static_cast<int>(whole) + x0;
      int originY = static_cast<int>(baseWhole) + y0;
      for (int gy = 0; gy < h; ++gy) {
        int py = originY + gy;
        if (py < 0 || py >= size) continue;
        for (int gx = 0; gx < w; ++gx) {
          int px = originX + gx;
          if (px < 0 || px >= size) continue;
          float a = static_cast<float>(glyph[static_cast<std::size_t>(gy) * w + gx]) / 255.0f;
          float& m = mask[static_cast<std::size_t>(py) * size + px];
          // Overlapping glyphs combine without exceeding 1: 0.5 and 0.5 give 0.75.
          m = 1.0f - (1.0f - m) * (1.0f - a);
          drewAny = drewAny || a > 0.0f;
        }
      }
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(font, cp, &advance, &bearing);
    penX += static_cast<float>(advance) * scale;
    // Advance and kerning must match the measuring pass, or the text would drift off centre.
    if (i + 1 < text.size()) {
      penX += static_cast<float>(stbtt_GetCodepointKernAdvance(font, cp, static_cast<int>(text[i + 1]))) * scale;
    }
  }
  // Glyphs that fall wholly outside the canvas leave drewAny false, and the caller learns that
  // nothing was painted.
  if (drewAny) canvas.FillMask(mask, color);
  return drewAny;
}

}  // namespace art

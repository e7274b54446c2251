/*
 * Turns the interface's draw list into textured quads, handed one by one to a callback that does
 * the actual drawing. Images go through with the texture the sprite lookup gives. A text is
 * rasterised once with stb_truetype into a GL texture, then found again by its string and pixel
 * size for as long as it keeps being shown. A frame counter, raised at the start of each draw,
 * stamps the texts in use; after the list is done, those left unstamped for too long are deleted.
 * Rasterising, drawing and destruction all make GL calls, so the context must be current for each.
 */
#include "platform/backends/gl/GlOverlay.h"
#include "platform/backends/gl/GlShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Engine.h"
#include "platform/render/MipLevel.h"
#include "platform/render/RenderAssets.h"
#include "platform/widgets/UiSystem.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

// A text drawn once into a texture and kept while it is shown.
struct TextTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  // The texture's own size: the text's rounded up to powers of two.
  int textureWidth = 0, textureHeight = 0;
  // Pixels from the texture's bottom edge to the text's baseline.
  int baseline = 0;
  std::uint64_t lastUsed = 0;
};

// Texts not shown for this many frames give their texture back.
constexpr std::uint64_t kTextKeepFrames = 120;

// Malformed input never stops the decoding: each byte that can't start or complete a sequence
// becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte such as 0x80 matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 <<
    // 6) | 0x29 gives 0xE9.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    // After a bad continuation byte only the lead byte is skipped, so C3 41 yields U+FFFD and then
    // still the letter A.
    i += static_cast<std::size_t>(ok ? extra + 1 : 1);
  }
  return out;
}

}  // namespace

struct GlOverlay::Impl {
  explicit Impl(RenderAssets& source) : assets(source) {}

  RenderAssets& assets;
  // The font info points into these bytes, so they must stay in place and unchanged once the font
  // is initialised.
  std::vector<unsigned char> fontBytes;
  stbtt_fontinfo font{};
  bool fontLoaded = false;
  bool fontTried = false;
  // A map's nodes don't move on insertion, so a pointer to an entry holds until that entry is
  // erased.
  std::map<std::pair<std::string, int>, TextTexture> texts;
  std::uint64_t frame = 0;

  ~Impl() {
    for (auto& [key, t] : texts) glDeleteTextures(1, &t.id);
  }

  bool LoadFont() {
    // One attempt only: after a failure the file isn't read again and the message isn't repeated
    // each frame.
    if (fontTried) return fontLoaded;
    fontTried = true;
    const std::string path = assets.FontFile(RenderAssets::kTextFont);
    if (!path.empty()) {
      std::ifstream in(path, std::ios::binary);
      fontBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!fontBytes.empty() && stbtt_GetFontOffsetForIndex(fontBytes.data(), 0) >= 0 &&
          stbtt_InitFont(&font, fontBytes.data(), 0)) {
        fontLoaded = true;
        return true;
      }
    }
    std::fprintf(stderr, "cubepress: no font for the interface texts; they are not drawn\n");
    return false;
  }

  // The text at `pixels` em size, white in alpha, premultiplied.
  const TextTexture* Text(const std::string& text, float pixels) {
    if (text.empty() || pixels < 1 || !LoadFont()) return nullptr;
    // Sizes share an entry after rounding: 17.6 and 18.3 both use the texture made at 18.
    const int size = static_cast<int>(std::lround(pixels));
    auto key = std::make_pair(text, size);
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    const std::u32string cps = DecodeUtf8(text);
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int above = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    // The descent is negative below the baseline, hence the sign change. Both extents round up so
    // that no part of a row is lost.
    const int below = static_cast<int>(std::ceil(static_cast<float>(-descent) * scale));
    // The pen starts one pixel in, leaving room for a glyph that reaches slightly left of its
    // origin.
    float penX = 1;
    std::vector<float> positions;
    for (std::size_t i = 0; i < cps.size(); ++i) {
      positions.push_back(penX);
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font, static_cast<int>(cps[i]), &advance, &bearing);
      penX += static_cast<float>(advance) * scale;
      if (i + 1 < cps.size())
        penX += static_cast<float>(
                    stbtt_GetCodepointKernAdvance(&font, static_cast<int>(cps[i]), static_cast<int>(cps[i + 1]))) *
                scale;
    }
    // With advances adding up to 40.3 the pen ends at 41.3, which makes 42 + 2 = 44 pixels. Pixels
    // past the 8192 cap are cut off by the column check below.
    const int width = std::min(8192, static_cast<int>(std::ceil(penX)) + 2);
    const int height = above + below + 2;
    std::vector<unsigned char> alpha(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const float x = positions[i];
      const int ix = static_cast<int>(std::floor(x));
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // The bitmap starts at a whole pixel, so the fraction of the pen position goes into the
      // rasteriser. The same fraction must be given to the box and the bitmap, or their sizes
      // would disagree.
      stbtt_GetCodepointBitmapBoxSubpixel(&font, static_cast<int>(cps[i]), scale, scale, x - static_cast<float>(ix), 0,
                                          &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      // A space has no outline and ends here; its advance is already in the positions.
      if (gw <= 0 || gh <= 0) continue;
      std::vector<unsigned char> glyph(static_cast<std::size_t>(gw) * gh);
      stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, x - static_cast<float>(ix), 0,
                                        static_cast<int>(cps[i]));
      // Rows from the top; the baseline is `above + 1` rows down.
      for (int gy = 0; gy < gh; ++gy) {
        // y0 counts from the baseline and is negative above it: with above = 15 and y0 = -12, the
        // glyph's first row is row 4.
        const int row = above + 1 + y0 + gy;
        if (row < 0 || row >= height) continue;
        for (int gx = 0; gx < gw; ++gx) {
          const int col = ix + x0 + gx;
          if (col < 0 || col >= width) continue;
          unsigned char& dst = alpha[static_cast<std::size_t>(row) * width + col];
          // Neighbouring glyph boxes can overlap; taking the larger coverage keeps one glyph's
          // empty pixels from erasing another's edge.
          dst = std::max(dst, glyph[static_cast<std::size_t>(gy) * gw + gx]);
        }
      }
    }
    // Bottom row first for GL, white premultiplied by coverage, in the bottom-left corner of a
    // texture of power-of-two sides.
    int textureWidth = 1, textureHeight = 1;
    while (textureWidth < width) textureWidth *= 2;
    while (textureHeight < height) textureHeight *= 2;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(textureWidth) * textureHeight * 4, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char a = alpha[static_cast<std::size_t>(height - 1 - y) * width + x];
        unsigned char* p = &rgba[(static_cast<std::size_t>(y) * textureWidth + x) * 4];
        p[0] = p[1] = p[2] = p[3] = a;
      }
    TextTexture t;
    t.width = width;
    t.height = height;
    t.textureWidth = textureWidth;
    t.textureHeight = textureHeight;
    t.baseline = below + 1;
    t.lastUsed = frame;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Drawn pixel for pixel, a text reads only its first level; the others are there so that it
    // is sampled as the sprites are.
    int w = textureWidth, h = textureHeight;
    // The chain must go down to 1 x 1, since the minifying filter reads mipmaps and GL treats a
    // texture with missing levels as incomplete.
    for (GLint level = 1; w > 1 || h > 1; ++level) {
      rgba = NextMipLevel(rgba, w, h, &w, &h);
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return &texts.emplace(key, t).first->second;
  }

  void DropUnusedTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
      // A text last shown in frame 10 survives through frame 130 and goes in frame 131.
      if (frame - it->second.lastUsed > kTextKeepFrames) {
        glDeleteTextures(1, &it->second.id);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GlOverlay::GlOverlay(RenderAssets& assets) : impl_(std::make_unique<Impl>(assets)) {}

GlOverlay::~GlOverlay() = default;

int GlOverlay::Draw(Engine& engine, const std::function<unsigned(const std::string&)>& spriteTexture,
                    const OverlayQuad& quad) {
  Impl& d = *impl_;
  ++d.frame;
  int drawn = 0;
  for (const UiDrawItem& item : engine.service<UiSystem>().DrawList()) {
    if (item.color.a <= 0.0f || item.rect.width <= 0 || item.rect.height <= 0) continue;
    if (item.kind == UiDrawItem::Kind::Image) {
      GLuint texture = item.sprite.empty() ? 0 : spriteTexture(item.sprite);
      // An empty sprite name means a plain coloured quad with texture 0, whereas a named sprite
      // without a texture is skipped.
      if (!item.sprite.empty() && !texture) continue;
      quad(texture, item.color, item.rect.x, item.rect.y, item.rect.width, item.rect.height);
      ++drawn;
      continue;
    }
    const TextTexture* t = d.Text(item.text, item.fontSize);
    if (!t) continue;
    // Whole pixels keep the glyphs as sharp as they were rasterised; centred vertically.
    float x = item.rect.x;
    // Alignment uses the text's own width, not the padded texture's: a 50 pixel text in a 200
    // pixel box at x = 100 starts at 175.
    if (item.alignment == UiText::Alignment::CENTER) x = item.rect.x + (item.rect.width - t->width) * 0.5f;
    if (item.alignment == UiText::Alignment::RIGHT) x = item.rect.x + item.rect.width - t->width;
    const float y = item.rect.y + (item.rect.height - static_cast<float>(t->height)) * 0.5f;
    // The quad covers the whole texture so that one texel meets one pixel. A 50 x 18 text gets a
    // 64 x 32 quad whose padding is transparent.
    quad(t->id, item.color, std::round(x), std::round(y), static_cast<float>(t->textureWidth),
         static_cast<float>(t->textureHeight));
    ++drawn;
  }
  d.DropUnusedTexts();
  return drawn;
}

}  // namespace engine

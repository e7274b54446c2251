// The one typeface of the procedural art (digits on math buttons and order marks), rasterised with
// stb_truetype. The font is the game's own (in its asset folder), never one named by level data.
#pragma once

#include <memory>
#include <string>

#include "content/art/ArtCanvas.h"

namespace art {

class ArtFont {
 public:
  // The font the game is drawn with, shipped in its asset folder (DejaVu Sans Bold, free).
  static constexpr const char* kShippedFont = "fonts/DejaVuSans-Bold.ttf";
  // Where a system copy of the same face sits on Debian, for a data folder without it.
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

  ArtFont();
  ~ArtFont();
  ArtFont(const ArtFont&) = delete;
  ArtFont& operator=(const ArtFont&) = delete;

  // Loads the shipped font from the asset folder, else the system's DejaVu Sans Bold, else the
  // first usable DejaVu Sans face in kFontFolder. False when none loads.
  bool Load(const std::string& assetRoot);
  // Loads one font file; for tests and tools. False when the file is missing or not a font.
  bool LoadFile(const std::string& path);
  bool IsLoaded() const;
  // True when every code point of text has a glyph.
  bool HasGlyphs(const std::u32string& text) const;
  // The file the font was read from; empty before a successful load.
  const std::string& Path() const { return path_; }

  // Draws `text` (code points) centred on `centre` with digits `digitHeight` units tall, made
  // narrower as a whole when wider than `maxWidth` units. False, drawing nothing, when the font
  // lacks a glyph for one of them: a digit left out would change a puzzle.
  bool Draw(ArtCanvas& canvas, const std::u32string& text, Vector2 centre, float digitHeight, float maxWidth,
            Color color) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace art

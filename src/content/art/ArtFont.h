// The one typeface of the procedural art (digits on math buttons and order marks), rasterised with
// stb_truetype. The font comes from a fixed system location only, never from level data.
#pragma once

#include <memory>
#include <string>

#include "content/art/ArtCanvas.h"

namespace art {

class ArtFont {
 public:
  // The font the game is drawn with (Debian package fonts-dejavu-core).
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Where to look for another DejaVu Sans face when that file is missing.
  static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

  ArtFont();
  ~ArtFont();
  ArtFont(const ArtFont&) = delete;
  ArtFont& operator=(const ArtFont&) = delete;

  // Loads kFontPath, else the first usable DejaVu Sans face in kFontFolder. False when none loads;
  // text then draws nothing.
  bool Load();
  // Loads one font file; for tests and tools. False when the file is missing or not a font.
  bool LoadFile(const std::string& path);
  bool IsLoaded() const;
  // The file the font was read from; empty before a successful load.
  const std::string& Path() const { return path_; }

  // Draws `text` (code points) centred on `centre` with digits `digitHeight` units tall, made
  // narrower as a whole when wider than `maxWidth` units. False when nothing could be drawn.
  bool Draw(ArtCanvas& canvas, const std::u32string& text, Vector2 centre, float digitHeight, float maxWidth,
            Color color) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

}  // namespace art

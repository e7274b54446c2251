/*
 * Picks sprite size and arc detail from the framebuffer height and renderer kind, then builds the
 * art library and hands it over only if it has a font.
 */
#include "app/RenderSetup.h"

#include "content/ContentLoader.h"
#include "content/art/ArtFont.h"
#include "content/art/ArtLibrary.h"

namespace app {

// The bound itself stays small: 1600 gives 256, 1601 gives 512.
int SpriteSizeForHeight(int pixelsHigh) { return pixelsHigh > 1600 ? 512 : 256; }

std::unique_ptr<engine::RenderAssets> MakeRenderAssets(int pixelsHigh, std::string* error, bool softwareRenderer) {
  auto art = std::make_unique<ArtLibrary>(
      SpriteSizeForHeight(pixelsHigh), softwareRenderer ? ArtLibrary::kSoftwareArcSegments : ArtLibrary::kArcSegments);
  if (!art->HasFont()) {
    if (error)
      *error = "the game's font cannot be loaded (" + content::DefaultAssetRoot() + "/" + art::ArtFont::kShippedFont +
               ", nor " + art::ArtFont::kFontPath + ")";
    return nullptr;
  }
  return art;
}

}  // namespace app

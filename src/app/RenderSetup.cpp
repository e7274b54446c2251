#include "app/RenderSetup.h"

#include "content/art/ArtLibrary.h"

namespace app {

int SpriteSizeForHeight(int pixelsHigh) { return pixelsHigh > 1600 ? 512 : 256; }

std::unique_ptr<engine::RenderAssets> MakeRenderAssets(int pixelsHigh) {
  return std::make_unique<ArtLibrary>(SpriteSizeForHeight(pixelsHigh));
}

}  // namespace app

// Chooses what the renderers draw: the game's procedural art, drawn at a size that suits the
// framebuffer.
#pragma once

#include <memory>
#include <string>

namespace engine {
class RenderAssets;
}

namespace app {

// Sprite picture size that keeps symbols crisp on a framebuffer of that height (256 up to 1440p,
// 512 beyond).
int SpriteSizeForHeight(int pixelsHigh);

// The game's meshes, sprites and font for a framebuffer `pixelsHigh` pixels tall; for a renderer
// that draws on the CPU (`softwareRenderer`) the rounded edges take fewer triangles. Null with a
// reason when the font cannot be loaded: without it every digit would be missing.
std::unique_ptr<engine::RenderAssets> MakeRenderAssets(int pixelsHigh, std::string* error,
                                                       bool softwareRenderer = false);

}  // namespace app

// The interface overlay of the GL renderer: the widgets' images and texts in screen pixels, drawn
// over every camera by the renderer's own sprite shader. Internal to the GL backend; GlRenderer owns one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace engine {

class Engine;
class RenderAssets;

// One quad of the overlay in framebuffer pixels from the bottom-left: `texture` (0: none, plain
// colour), premultiplied and bottom row first, times `color`.
using OverlayQuad = std::function<void(unsigned texture, const Color& color, float x, float y, float width, float height)>;

class GlOverlay {
 public:
  // Texts are drawn in the font `assets` names for them; the assets must outlive the overlay.
  explicit GlOverlay(RenderAssets& assets);
  ~GlOverlay();
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;

  // Hands each of the engine's widget images and texts, laid out on its screen, to `quad` in
  // drawing order. spriteTexture gives the GL texture of a sprite (0: none). Texts
  // are textures of their own, with mipmaps and a power-of-two size (the text at the bottom-left,
  // the rest clear), sampled as the sprites are, so that the one shader the quads are drawn with
  // needs no other variant. Returns the number of widgets drawn.
  int Draw(Engine& engine, const std::function<unsigned(const std::string&)>& spriteTexture, const OverlayQuad& quad);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

// The interface overlay of the GL renderer: the widgets' images and texts in screen pixels, drawn
// over every camera. Internal to the GL backend; GlRenderer owns one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;
class RenderAssets;

class GlOverlay {
 public:
  // Texts are drawn in the font `assets` names for them; the assets must outlive the overlay.
  explicit GlOverlay(RenderAssets& assets);
  ~GlOverlay();
  GlOverlay(const GlOverlay&) = delete;
  GlOverlay& operator=(const GlOverlay&) = delete;

  // Compiles the overlay's shader in the current context.
  bool Init(std::string* error);
  // Draws the engine's widgets over a width x height framebuffer with blending set up for
  // premultiplied colour. spriteTexture gives the GL texture of a sprite (0: none). Returns the
  // number of widgets drawn.
  int Draw(Engine& engine, int width, int height, const std::function<unsigned(const std::string&)>& spriteTexture);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

// Rendering with no window: an EGL context on Mesa's surfaceless platform (no X server needed;
// llvmpipe works) and a framebuffer object of a fixed size, multisampled where the driver allows.
// Screenshots and render tests go through it. No EGL or GL header leaks from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GlRenderer;
class RenderAssets;

class OffscreenRenderer {
 public:
  // Makes the context and a width x height framebuffer, drawing what `assets` gives by name, with
  // up to `samples` samples a pixel; a frame of one sample has its outlines smoothed by the
  // renderer, as a window on a software renderer has. Null with one line in *error when no EGL display, no
  // OpenGL 3.3 core context or no framebuffer can be had.
  static constexpr int kSamples = 4;
  static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::unique_ptr<RenderAssets> assets,
                                                   std::string* error, int samples = kSamples);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Samples per pixel of the framebuffer (1: no multisampling).
  int samples() const { return samples_; }
  // The GL renderer's description, for messages ("llvmpipe (LLVM 15.0.6, 256 bits)").
  const std::string& rendererName() const { return rendererName_; }

  // Renders the engine's scenes as they are now. `rgba` gets width * height * 4 bytes, rows from
  // the top, alpha 255. False with a message when GL reports an error.
  bool Render(Engine& engine, std::vector<std::uint8_t>* rgba, std::string* error);
  // Renders and waits until the frame is drawn, reading nothing back (to time a frame).
  bool Draw(Engine& engine, std::string* error);
  GlRenderer& renderer() { return *renderer_; }
  const GlRenderer& renderer() const { return *renderer_; }
  // Renders and writes a PNG; false with a message when rendering or writing fails.
  bool RenderToPng(Engine& engine, const std::string& path, std::string* error);

 private:
  struct Context;
  OffscreenRenderer() = default;
  // Draws the frame into the resolved framebuffer; GL errors are left for the caller to read.
  void DrawIntoResolved(Engine& engine);
  std::unique_ptr<Context> context_;
  std::unique_ptr<GlRenderer> renderer_;
  int width_ = 0, height_ = 0, samples_ = 1;
  std::string rendererName_;
};

}  // namespace engine

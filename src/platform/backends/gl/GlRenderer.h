// The OpenGL 3.3 core renderer (WebGL 2 in the browser): every enabled camera's view of the
// loaded scenes, then the interface overlay, into whatever framebuffer is bound when Render is
// called (the window's, an offscreen one, the page's canvas). It needs a current GL context (on
// the desktop, one whose functions libepoxy resolves), and it only reads the scene. This header
// includes no GL header, so the app can hold a renderer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class RenderAssets;

struct GlFrameStats {
  int cameras = 0;
  int meshes = 0;
  int sprites = 0;
  int widgets = 0;
};

// Whether GL_RENDERER names a renderer that draws on the CPU (Mesa's llvmpipe and softpipe,
// SwiftShader), where multisampling a full-size frame costs more than the frame has.
bool IsSoftwareRenderer(std::string_view glRendererName);

class GlRenderer {
 public:
  // Draws the meshes, sprites and fonts `assets` gives by name (never null). Nothing touches GL
  // until Init.
  explicit GlRenderer(std::unique_ptr<RenderAssets> assets);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders in the current context; false with one line in *error when the context
  // cannot run them. Call once, with the context current.
  bool Init(std::string* error);

  // Draws the engine's scenes as they are now into the bound framebuffer, width x height pixels.
  // Meshes and sprite textures are uploaded on first use and kept. The context must be current.
  void Render(Engine& engine, int width, int height);

  // Fills the bound framebuffer with one colour (a window's first picture while the game loads).
  void Clear(int width, int height, float r, float g, float b);

  // For a framebuffer without multisampling (a software renderer): the boxes' outlines are
  // smoothed in their own shader, and sprites go without anisotropic filtering, which such a
  // renderer cannot afford.
  void SetSmoothEdges(bool on);
  bool smoothEdges() const;

  const GlFrameStats& lastFrame() const;

  // For timing: after each pass of a frame ("clear", "opaque", "transparent", "overlay") the
  // renderer waits for the driver to finish it and calls `passEnd`, so a benchmark can tell the
  // passes' costs apart. Each wait slows the frame; null (the default) waits for nothing.
  void SetPassEnd(std::function<void(const char* pass)> passEnd);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

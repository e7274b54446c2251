// The page's canvas: a WebGL 2 context on it, its pixels kept at its CSS size times the page's
// pixel ratio, and its mouse, touch and key events handed to a PointerTracker in drawable pixels
// (origin bottom-left). The browser owns the loop: RunBrowserFrames asks it to call the game once
// per animation frame and returns. No emscripten type leaks from this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace engine {

class PointerTracker;

class WebCanvas {
 public:
  // Creates the WebGL 2 context on the canvas `selector` ("#canvas") and makes it current; its
  // events go to `pointer`, which must outlive the canvas. Null with one line in *error.
  static std::unique_ptr<WebCanvas> Open(const std::string& selector, PointerTracker& pointer, std::string* error);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Matches the canvas's pixels to its CSS size and the pixel ratio (a resized window, a zoom,
  // a move to another screen); call once a frame, before drawing.
  void UpdateSize();
  // The drawing buffer in pixels: the engine's screen.
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // Device pixels per CSS pixel, as the page reports it.
  double pixelRatio() const { return pixelRatio_; }
  // What draws the context (the browser's unmasked renderer where it gives it; may be empty).
  const std::string& rendererName() const { return rendererName_; }
  // The tab is shown (a hidden tab gets no animation frames anyway).
  bool visible() const;

  // CSS pixels from the canvas's top-left corner to drawable pixels, and back.
  Vector2 CssToDrawable(Vector2 css) const;
  Vector2 DrawableToCss(Vector2 pixel) const;

  // Seconds on the page's monotonic clock.
  static double Now();

 private:
  struct Impl;
  explicit WebCanvas(std::unique_ptr<Impl> impl);
  // An event's client coordinates to drawable pixels (kept as the pointer's last place).
  Vector2 ClientToPixel(long clientX, long clientY);

  std::unique_ptr<Impl> impl_;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  double cssWidth_ = 0, cssHeight_ = 0;
  double pixelRatio_ = 1;
  std::string rendererName_;
};

// Calls `frame` once per animation frame of the page from now on, and returns at once; main()
// may return after it, the page keeps the game running.
void RunBrowserFrames(std::function<void()> frame);

}  // namespace engine

// The game's window: SDL2 with an OpenGL 3.3 core context (multisampled where the driver allows
// and draws on a GPU, vsync on), high-DPI aware, resizable, with fullscreen on F11 and Alt+Enter. Its events go to a
// PointerTracker in drawable pixels. No SDL type leaks from this header.
#pragma once

#include <memory>
#include <string>

namespace engine {

class PointerTracker;
struct Image;

// The window's class on X11 (the desktop entry's StartupWMClass) and its app id on Wayland (the
// desktop entry's file name), so that docks put the game's icon on its window.
inline constexpr const char* kWindowClass = "cubepress";
inline constexpr const char* kWaylandAppId = "org.cubepress.cubepress";

// While the window is visible but another has the focus, the game goes on (the float, the music)
// and is drawn at this rate; hidden or minimised, it is not drawn at all.
inline constexpr double kUnfocusedDrawsPerSecond = 20;

// Whether a frame is worth drawing: shown, not minimised, with pixels, and focused, just
// uncovered, or unfocused and a throttled frame due.
bool ShouldDrawFrame(bool shown, bool minimized, bool hasPixels, bool focused, bool exposed, double sinceLastDraw);

struct WindowOptions {
  std::string title = "cubepress";
  int width = 1280;  // window points, for the windowed state
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
};

class SdlWindow {
 public:
  enum class OpenError { None, NoDisplay, NoContext };

  // Opens the window and makes its GL context current. A fullscreen window that cannot be had
  // falls back to a window of the options' size. Null with one line in *error otherwise;
  // *why tells a missing display from a missing GL context.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error, OpenError* why);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Handles every pending event: pointer and the game's keys into `pointer`, fullscreen keys, resizes,
  // focus and visibility, and the close button.
  void PumpEvents(PointerTracker& pointer);
  bool closeRequested() const { return closeRequested_; }

  // Whether drawing is worth it now (ShouldDrawFrame); a yes counts as a draw.
  bool ShouldRender();
  // The picture docks and task switchers show for the window.
  void SetIcon(const Image& icon);
  void Swap();

  void SetFullscreen(bool fullscreen);
  bool fullscreen() const { return fullscreen_; }
  // The last windowed size, in window points (kept while fullscreen).
  int windowedWidth() const { return windowedWidth_; }
  int windowedHeight() const { return windowedHeight_; }
  // The GL framebuffer's size in pixels: the engine's screen.
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // The height of the display the window is on, in pixels (for the sprite detail).
  int displayPixelHeight() const;
  // Samples a pixel of the window's framebuffer; 0 when it is not multisampled.
  int samples() const { return samples_; }
  const std::string& rendererName() const { return rendererName_; }

  // Seconds on a monotonic clock, and a sleep that gives the processor back.
  static double Now();
  static void Sleep(double seconds);

 private:
  struct Impl;
  SdlWindow();
  void UpdateSizes();

  std::unique_ptr<Impl> impl_;
  bool closeRequested_ = false;
  bool fullscreen_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool shown_ = true;
  bool exposed_ = true;
  double lastDraw_ = -1e9;
  int windowedWidth_ = 0, windowedHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int samples_ = 0;
  std::string rendererName_;
};

}  // namespace engine

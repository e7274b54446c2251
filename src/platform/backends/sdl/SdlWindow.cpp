#include "platform/backends/sdl/SdlWindow.h"

// epoxy first: it must own the GL declarations (SDL_opengl.h is never included).
#include <epoxy/gl.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backends/gl/GlRenderer.h"
#include "platform/backends/sdl/PointerMapping.h"
#include "platform/backends/sdl/PointerTracker.h"
#include "platform/render/Image.h"

// libdbus (which SDL opens for the screensaver) keeps a buffer that only dbus_shutdown frees,
// which this SDL never calls; under the leak checker that one buffer would fail the run.
#if defined(__SANITIZE_ADDRESS__)
#define CUBEPRESS_LSAN_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CUBEPRESS_LSAN_SUPPRESSIONS 1
#endif
#endif
#if CUBEPRESS_LSAN_SUPPRESSIONS
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace engine {

namespace {

// The window's key for each key the game reads (engine::Key).
constexpr std::pair<SDL_Keycode, Key> kGameKeys[] = {
    {SDLK_ESCAPE, Key::Escape}, {SDLK_r, Key::R},   {SDLK_u, Key::U},       {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up}, {SDLK_DOWN, Key::Down}, {SDLK_SPACE, Key::Space},
};

}  // namespace

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    // SDL itself stays up until the process ends: closing the display connection unloads the GL
    // driver, whose last allocations the leak checker could then no longer name or excuse.
  }
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}

SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error, OpenError* why) {
  auto fail = [&](OpenError kind, const std::string& message) -> std::unique_ptr<SdlWindow> {
    if (error) *error = message;
    if (why) *why = kind;
    return nullptr;
  };
  if (why) *why = OpenError::None;
  SDL_SetMainReady();
  // One touch is one press: fingers arrive as touch events, and the mouse events SDL makes from
  // them are recognised and dropped by their device id; the mouse never poses as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A game that loses focus in fullscreen should not vanish from the taskbar's desktop.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The names the desktop entry is matched by; a player's own choice in the environment wins.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWaylandAppId, 0);
#if defined(__linux__) && !defined(__ANDROID__)
  // No display server to talk to: say so before SDL's probes print their own complaints.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
    return fail(OpenError::NoDisplay, "neither DISPLAY nor WAYLAND_DISPLAY is set");
  // Only the display server the session names is tried, so a missing one fails in one line
  // rather than falling through to drivers that show nothing.
  if (!SDL_getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
#endif
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(OpenError::NoDisplay, SDL_GetError());
  if (SDL_GetNumVideoDisplays() < 1) return fail(OpenError::NoDisplay, "no display is connected");
  // With no display server SDL falls back to drivers that show nothing; a window there would
  // play unseen. Only a player who asks for one by name gets it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcmp(asked, driver) == 0))
    return fail(OpenError::NoDisplay, "no display server is running");

  const int width = options.width > 0 ? options.width : 1280;
  const int height = options.height > 0 ? options.height : 720;
  std::string lastError;
  // A window and its context, hidden until settled so that one given up never flashes.
  auto open = [&](bool fullscreen, int samples, SDL_Window** window, SDL_GLContext* context) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    *window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!*window) {
      lastError = SDL_GetError();
      return false;
    }
    *context = SDL_GL_CreateContext(*window);
    if (!*context) {
      lastError = SDL_GetError();
      SDL_DestroyWindow(*window);
      *window = nullptr;
      return false;
    }
    return true;
  };
  // Plain first, which tells what draws: a renderer on the CPU keeps it (it cannot afford four
  // samples a pixel, and the renderer smooths edges itself), a GPU gets a multisampled window in
  // its place where the driver gives one. Asking a software renderer for a multisampled window
  // first costs it a third of a second to load and set up, only to be given up.
  // Fullscreen first when asked; a fullscreen window that fails becomes a plain window.
  const std::vector<bool> modes = options.fullscreen ? std::vector<bool>{true, false} : std::vector<bool>{false};
  for (bool fullscreen : modes) {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!open(fullscreen, 0, &window, &context)) continue;
    const GLubyte* name = glGetString(GL_RENDERER);
    int samples = 0;
    if (!(name && IsSoftwareRenderer(reinterpret_cast<const char*>(name)))) {
      SDL_Window* multisampled = nullptr;
      SDL_GLContext multisampledContext = nullptr;
      if (open(fullscreen, 4, &multisampled, &multisampledContext)) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        window = multisampled;
        context = multisampledContext;
        samples = 4;
      }
    }
    w->impl_->window = window;
    w->impl_->context = context;
    w->fullscreen_ = fullscreen;
    w->samples_ = samples;
    break;
  }
  if (!w->impl_->window) return fail(OpenError::NoContext, "no OpenGL 3.3 window: " + lastError);
  SDL_ShowWindow(w->impl_->window);
  SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
  if (options.vsync) SDL_GL_SetSwapInterval(1);
  if (const GLubyte* name = glGetString(GL_RENDERER)) w->rendererName_ = reinterpret_cast<const char*>(name);
  w->windowedWidth_ = width;
  w->windowedHeight_ = height;
  w->UpdateSizes();
  return w;
}

void SdlWindow::UpdateSizes() {
  SDL_GetWindowSize(impl_->window, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(impl_->window, &drawableWidth_, &drawableHeight_);
  const Uint32 flags = SDL_GetWindowFlags(impl_->window);
  const bool maximizedOrFull = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0;
  if (!fullscreen_ && !maximizedOrFull && windowWidth_ > 0 && windowHeight_ > 0) {
    windowedWidth_ = windowWidth_;
    windowedHeight_ = windowHeight_;
  }
}

void SdlWindow::PumpEvents(PointerTracker& pointer) {
  auto toPixel = [&](int x, int y) {
    return WindowToDrawablePixel({static_cast<float>(x), static_cast<float>(y)}, windowWidth_, windowHeight_,
                                 drawableWidth_, drawableHeight_);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSizes();
            exposed_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            focused_ = false;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            pointer.Cancel(toPixel(x, y));
            break;
          }
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            exposed_ = true;
            UpdateSizes();
            break;
          case SDL_WINDOWEVENT_SHOWN:
            shown_ = true;
            exposed_ = true;
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            shown_ = false;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        for (const auto& [code, gameKey] : kGameKeys)
          if (key == code) pointer.KeyPressed(gameKey);
        if (key == SDLK_z && (e.key.keysym.mod & KMOD_CTRL) != 0) pointer.KeyPressed(Key::CtrlZ);
        if (key == SDLK_TAB) pointer.KeyPressed((e.key.keysym.mod & KMOD_SHIFT) != 0 ? Key::ShiftTab : Key::Tab);
        // Alt+Enter is the fullscreen toggle, not a press.
        if (!alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) pointer.KeyPressed(Key::Return);
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) SetFullscreen(!fullscreen_);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          pointer.MouseButton(e.type == SDL_MOUSEBUTTONDOWN, toPixel(e.button.x, e.button.y),
                              e.button.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_MOUSEMOTION:
        pointer.MouseMotion(toPixel(e.motion.x, e.motion.y), e.motion.which == SDL_TOUCH_MOUSEID);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        const Vector2 p = TouchToDrawablePixel({e.tfinger.x, e.tfinger.y}, drawableWidth_, drawableHeight_);
        const auto finger = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) pointer.FingerDown(finger, p);
        if (e.type == SDL_FINGERUP) pointer.FingerUp(finger, p);
        if (e.type == SDL_FINGERMOTION) pointer.FingerMotion(finger, p);
        break;
      }
      default:
        break;
    }
  }
}

bool ShouldDrawFrame(bool shown, bool minimized, bool hasPixels, bool focused, bool exposed, double sinceLastDraw) {
  if (!shown || minimized || !hasPixels) return false;
  // A little under the period, so that frames paced at 60 Hz land on every third one.
  return focused || exposed || sinceLastDraw >= 0.9 / kUnfocusedDrawsPerSecond;
}

bool SdlWindow::ShouldRender() {
  const double now = Now();
  const bool render = ShouldDrawFrame(shown_, minimized_, drawableWidth_ > 0 && drawableHeight_ > 0, focused_,
                                      exposed_, now - lastDraw_);
  exposed_ = false;
  if (render) lastDraw_ = now;
  return render;
}

void SdlWindow::SetIcon(const Image& icon) {
  if (icon.width <= 0 || icon.height <= 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                                            icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(impl_->window, surface);
  SDL_FreeSurface(surface);
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(impl_->window); }

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    SDL_Log("cubepress: cannot %s fullscreen: %s", fullscreen ? "go" : "leave", SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  if (!fullscreen) SDL_SetWindowSize(impl_->window, windowedWidth_, windowedHeight_);
  UpdateSizes();
  exposed_ = true;
}

int SdlWindow::displayPixelHeight() const {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(impl_->window);
  if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) return drawableHeight_;
  // The desktop mode is in points on some systems; the drawable tells the scale.
  const float scale = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_) : 1;
  return static_cast<int>(static_cast<float>(mode.h) * (scale > 1 ? scale : 1));
}

double SdlWindow::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindow::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine

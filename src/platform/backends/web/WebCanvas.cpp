/*
 * Connects a page's canvas to the engine: Open makes the WebGL 2 context, sizes the drawing buffer
 * and registers browser callbacks that turn mouse, touch and key events into calls on a
 * PointerTracker. The callbacks hold the WebCanvas as a raw pointer, so the destructor unregisters
 * them before anything is freed. Pointer positions go through ClientToPixel to CssToDrawable,
 * which relies on the sizes UpdateSize last measured. RunBrowserFrames stands apart from the class
 * and drives the game's frame function.
 */
#include "platform/backends/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/backends/sdl/PointerTracker.h"

namespace engine {
namespace {

// The canvas's top-left corner in the page's client coordinates, where mouse and touch events
// are given; the canvas need not sit at the page's corner.
EM_JS(void, CubepressCanvasOrigin, (const char* selector, double* out), {
  const canvas = document.querySelector(UTF8ToString(selector));
  const r = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0};
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
});

// What draws the canvas's context, or null. A page's RENDERER is often only "WebKit WebGL"; the
// unmasked name, where the browser gives it, says whether the GPU or the CPU draws.
EM_JS(char*, CubepressRendererName, (const char* selector), {
  try {
    const canvas = document.querySelector(UTF8ToString(selector));
    // getContext returns the context the canvas already has, so this must run after Open has
    // created it; on a fresh canvas it would create one with the browser's default attributes.
    const gl = canvas ? canvas.getContext("webgl2") : null;
    if (!gl) return 0;
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    const name = String((info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || gl.getParameter(gl.RENDERER) || "");
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

// The keys the game reads (engine::Key), by the event's key value.
struct GameKey {
  const char* key;
  Key gameKey;
};
// The key value follows Shift and Caps Lock, so letters are listed in both cases. Tab is not here
// because its meaning depends on Shift, which the keydown handler checks itself.
constexpr GameKey kGameKeys[] = {{"Escape", Key::Escape},    {"r", Key::R},         {"R", Key::R},
                                 {"u", Key::U},              {"U", Key::U},         {"ArrowLeft", Key::Left},
                                 {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},  {"ArrowDown", Key::Down},
                                 {"Enter", Key::Return},     {" ", Key::Space}};

}  // namespace

struct WebCanvas::Impl {
  std::string selector;
  PointerTracker* pointer = nullptr;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  // The last position ClientToPixel returned; the blur handler needs it, since a focus event has
  // no coordinates.
  Vector2 lastPixel;

  ~Impl() {
    // Zero and negative handles mean no context was made, so Open can drop a half-built Impl when
    // creation fails.
    if (context > 0) emscripten_webgl_destroy_context(context);
  }
};

WebCanvas::WebCanvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A null callback removes the handler from its target. This has to happen while impl_ still lives,
// as target points into its selector and the handlers read its pointer; the context goes
// afterwards, with Impl.
WebCanvas::~WebCanvas() {
  const char* target = impl_->selector.c_str();
  emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector, PointerTracker& pointer, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->selector = selector;
  impl->pointer = &pointer;

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // The game clears to opaque colours; an opaque canvas saves the page's compositor a blend.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_TRUE;
  attributes.premultipliedAlpha = EM_TRUE;
  // The buffer's contents are not kept once the browser has shown them, so a frame that draws must
  // draw the whole picture.
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.enableExtensionsByDefault = EM_TRUE;
  impl->context = emscripten_webgl_create_context(selector.c_str(), &attributes);
  if (impl->context <= 0) {
    if (error) *error = "the browser gives no WebGL 2 context on " + selector;
    return nullptr;
  }
  if (emscripten_webgl_make_context_current(impl->context) != EMSCRIPTEN_RESULT_SUCCESS) {
    if (error) *error = "the WebGL 2 context on " + selector + " cannot be made current";
    return nullptr;
  }
  // Symbols on faces turned away from the view stay sharp with it; without it they blur a little.
  emscripten_webgl_enable_extension(impl->context, "EXT_texture_filter_anisotropic");

  std::unique_ptr<WebCanvas> canvas(new WebCanvas(std::move(impl)));
  if (char* name = CubepressRendererName(selector.c_str())) {
    canvas->rendererName_ = name;
    std::free(name);
  }
  // Measured before the handlers are registered: until the CSS size is known, CssToDrawable
  // answers (0, 0) whatever the position.
  canvas->UpdateSize();
  WebCanvas* self = canvas.get();
  const char* target = self->impl_->selector.c_str();

  // The press starts on the canvas; its release and the moves are followed over the whole page,
  // so a drag that ends outside the canvas still lets go.
  emscripten_set_mousedown_callback(target, self, EM_FALSE,
                                    [](int, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
                                      auto* c = static_cast<WebCanvas*>(user);
                                      // Button 0 is the main one, usually the left; the others
                                      // keep the browser's behaviour, such as the context menu.
                                      if (e->button != 0) return EM_FALSE;
                                      c->impl_->pointer->MouseButton(true, c->ClientToPixel(e->clientX, e->clientY), false);
                                      return EM_TRUE;
                                    });
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                  [](int, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
                                    auto* c = static_cast<WebCanvas*>(user);
                                    if (e->button != 0) return EM_FALSE;
                                    c->impl_->pointer->MouseButton(false, c->ClientToPixel(e->clientX, e->clientY), false);
                                    return EM_FALSE;
                                  });
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                    [](int, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
                                      auto* c = static_cast<WebCanvas*>(user);
                                      c->impl_->pointer->MouseMotion(c->ClientToPixel(e->clientX, e->clientY), false);
                                      return EM_FALSE;
                                    });

  // Touches are taken whole (default prevented): the page neither scrolls nor zooms under a
  // finger, and the browser makes no mouse events from them, so one touch is one press.
  auto touch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
    auto* c = static_cast<WebCanvas*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The list holds resting fingers too. When a second finger lands beside a first, numTouches
      // is 2 but isChanged is set for the new one, and that one alone is passed on.
      if (!t.isChanged) continue;
      const Vector2 p = c->ClientToPixel(t.clientX, t.clientY);
      const auto finger = static_cast<std::int64_t>(t.identifier);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) c->impl_->pointer->FingerDown(finger, p);
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) c->impl_->pointer->FingerMotion(finger, p);
      if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
        c->impl_->pointer->FingerUp(finger, p);
    }
    return EM_TRUE;
  };
  emscripten_set_touchstart_callback(target, self, EM_FALSE, touch);
  emscripten_set_touchmove_callback(target, self, EM_FALSE, touch);
  emscripten_set_touchend_callback(target, self, EM_FALSE, touch);
  emscripten_set_touchcancel_callback(target, self, EM_FALSE, touch);

  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                  [](int, const EmscriptenKeyboardEvent* e, void* user) -> EM_BOOL {
                                    auto* c = static_cast<WebCanvas*>(user);
                                    if (e->repeat) return EM_FALSE;
                                    const std::string key = e->key;
                                    // Checked ahead of the modifier test below, which would hand
                                    // Ctrl+Z to the browser. An upper case Z arrives with Caps
                                    // Lock or Shift.
                                    if (e->ctrlKey && (key == "z" || key == "Z")) {
                                      c->impl_->pointer->KeyPressed(Key::CtrlZ);
                                      return EM_TRUE;
                                    }
                                    // Other shortcuts (Ctrl+R reloads) stay the browser's.
                                    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
                                    if (key == "Tab") {
                                      c->impl_->pointer->KeyPressed(e->shiftKey ? Key::ShiftTab : Key::Tab);
                                      return EM_TRUE;
                                    }
                                    for (const GameKey& k : kGameKeys)
                                      if (key == k.key) {
                                        c->impl_->pointer->KeyPressed(k.gameKey);
                                        return EM_TRUE;
                                      }
                                    return EM_FALSE;
                                  });
  // A press held while the page loses the focus may never see its release.
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                               [](int, const EmscriptenFocusEvent*, void* user) -> EM_BOOL {
                                 auto* c = static_cast<WebCanvas*>(user);
                                 c->impl_->pointer->Cancel(c->impl_->lastPixel);
                                 return EM_FALSE;
                               });
  return canvas;
}

// The origin is asked for at each event because scrolling or a new layout moves the canvas. With
// the canvas at (100, 50), a click at (300, 150) is CSS point (200, 100); on an 800x600 canvas
// with pixel ratio 2 that becomes drawable pixel (400, 1000), counted from the bottom.
Vector2 WebCanvas::ClientToPixel(long clientX, long clientY) {
  double origin[2] = {0, 0};
  CubepressCanvasOrigin(impl_->selector.c_str(), origin);
  impl_->lastPixel =
      CssToDrawable({static_cast<float>(clientX - origin[0]), static_cast<float>(clientY - origin[1])});
  return impl_->lastPixel;
}

// Rounds CSS size times ratio to whole pixels: 333 at ratio 1.5 is 499.5, so 500. A collapsed
// canvas of size 0 still gets one pixel each way.
void WebCanvas::UpdateSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(impl_->selector.c_str(), &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  // Stored ahead of the early return, because the CSS size can change while the pixels do not: 800
  // at ratio 1 and 400 at ratio 2 both give 800.
  cssWidth_ = w;
  cssHeight_ = h;
  pixelRatio_ = ratio > 0 ? ratio : 1;
  const int pw = std::max(1, static_cast<int>(std::lround(w * pixelRatio_)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * pixelRatio_)));
  // Setting a canvas's size clears it even when the numbers are the same, so it is done only on a
  // real change. The drawable size starts at 0, so the first call gets past this.
  if (pw == drawableWidth_ && ph == drawableHeight_) return;
  emscripten_set_canvas_element_size(impl_->selector.c_str(), pw, ph);
  drawableWidth_ = pw;
  drawableHeight_ = ph;
}

bool WebCanvas::visible() const {
  EmscriptenVisibilityChangeEvent status;
  // When the browser cannot tell, the page counts as shown.
  if (emscripten_get_visibility_status(&status) != EMSCRIPTEN_RESULT_SUCCESS) return true;
  return !status.hidden;
}

Vector2 WebCanvas::CssToDrawable(Vector2 css) const {
  if (cssWidth_ <= 0 || cssHeight_ <= 0) return {0, 0};
  // Scales by the real buffer size, not by pixelRatio_, so that rounding does not shift the far
  // edge: with 333 CSS pixels on a 500 pixel buffer, 333 maps to 500, where the ratio 1.5 would
  // give 499.5.
  const double sx = drawableWidth_ / cssWidth_, sy = drawableHeight_ / cssHeight_;
  return {static_cast<float>(css.x * sx), static_cast<float>(drawableHeight_ - css.y * sy)};
}

// Undoes CssToDrawable, flipping y before scaling: on the 800x600 canvas at ratio 2, (400, 1000)
// gives back (200, 100).
Vector2 WebCanvas::DrawableToCss(Vector2 p) const {
  if (drawableWidth_ <= 0 || drawableHeight_ <= 0) return {0, 0};
  const double sx = cssWidth_ / drawableWidth_, sy = cssHeight_ / drawableHeight_;
  return {static_cast<float>(p.x * sx), static_cast<float>((drawableHeight_ - p.y) * sy)};
}

double WebCanvas::Now() { return emscripten_get_now() / 1000.0; }

void RunBrowserFrames(std::function<void()> frame) {
  // Held for as long as the page runs the loop, which is the page's whole life.
  auto* held = new std::function<void()>(std::move(frame));
  // A rate of 0 follows the browser's animation frames. The final false makes the call return, so
  // the caller's locals can be gone while the loop runs on; frame must own what it uses or refer
  // to things that live as long as the page.
  emscripten_set_main_loop_arg([](void* f) { (*static_cast<std::function<void()>*>(f))(); }, held, 0, EM_FALSE);
}

}  // namespace engine

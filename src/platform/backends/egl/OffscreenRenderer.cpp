/*
 * Draws engine frames into framebuffer objects through an EGL context that needs no window. Create
 * opens a display, makes the context and the draw and resolve targets, and then the GlRenderer
 * that uses them. Render, Draw and RenderToPng all go through DrawIntoResolved, which makes the
 * context current and leaves the finished colours in resolveFbo. Context owns the EGL and
 * framebuffer objects and has to outlive the renderer, whose GL objects live in the same context.
 */
#include "platform/backends/egl/OffscreenRenderer.h"

// epoxy's headers replace the system EGL and GL ones (including both clashes).
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Engine.h"
#include "platform/backends/gl/GlRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderAssets.h"

namespace engine {
namespace {

// Looks for a whole word in a space-separated list; a bare strstr would also accept a name that is
// only the beginning of a longer one. A null list, which eglQueryString gives on failure, counts
// as empty.
bool HasWord(const char* list, const char* word) {
  if (!list) return false;
  const std::size_t n = std::strlen(word);
  // Jumping over a whole rejected match loses nothing: the words contain no spaces, so no proper
  // start can lie inside it.
  for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += n) {
    const bool startOk = p == list || p[-1] == ' ';
    const bool endOk = p[n] == '\0' || p[n] == ' ';
    if (startOk && endOk) return true;
  }
  return false;
}

// Reading the EGL error also resets it, so this has to be called right after the failing call and
// before any other EGL call.
std::string EglErrorText(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

// Mesa's surfaceless platform first (no display server at all), then the first EGL device, then
// whatever the default display is.
EGLDisplay OpenDisplay() {
  // Asking without a display gives the client extensions. Where EGL does not support that query
  // the answer is null, both platform attempts are skipped and the default display is tried.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasWord(client, "EGL_MESA_platform_surfaceless") && HasWord(client, "EGL_EXT_platform_base")) {
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // A display that is found but cannot be initialized does not end the search; the next way is
    // tried.
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  }
  if (HasWord(client, "EGL_EXT_platform_device") && HasWord(client, "EGL_EXT_device_enumeration")) {
    EGLDeviceEXT devices[4];
    EGLint count = 0;
    if (eglQueryDevicesEXT(4, devices, &count) && count > 0) {
      EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[0], nullptr);
      if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

}  // namespace

// Owns the context, the surface and the GL names of the framebuffers. Names still 0 or EGL_NO_*
// mean "not made yet", so it can be destroyed at any stage of Create.
struct OffscreenRenderer::Context {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;  // a 1x1 pbuffer only where surfaceless contexts are missing
  GLuint drawFbo = 0, resolveFbo = 0;
  GLuint colorRb = 0, depthRb = 0, resolveRb = 0;

  void MakeCurrent() const { eglMakeCurrent(display, surface, surface, context); }

  // GL deletes act on the current context, so this one is made current first; names of 0 are
  // ignored by them. It is then released before being destroyed, because EGL keeps a context alive
  // for as long as it is current.
  ~Context() {
    if (context != EGL_NO_CONTEXT) {
      MakeCurrent();
      GLuint fbos[] = {drawFbo, resolveFbo};
      glDeleteFramebuffers(2, fbos);
      GLuint rbs[] = {colorRb, depthRb, resolveRb};
      glDeleteRenderbuffers(3, rbs);
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display, context);
    }
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    // The display is not terminated: EGL displays are shared by the whole process, and terminating
    // it would pull the context from under any other offscreen renderer still alive.
  }
};

// Every failure returns through `fail`, and the locals clean up what was made so far. The message
// is built before they are destroyed, so the EGL calls of that cleanup cannot change the error
// code it reports.
std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::unique_ptr<RenderAssets> assets,
                                                             std::string* error, int wantedSamples) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<OffscreenRenderer> {
    if (error) *error = message;
    return nullptr;
  };
  if (width <= 0 || height <= 0) return fail("an offscreen frame needs a positive size");
  auto c = std::make_unique<Context>();
  c->display = OpenDisplay();
  if (c->display == EGL_NO_DISPLAY) return fail(EglErrorText("no EGL display can be opened"));
  // EGL starts out bound to OpenGL ES; eglCreateContext below makes a desktop context only after
  // this call.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail(EglErrorText("this EGL has no desktop OpenGL"));

  const char* ext = eglQueryString(c->display, EGL_EXTENSIONS);
  const bool surfaceless = HasWord(ext, "EGL_KHR_surfaceless_context");
  EGLConfig config = nullptr;
  // A config is needed for the pbuffer, or when the driver cannot make a context without one. With
  // both extensions present it stays null and EGL_NO_CONFIG_KHR is passed instead.
  if (!surfaceless || !HasWord(ext, "EGL_KHR_no_config_context")) {
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(c->display, attributes, &config, 1, &count) || count < 1)
      return fail(EglErrorText("no EGL configuration for OpenGL"));
  }
  const EGLint contextAttributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  c->context = eglCreateContext(c->display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (c->context == EGL_NO_CONTEXT) return fail(EglErrorText("no OpenGL 3.3 core context through EGL"));
  // With surfaceless contexts, surface stays EGL_NO_SURFACE and eglMakeCurrent accepts that.
  // Otherwise a tiny pbuffer satisfies it; drawing goes to the framebuffer objects either way.
  if (!surfaceless) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    c->surface = eglCreatePbufferSurface(c->display, config, pbuffer);
    if (c->surface == EGL_NO_SURFACE) return fail(EglErrorText("no EGL pbuffer"));
  }
  if (!eglMakeCurrent(c->display, c->surface, c->surface, c->context))
    return fail(EglErrorText("the EGL context cannot be made current"));

  std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
  r->width_ = width;
  r->height_ = height;
  if (const GLubyte* name = glGetString(GL_RENDERER)) r->rendererName_ = reinterpret_cast<const char*>(name);

  // The limits can be asked for only now that a context is current, and the size is checked before
  // any storage is requested.
  GLint maxSize = 0, maxSamples = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (width > maxSize || height > maxSize)
    return fail("the offscreen frame " + std::to_string(width) + "x" + std::to_string(height) +
                " is larger than this GL allows (" + std::to_string(maxSize) + ")");

  // The resolved picture that is read back.
  glGenRenderbuffers(1, &c->resolveRb);
  glBindRenderbuffer(GL_RENDERBUFFER, c->resolveRb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &c->resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, c->resolveFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->resolveRb);

  // The frame drawn into: multisampled when it can be, else the resolved one with a depth buffer.
  int samples = std::min(wantedSamples, static_cast<int>(maxSamples));
  // Builds the depth buffer and, for more than one sample, a colour buffer and framebuffer of its
  // own. With one sample it only adds depth to resolveFbo, which already has its colour. Colour
  // and depth get the same sample count, since a framebuffer that mixes them is not complete.
  auto makeDrawTarget = [&](int s) {
    glGenRenderbuffers(1, &c->depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, c->depthRb);
    if (s > 1) {
      glGenRenderbuffers(1, &c->colorRb);
      glBindRenderbuffer(GL_RENDERBUFFER, c->colorRb);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width, height);
      // Making the colour buffer took over the renderbuffer binding, so depth is bound again
      // before its storage is set.
      glBindRenderbuffer(GL_RENDERBUFFER, c->depthRb);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, width, height);
      glGenFramebuffers(1, &c->drawFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, c->drawFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->colorRb);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, c->resolveFbo);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, c->depthRb);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  // When the multisampled target is not complete, its objects are deleted and their names set to
  // 0, so that ~Context does not delete them again; the single-sample path below then starts
  // afresh.
  if (samples > 1 && !makeDrawTarget(samples)) {
    GLuint rbs[] = {c->colorRb, c->depthRb};
    glDeleteRenderbuffers(2, rbs);
    glDeleteFramebuffers(1, &c->drawFbo);
    c->colorRb = c->depthRb = c->drawFbo = 0;
    samples = 1;
  }
  // Also taken when the caller wants one sample or fewer, or the driver offers no more; samples_
  // is then 1, which DrawIntoResolved uses to pick its target.
  if (samples <= 1) {
    samples = 1;
    if (!makeDrawTarget(1)) return fail("no complete offscreen framebuffer");
  }
  r->samples_ = samples;

  r->renderer_ = std::make_unique<GlRenderer>(std::move(assets));
  std::string initError;
  if (!r->renderer_->Init(&initError)) return fail(initError);
  if (samples == 1) r->renderer_->SetSmoothEdges(true);
  // The context is handed over only once everything has worked. On an earlier failure `r` is
  // destroyed before `c`, being declared later, so the renderer still goes while the context is
  // current.
  r->context_ = std::move(c);
  return r;
}

OffscreenRenderer::~OffscreenRenderer() {
  // The renderer's GL objects go while the context is still current.
  if (context_) context_->MakeCurrent();
  renderer_.reset();
  context_.reset();
}

void OffscreenRenderer::DrawIntoResolved(Engine& engine) {
  Context& c = *context_;
  c.MakeCurrent();
  // Clears errors left from earlier, so that what the caller reads afterwards belongs to this
  // frame.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? c.drawFbo : c.resolveFbo);
  renderer_->Render(engine, width_, height_);
  // The blit merges the samples of each pixel into one. Source and target rectangles are equal
  // because a multisampled blit cannot scale. With one sample the frame was drawn straight into
  // resolveFbo.
  if (samples_ > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, c.drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, c.resolveFbo);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
}

// On failure *rgba keeps its old contents, since it is resized only after the error check.
bool OffscreenRenderer::Render(Engine& engine, std::vector<std::uint8_t>* rgba, std::string* error) {
  Context& c = *context_;
  DrawIntoResolved(engine);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, c.resolveFbo);
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * height_ * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Catches errors from drawing as well as from the read, as DrawIntoResolved leaves its own
  // pending.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(e) + " while rendering offscreen";
    return false;
  }
  rgba->resize(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  // GL gives the bottom row first, so rows are copied in reverse: at height 3, output rows 0, 1, 2
  // come from rows 2, 1, 0.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&(*rgba)[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row],
                row);
  // Alpha is every fourth byte from index 3 (3, 7, 11 and so on); whatever drawing left there is
  // replaced, making the picture opaque.
  for (std::size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
  return true;
}

bool OffscreenRenderer::Draw(Engine& engine, std::string* error) {
  DrawIntoResolved(engine);
  // GL may return before the work is done; glFinish blocks until it is, so the time spent in this
  // call covers the whole frame.
  glFinish();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(e) + " while rendering offscreen";
    return false;
  }
  return true;
}

// A rendering failure passes on the message from Render; only a failed write names the path.
bool OffscreenRenderer::RenderToPng(Engine& engine, const std::string& path, std::string* error) {
  std::vector<std::uint8_t> rgba;
  if (!Render(engine, &rgba, error)) return false;
  if (!WritePng(path, width_, height_, rgba.data(), false)) {
    if (error) *error = path + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace engine

/*
 * Turns GLSL source into linked programs and asks the current context what it can do, with browser
 * and desktop differences settled at compile time. BuildProgram runs CompileShader for each stage
 * and then links; the first failure deletes what was made and returns 0. Nothing is cached here,
 * so a returned program belongs to the caller.
 */
#include "platform/backends/gl/GlShader.h"

#include <cstring>

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kVertexPrologue = "#version 300 es\n";
constexpr const char* kFragmentPrologue = "#version 300 es\nprecision highp float;\n";
#else
constexpr const char* kVertexPrologue = "#version 330 core\n";
constexpr const char* kFragmentPrologue = "#version 330 core\n";
#endif

}  // namespace

bool GlContextUsable(std::string* error) {
#ifdef __EMSCRIPTEN__
  // The page asks for WebGL 2 only, so a context that exists is one the renderer can use.
  (void)error;
  return true;
#else
  // epoxy gives the version as major * 10 + minor: 3.3 is 33, and a 2.1 context gives 21, which /
  // and % print as "2.1".
  if (epoxy_gl_version() >= 33) return true;
  if (error)
    *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10);
  return false;
#endif
}

bool GlHasExtension(const char* name) {
#ifdef __EMSCRIPTEN__
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLubyte* e = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    // Compares whole names, so an extension whose name merely begins with `name` does not match.
    if (e && std::strcmp(reinterpret_cast<const char*>(e), name) == 0) return true;
  }
  return false;
#else
  return epoxy_has_gl_extension(name);
#endif
}

GLuint CompileShader(GLenum type, const char* source, const char* what, std::string* error) {
  GLuint shader = glCreateShader(type);
  // GLSL wants #version ahead of any other code, so the prologue is the first string; the null
  // lengths below mean both strings end in a zero.
  const char* parts[] = {type == GL_VERTEX_SHADER ? kVertexPrologue : kFragmentPrologue, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string(what) + " does not compile: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string* error) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, what, error);
  if (!vs) return 0;
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, what, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion and goes with the program, so deleting the
  // program is enough from here on.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string(what) + " does not link: " + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine

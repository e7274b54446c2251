#include "platform/backends/gl/GlShader.h"

namespace engine {

GLuint CompileShader(GLenum type, const char* source, const char* what, std::string* error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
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

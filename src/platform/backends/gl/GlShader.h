// The GL the renderer draws with, and shader compilation shared by the scene renderer and the
// interface overlay. The desktop has OpenGL 3.3 core through libepoxy; the browser has WebGL 2,
// which is OpenGL ES 3.0. The shaders are written once, in the GLSL both accept; BuildProgram puts
// the context's version line (and ES's float precision) in front of them.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace engine {

// Whether the current context can run the renderer (OpenGL 3.3, or any WebGL 2 context); false
// with one line in *error.
bool GlContextUsable(std::string* error);

// Whether the current context offers the extension ("GL_EXT_texture_filter_anisotropic").
bool GlHasExtension(const char* name);

// Compiles one shader stage from its source without a version line; 0 with
// "<what> does not compile: <log>" in *error on failure.
GLuint CompileShader(GLenum type, const char* source, const char* what, std::string* error);

// Compiles and links a vertex and a fragment shader; 0 with the reason in *error on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string* error);

}  // namespace engine

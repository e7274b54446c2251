// Shader compilation shared by the scene renderer and the interface overlay.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine {

// Compiles one shader stage; 0 with "<what> does not compile: <log>" in *error on failure.
GLuint CompileShader(GLenum type, const char* source, const char* what, std::string* error);

// Compiles and links a vertex and a fragment shader; 0 with the reason in *error on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* what, std::string* error);

}  // namespace engine

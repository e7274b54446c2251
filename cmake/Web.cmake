# The browser build (emcmake). Emscripten's sysroot has no nlohmann-json and no stb: the host's
# header-only copies (Debian packages) are seen through a folder of links to those two folders
# only, so no other host header can slip into a WebAssembly file.
set(CUBEPRESS_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${CUBEPRESS_HOST_HEADERS})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "cubepress: /usr/include/${dir} is missing; scripts/web.sh installs it")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${CUBEPRESS_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
add_library(cubepress_host_headers INTERFACE)
target_include_directories(cubepress_host_headers SYSTEM INTERFACE ${CUBEPRESS_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS cubepress_host_headers)

# The level loader reports bad content by exceptions; the browser must catch them as a desktop does.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

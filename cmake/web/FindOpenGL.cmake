# WebGL 2 through emscripten's GLES 3 headers and library.
if(NOT TARGET OpenGL::OpenGL)
  add_library(OpenGL::OpenGL INTERFACE IMPORTED)
  target_link_options(OpenGL::OpenGL INTERFACE -sUSE_WEBGL2=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
endif()
set(OpenGL_FOUND TRUE)
set(OPENGL_FOUND TRUE)

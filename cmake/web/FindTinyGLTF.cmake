# tiny_gltf.h's implementation is compiled into the engine (src/engine/platform/web).
if(NOT TARGET TinyGLTF::TinyGLTF)
  add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED)
  target_include_directories(TinyGLTF::TinyGLTF SYSTEM INTERFACE $ENV{GAME_WEB_HEADERS})
endif()
set(TinyGLTF_FOUND TRUE)

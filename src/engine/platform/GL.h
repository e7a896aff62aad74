#pragma once
// The GL entry points of this platform, for the render and platform modules' .cpp files only.
// Desktop: OpenGL 3.3 core, which Mesa and GLVND export directly (a port to a platform that does
// not must add a loader here). Web: WebGL 2 through emscripten's OpenGL ES 3.0 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <cstdint>

namespace engine::detail {
// Grows with every GL context made. GL names (buffers, textures, vertex arrays) belong to the
// context they were made in: owners that outlive a window remake theirs in the next one.
uint64_t& GLContextGeneration();
} // namespace engine::detail

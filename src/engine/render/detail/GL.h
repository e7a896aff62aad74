#pragma once
// OpenGL 3.3 core entry points, for the render module's .cpp files only. Mesa and GLVND export
// them directly; a port to a platform that does not must add a loader here.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>

namespace engine::detail {
// Grows with every GL context made. GL names (buffers, textures, vertex arrays) belong to the
// context they were made in: owners that outlive a window remake theirs in the next one.
uint64_t& GLContextGeneration();
} // namespace engine::detail

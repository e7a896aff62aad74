#pragma once
// OpenGL 3.3 core entry points, for the render module's .cpp files only. Mesa and GLVND export
// them directly; a port to a platform that does not must add a loader here.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

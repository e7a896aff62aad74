#pragma once
// The GL entry points for the render module's .cpp files (the platform picks desktop GL or WebGL 2).
#include "engine/platform/GL.h"

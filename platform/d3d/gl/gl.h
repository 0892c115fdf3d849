// The OpenGL declarations the layer uses (core profile 3.3); nothing outside platform/d3d includes it.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

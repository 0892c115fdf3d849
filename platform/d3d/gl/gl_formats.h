// How each colour and depth format is stored in OpenGL.
#pragma once

#include "platform/d3d/d3d9types.h"
#include "platform/d3d/gl/gl.h"

namespace plat::d3d::gl {

struct Storage {
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool opaque = false; // the format has no alpha: sampling reads alpha as one
};

bool StorageOf(D3DFORMAT format, Storage* out);

} // namespace plat::d3d::gl

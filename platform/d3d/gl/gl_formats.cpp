/*
 * Translates a Direct3D surface format into the OpenGL internal format, transfer format and
 * component type that take its pixels as they lie in memory, with a flag for formats without
 * usable alpha.
 */
#include "platform/d3d/gl/gl_formats.h"

namespace plat::d3d::gl {

bool StorageOf(D3DFORMAT format, Storage* out) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        return true;
    // Same storage as A8R8G8B8: the unused byte still lands in the alpha channel, so only the
    // opaque flag tells the two apart.
    case D3DFMT_X8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, true};
        return true;
    case D3DFMT_R5G6B5:
        *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
        return true;
    // GL_BGRA with a _REV type puts blue in the lowest bits and alpha in the top one, so 0x8000 is
    // black with alpha set.
    case D3DFMT_X1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true};
        return true;
    case D3DFMT_A1R5G5B5:
        *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
        return true;
    case D3DFMT_A4R4G4B4:
        *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
        return true;
    case D3DFMT_D16:
        *out = {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false};
        return true;
    case D3DFMT_D24X8:
        *out = {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
        return true;
    case D3DFMT_D24S8:
        *out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false};
        return true;
    case D3DFMT_D32:
        *out = {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false};
        return true;
    default:
        // *out is left as it was, so the result must be checked before it is read.
        return false;
    }
}

} // namespace plat::d3d::gl

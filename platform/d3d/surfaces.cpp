/*
 * Implements plain surfaces, depth surfaces and the vertex and index buffers. Each object holds
 * its device from construction to the end of its destructor, because deleting an OpenGL object
 * still needs the device's context. Plain surfaces live in memory alone, and depth surfaces get a
 * renderbuffer on first use. Buffers are written in memory between LockBytes and UnlockBytes; the
 * unlock marks the OpenGL copy stale, and BindStore refreshes it when it is next asked for.
 */
#include "platform/d3d/device.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/gl/gl.h"
#include "platform/d3d/gl/gl_formats.h"

namespace plat::d3d {

// Members are set in the order the class declares them, so the pitch is worked out from the format
// parameter: format_ has no value yet at that point. memory_ comes last and can use the finished
// pitch. Rows have no padding: 10 pixels of 4 bytes give a pitch of 40.
PlainSurface::PlainSurface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool)
    : device_(device), width_(width), height_(height), pitch_(width * D3dFormatBytes(format)),
      format_(format), pool_(pool), memory_(static_cast<size_t>(pitch_) * height, 0) {
    device_->Hold();
}

PlainSurface::~PlainSurface() {
    device_->Unhold();
}

HRESULT PlainSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = D3DSURFACE_DESC{};
    desc->Format = format_;
    desc->Pool = pool_;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

HRESULT PlainSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/) {
    DeviceLock lock(device_->Lock());
    if (!locked || locked_) {
        return D3DERR_INVALIDCALL;
    }
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(width_) || rect->bottom > LONG(height_) ||
            rect->left >= rect->right || rect->top >= rect->bottom) {
            return D3DERR_INVALIDCALL;
        }
        // With a pitch of 40 and 4 bytes a pixel, left 2 and top 3 give 3 * 40 + 2 * 4 = 128. The
        // caller still steps by the full pitch from there, not by the width of the rectangle.
        offset = static_cast<size_t>(rect->top) * pitch_ +
                 static_cast<size_t>(rect->left) * D3dFormatBytes(format_);
    }
    // Set only after every check has passed, so a refused rectangle leaves the surface unlocked.
    locked_ = true;
    locked->Pitch = static_cast<int>(pitch_);
    locked->pBits = memory_.data() + offset;
    return D3D_OK;
}

HRESULT PlainSurface::UnlockRect() {
    DeviceLock lock(device_->Lock());
    if (!locked_) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = false;
    return D3D_OK;
}

HRESULT PlainSurface::Read(std::vector<std::uint32_t>* pixels, UINT* width, UINT* height) {
    DeviceLock lock(device_->Lock());
    *width = width_;
    *height = height_;
    UINT bpp = D3dFormatBytes(format_);
    pixels->resize(static_cast<size_t>(width_) * height_);
    for (UINT y = 0; y < height_; ++y) {
        for (UINT x = 0; x < width_; ++x) {
            (*pixels)[static_cast<size_t>(y) * width_ + x] =
                ReadPixel(format_, memory_.data() + static_cast<size_t>(y) * pitch_ + x * bpp);
        }
    }
    return D3D_OK;
}

HRESULT PlainSurface::Write(const std::vector<std::uint32_t>& pixels, UINT width, UINT height) {
    DeviceLock lock(device_->Lock());
    // Nothing is scaled or clipped: the size must match exactly, and the vector must hold one word
    // for each pixel, or the loops below would read past its end.
    if (width != width_ || height != height_ || pixels.size() != static_cast<size_t>(width) * height) {
        return D3DERR_INVALIDCALL;
    }
    UINT bpp = D3dFormatBytes(format_);
    for (UINT y = 0; y < height_; ++y) {
        for (UINT x = 0; x < width_; ++x) {
            WritePixel(format_, pixels[static_cast<size_t>(y) * width_ + x],
                       memory_.data() + static_cast<size_t>(y) * pitch_ + x * bpp);
        }
    }
    return D3D_OK;
}

DepthSurface::DepthSurface(Device* device, UINT width, UINT height, D3DFORMAT format)
    : device_(device), width_(width), height_(height), format_(format) {
    device_->Hold();
    // Counted here although the renderbuffer is made later, so the reported use does not depend on
    // whether the surface was ever drawn to. The destructor subtracts the same product.
    AddVideoMemoryUse(static_cast<long long>(width) * height * D3dFormatBytes(format));
}

DepthSurface::~DepthSurface() {
    AddVideoMemoryUse(-static_cast<long long>(width_) * height_ * D3dFormatBytes(format_));
    if (gl_) {
        gl::Scope scope(device_->Gl());
        // Done before the delete, since OpenGL may hand the same name out again for a new
        // renderbuffer.
        device_->ForgetGlBindings();
        glDeleteRenderbuffers(1, &gl_);
    }
    device_->Unhold();
}

HRESULT DepthSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    *desc = D3DSURFACE_DESC{};
    desc->Format = format_;
    desc->Usage = D3DUSAGE_DEPTHSTENCIL;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

// Makes the renderbuffer on the first call and returns the same name afterwards. Only that first
// call binds it, so a caller that needs it bound must not count on this.
unsigned DepthSurface::Renderbuffer() {
    if (!gl_) {
        gl::Storage storage;
        gl::StorageOf(format_, &storage);
        glGenRenderbuffers(1, &gl_);
        glBindRenderbuffer(GL_RENDERBUFFER, gl_);
        glRenderbufferStorage(GL_RENDERBUFFER, storage.internalFormat, static_cast<GLsizei>(width_),
                              static_cast<GLsizei>(height_));
    }
    return gl_;
}

Buffer::Buffer(Device* device, UINT length, DWORD usage, D3DPOOL pool)
    : device_(device), memory_(length), usage_(usage), pool_(pool) {
    device_->Hold();
}

Buffer::~Buffer() {
    if (gl_) {
        gl::Scope scope(device_->Gl());
        device_->ForgetGlBindings();
        glDeleteBuffers(1, &gl_);
    }
    device_->Unhold();
}

// Binds on every call but uploads only when the contents are stale. storeStale_ starts true, so
// the first call always fills the new buffer. The whole of memory_ is sent, however small the
// locked range was.
unsigned Buffer::BindStore(unsigned target) {
    if (!gl_) {
        glGenBuffers(1, &gl_);
    }
    glBindBuffer(target, gl_);
    if (storeStale_) {
        gl::DriverReads(memory_.data(), memory_.size());
        glBufferData(target, static_cast<GLsizeiptr>(memory_.size()), memory_.data(), GL_STATIC_DRAW);
        storeStale_ = false;
    }
    return gl_;
}

HRESULT Buffer::LockBytes(UINT offset, UINT size, void** data, DWORD /*flags*/) {
    DeviceLock lock(device_->Lock());
    if (!data || offset > memory_.size()) {
        return D3DERR_INVALIDCALL;
    }
    // Comparing with what is left after the offset avoids a sum that could wrap, and the check
    // above keeps the subtraction from going below zero. In a buffer of 100 bytes, offset 60
    // allows a size of 40 but not 50. A size of 0 passes unchecked.
    if (size != 0 && size > memory_.size() - offset) {
        return D3DERR_INVALIDCALL;
    }
    // Discarding needs no new storage: every draw already copied what it used.
    ++locks_;
    *data = memory_.data() + offset;
    return D3D_OK;
}

HRESULT Buffer::UnlockBytes() {
    DeviceLock lock(device_->Lock());
    if (locks_ == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Locks are counted, so a buffer may be locked again before it is unlocked, unlike a surface.
    // Each unlock marks the copy stale, not just the last one, and the lock flags play no part in
    // it.
    --locks_;
    storeStale_ = true;
    return D3D_OK;
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Buffer(device, length, usage, pool), fvf_(fvf) {}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    return LockBytes(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock() {
    return UnlockBytes();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = D3DFMT_UNKNOWN;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    // The size comes from the memory itself, which was allocated with the length the caller asked
    // for.
    desc->Size = static_cast<UINT>(memory_.size());
    desc->FVF = fvf_;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Buffer(device, length, usage, pool), format_(format) {}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    return LockBytes(offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock() {
    return UnlockBytes();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = format_;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = static_cast<UINT>(memory_.size());
    return D3D_OK;
}

} // namespace plat::d3d

/*
 * Implements textures, their level surfaces and the count of video memory in use. Lockable levels
 * are written in memory, by a lock or by WriteLevel, and marked dirty; Prepare later uploads the
 * dirty ones under the device's context. Render targets have no such memory, so they cannot be
 * locked or written here and are read through the device. A level surface has no state of its own
 * and passes its calls, counting included, to its texture.
 */
#include "platform/d3d/device.h"
#include "platform/d3d/formats.h"
#include "platform/d3d/gl/gl.h"
#include "platform/d3d/gl/gl_formats.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace plat::d3d {

namespace {
// Shared by every device, and atomic because the device locks do not guard it.
std::atomic<long long> videoMemoryInUse{0};
} // namespace

void AddVideoMemoryUse(long long bytes) {
    videoMemoryInUse.fetch_add(bytes);
}

long long VideoMemoryInUse() {
    return videoMemoryInUse.load();
}

// Each level halves the one before, and no side goes below 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and
// 1 x 1, which at 4 bytes a pixel is 64 + 16 + 8 + 4 = 92 bytes. The level count is used as given,
// so 0 would make a texture without levels.
Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : device_(device), usage_(usage), format_(format), pool_(pool) {
    device_->Hold();
    UINT bpp = D3dFormatBytes(format);
    for (UINT i = 0; i < levels; ++i) {
        TextureLevel level;
        level.width = std::max(1u, width >> i);
        level.height = std::max(1u, height >> i);
        level.pitch = level.width * bpp;
        if (!IsRenderTarget()) {
            level.memory.assign(static_cast<size_t>(level.pitch) * level.height, 0);
            // A new level starts dirty so that its zeroed memory reaches OpenGL, where storage
            // made without data has undefined contents.
            level.dirty = true;
        }
        bytes_ += static_cast<long long>(level.pitch) * level.height;
        levels_.push_back(std::move(level));
        // The surface keeps a plain pointer back and takes no hold; a hold would keep the texture
        // alive forever, since the texture owns its surfaces.
        surfaces_.push_back(std::make_unique<LevelSurface>(this, i));
    }
    if (pool_ != D3DPOOL_SYSTEMMEM && pool_ != D3DPOOL_SCRATCH) {
        AddVideoMemoryUse(bytes_);
    } else {
        // Textures in these pools do not count as video memory. Zeroing the figure lets the
        // destructor subtract it without looking at the pool again.
        bytes_ = 0;
    }
}

Texture::~Texture() {
    AddVideoMemoryUse(-bytes_);
    if (gl_) {
        gl::Scope scope(device_->Gl());
        device_->ForgetGlBindings();
        glDeleteTextures(1, &gl_);
    }
    // Last, because the context used above belongs to the device, and this may be the last hold on
    // it.
    device_->Unhold();
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_.size() || !desc) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = levels_[level].width;
    desc->Height = levels_[level].height;
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface || level >= levels_.size()) {
        return D3DERR_INVALIDCALL;
    }
    // The reference goes to the texture, and the caller gives it back by releasing the surface.
    // Asking twice for a level returns the same pointer and needs two releases.
    AddRef();
    *surface = surfaces_[level].get();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/) {
    DeviceLock lock(device_->Lock());
    if (!locked || level >= levels_.size() || IsRenderTarget()) {
        return D3DERR_INVALIDCALL;
    }
    TextureLevel& l = levels_[level];
    // Locks are kept per level: one level can be locked while another is, but the same level
    // cannot be locked twice.
    if (l.locked) {
        return D3DERR_INVALIDCALL;
    }
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(l.width) || rect->bottom > LONG(l.height) ||
            rect->left >= rect->right || rect->top >= rect->bottom) {
            return D3DERR_INVALIDCALL;
        }
        // Right and bottom are exclusive, so a full-size rectangle passes the check above. With a
        // pitch of 64 and 4 bytes a pixel, left 5 and top 2 give 2 * 64 + 5 * 4 = 148.
        offset = static_cast<size_t>(rect->top) * l.pitch +
                 static_cast<size_t>(rect->left) * D3dFormatBytes(format_);
    }
    l.locked = true;
    locked->Pitch = static_cast<int>(l.pitch);
    locked->pBits = l.memory.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    DeviceLock lock(device_->Lock());
    if (level >= levels_.size() || !levels_[level].locked) {
        return D3DERR_INVALIDCALL;
    }
    levels_[level].locked = false;
    // The whole level is marked, even when only a rectangle was locked. An upload that happened
    // during the lock is thereby repeated with the final contents.
    levels_[level].dirty = true;
    return D3D_OK;
}

bool Texture::UploadPending() const {
    // A render target has empty levels, so for it only the missing OpenGL texture counts, and
    // after the first Prepare nothing is pending.
    bool dirty = !gl_;
    for (const TextureLevel& l : levels_) {
        dirty = dirty || (l.dirty && !l.memory.empty());
    }
    return dirty;
}

unsigned Texture::Prepare(bool* bound) {
    if (!UploadPending()) {
        return gl_; // nothing to upload: the texture stays wherever it is bound
    }
    if (bound) {
        *bound = true;
    }
    gl::Storage storage;
    gl::StorageOf(format_, &storage);
    if (!gl_) {
        glGenTextures(1, &gl_);
        glBindTexture(GL_TEXTURE_2D, gl_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // OpenGL assumes a far longer chain by default and treats a texture with missing levels as
        // incomplete when a mipmap filter is used. Four levels give a maximum of 3.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_.size()) - 1);
        if (storage.opaque) {
            // Makes sampling return an alpha of one, whatever the stored fourth channel holds.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        // Storage is made for every level, render targets included; the loop further down fills
        // only those with memory.
        for (size_t i = 0; i < levels_.size(); ++i) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(storage.internalFormat),
                         static_cast<GLsizei>(levels_[i].width), static_cast<GLsizei>(levels_[i].height), 0,
                         storage.format, storage.type, nullptr);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, gl_);
    }
    // Rows are packed without padding, while OpenGL expects them to start on multiples of 4 by
    // default. A row of three 2-byte pixels takes 6 bytes, and OpenGL would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels_.size(); ++i) {
        TextureLevel& l = levels_[i];
        if (l.dirty && !l.memory.empty()) {
            gl::DriverReads(l.memory.data(), l.memory.size());
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), 0, 0, static_cast<GLsizei>(l.width),
                            static_cast<GLsizei>(l.height), storage.format, storage.type, l.memory.data());
            l.dirty = false;
        }
    }
    return gl_;
}

// Takes no lock itself; LevelSurface::Read calls it with the device's lock held.
HRESULT Texture::ReadLevel(UINT level, std::vector<std::uint32_t>* pixels) {
    if (level >= levels_.size()) {
        return D3DERR_INVALIDCALL;
    }
    if (IsRenderTarget()) {
        return device_->ReadRenderTarget(this, level, pixels);
    }
    const TextureLevel& l = levels_[level];
    UINT bpp = D3dFormatBytes(format_);
    pixels->resize(static_cast<size_t>(l.width) * l.height);
    for (UINT y = 0; y < l.height; ++y) {
        for (UINT x = 0; x < l.width; ++x) {
            (*pixels)[static_cast<size_t>(y) * l.width + x] =
                ReadPixel(format_, l.memory.data() + static_cast<size_t>(y) * l.pitch + x * bpp);
        }
    }
    return D3D_OK;
}

HRESULT Texture::WriteLevel(UINT level, const std::vector<std::uint32_t>& pixels) {
    if (level >= levels_.size() || IsRenderTarget()) {
        return D3DERR_INVALIDCALL;
    }
    TextureLevel& l = levels_[level];
    // The copies below trust this count: a shorter vector would be read past its end.
    if (pixels.size() != static_cast<size_t>(l.width) * l.height) {
        return D3DERR_INVALIDCALL;
    }
    UINT bpp = D3dFormatBytes(format_);
    if (format_ == D3DFMT_A8R8G8B8 || format_ == D3DFMT_X8R8G8B8) {
        // The level holds the pixels as they are given: row by row, without a conversion per pixel.
        for (UINT y = 0; y < l.height; ++y) {
            std::memcpy(l.memory.data() + static_cast<size_t>(y) * l.pitch,
                        &pixels[static_cast<size_t>(y) * l.width], static_cast<size_t>(l.width) * 4);
        }
    } else {
        for (UINT y = 0; y < l.height; ++y) {
            for (UINT x = 0; x < l.width; ++x) {
                WritePixel(format_, pixels[static_cast<size_t>(y) * l.width + x],
                           l.memory.data() + static_cast<size_t>(y) * l.pitch + x * bpp);
            }
        }
    }
    // Only the memory has changed so far; the next Prepare carries it to OpenGL.
    l.dirty = true;
    return D3D_OK;
}

// A level surface counts on its texture, as Direct3D's do.
ULONG LevelSurface::AddRef() {
    return texture_->AddRef();
}

ULONG LevelSurface::Release() {
    return texture_->Release();
}

Device* LevelSurface::Owner() const {
    return texture_->Owner();
}

// A binding uses the layer's own count, so the texture outlives the caller's last Release while
// bound, and the number Release reports does not change.
void LevelSurface::HoldBinding() {
    texture_->Hold();
}

void LevelSurface::DropBinding() {
    texture_->Unhold();
}

HRESULT LevelSurface::GetDesc(D3DSURFACE_DESC* desc) {
    return texture_->GetLevelDesc(level_, desc);
}

HRESULT LevelSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return texture_->LockRect(level_, locked, rect, flags);
}

HRESULT LevelSurface::UnlockRect() {
    return texture_->UnlockRect(level_);
}

HRESULT LevelSurface::Read(std::vector<std::uint32_t>* pixels, UINT* width, UINT* height) {
    DeviceLock lock(texture_->Owner()->Lock());
    *width = texture_->Level(level_).width;
    *height = texture_->Level(level_).height;
    return texture_->ReadLevel(level_, pixels);
}

HRESULT LevelSurface::Write(const std::vector<std::uint32_t>& pixels, UINT width, UINT height) {
    DeviceLock lock(texture_->Owner()->Lock());
    // WriteLevel compares only the number of pixels, and 2 x 8 has as many as 4 x 4, so the sides
    // are checked here.
    if (width != texture_->Level(level_).width || height != texture_->Level(level_).height) {
        return D3DERR_INVALIDCALL;
    }
    return texture_->WriteLevel(level_, pixels);
}

} // namespace plat::d3d

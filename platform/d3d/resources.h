// The layer's resource objects. Pixel and vertex data live in memory the caller can lock; the OpenGL
// copies are made or refreshed under the device's context when a draw needs them. Render targets
// and depth surfaces live in OpenGL only.
#pragma once

#include "platform/d3d/d3d9.h"
#include "platform/d3d/object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::d3d {

class Device;
class Texture;

// Bytes of video memory in use by every device, for the DirectDraw-like free-memory answer.
void AddVideoMemoryUse(long long bytes);
long long VideoMemoryInUse();

class Surface : public IDirect3DSurface9 {
public:
    enum class Kind { TextureLevel, Plain, Depth };
    virtual Kind GetKind() const = 0;
    virtual Device* Owner() const = 0;
    // A8R8G8B8 pixels, top row first; render targets are read back.
    virtual HRESULT Read(std::vector<std::uint32_t>* pixels, UINT* width, UINT* height) = 0;
    // Replaces the pixels (A8R8G8B8 input, converted to the surface's format).
    virtual HRESULT Write(const std::vector<std::uint32_t>& pixels, UINT width, UINT height) = 0;
    virtual void HoldBinding() = 0;
    virtual void DropBinding() = 0;
};

struct TextureLevel {
    UINT width = 0, height = 0, pitch = 0;
    std::vector<std::uint8_t> memory; // lockable textures
    bool dirty = false;
    bool locked = false;
};

class LevelSurface final : public Surface {
public:
    LevelSurface(Texture* texture, UINT level) : texture_(texture), level_(level) {}
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    Kind GetKind() const override { return Kind::TextureLevel; }
    Device* Owner() const override;
    HRESULT Read(std::vector<std::uint32_t>* pixels, UINT* width, UINT* height) override;
    HRESULT Write(const std::vector<std::uint32_t>& pixels, UINT width, UINT height) override;
    void HoldBinding() override;
    void DropBinding() override;
    Texture* GetTexture() const { return texture_; }
    UINT Level() const { return level_; }

private:
    Texture* texture_;
    UINT level_;
};

class Texture final : public IDirect3DTexture9, public Counted {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    Device* Owner() const { return device_; }
    bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    D3DFORMAT Format() const { return format_; }
    TextureLevel& Level(UINT i) { return levels_[i]; }
    LevelSurface* Surface(UINT i) { return surfaces_[i].get(); }
    // Under the device's context: the OpenGL texture with every dirty level uploaded. Uploading
    // binds it to the active texture unit, and then sets `bound`.
    unsigned Prepare(bool* bound = nullptr);
    // A Prepare now would upload: a level written since, or no OpenGL texture yet.
    bool UploadPending() const;
    // Under the device's context: the OpenGL texture name (0 before the first Prepare).
    unsigned Name() const { return gl_; }
    HRESULT ReadLevel(UINT level, std::vector<std::uint32_t>* pixels);
    HRESULT WriteLevel(UINT level, const std::vector<std::uint32_t>& pixels);
    // Sampling state last given to the OpenGL texture, so unchanged draws skip the calls.
    int appliedMin = -1, appliedMag = -1, appliedWrapU = -1, appliedWrapV = -1, appliedMaxLevel = -1;

private:
    ~Texture() override;
    Device* device_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<TextureLevel> levels_;
    std::vector<std::unique_ptr<LevelSurface>> surfaces_;
    unsigned gl_ = 0;
    long long bytes_ = 0;
};

class PlainSurface final : public Surface, public Counted {
public:
    PlainSurface(Device* device, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    Kind GetKind() const override { return Kind::Plain; }
    Device* Owner() const override { return device_; }
    HRESULT Read(std::vector<std::uint32_t>* pixels, UINT* width, UINT* height) override;
    HRESULT Write(const std::vector<std::uint32_t>& pixels, UINT width, UINT height) override;
    void HoldBinding() override { Hold(); }
    void DropBinding() override { Unhold(); }

private:
    ~PlainSurface() override;
    Device* device_;
    UINT width_, height_, pitch_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<std::uint8_t> memory_;
    bool locked_ = false;
};

class DepthSurface final : public Surface, public Counted {
public:
    DepthSurface(Device* device, UINT width, UINT height, D3DFORMAT format);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockRect() override { return D3DERR_INVALIDCALL; }
    Kind GetKind() const override { return Kind::Depth; }
    Device* Owner() const override { return device_; }
    HRESULT Read(std::vector<std::uint32_t>*, UINT*, UINT*) override { return D3DERR_INVALIDCALL; }
    HRESULT Write(const std::vector<std::uint32_t>&, UINT, UINT) override { return D3DERR_INVALIDCALL; }
    void HoldBinding() override { Hold(); }
    void DropBinding() override { Unhold(); }
    // Under the device's context.
    unsigned Renderbuffer();
    bool HasStencil() const { return format_ == D3DFMT_D24S8; }

private:
    ~DepthSurface() override;
    Device* device_;
    UINT width_, height_;
    D3DFORMAT format_;
    unsigned gl_ = 0;
};

// Vertex and index data stay in memory. A dynamic buffer is streamed: each draw copies the range it
// uses into OpenGL at once. Any other buffer keeps an OpenGL copy of its contents, made again only
// after it was locked; OpenGL keeps what earlier draws read. Either way, locking and refilling the
// buffer afterwards cannot change what was drawn.
class Buffer {
public:
    Buffer(Device* device, UINT length, DWORD usage, D3DPOOL pool);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // Both take the device's lock.
    HRESULT LockBytes(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT UnlockBytes();
    const std::vector<std::uint8_t>& Bytes() const { return memory_; }
    Device* Owner() const { return device_; }
    bool Streamed() const { return (usage_ & D3DUSAGE_DYNAMIC) != 0; }
    // Under the device's context, for buffers that are not streamed: the OpenGL buffer holding the
    // contents, bound to `target`.
    unsigned BindStore(unsigned target);

protected:
    ~Buffer();
    Device* device_;
    std::vector<std::uint8_t> memory_;
    DWORD usage_;
    D3DPOOL pool_;
    int locks_ = 0;
    unsigned gl_ = 0;
    bool storeStale_ = true;
};

class VertexBuffer final : public IDirect3DVertexBuffer9, public Counted, public Buffer {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    ~VertexBuffer() override = default;
    DWORD fvf_;
};

class IndexBuffer final : public IDirect3DIndexBuffer9, public Counted, public Buffer {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ULONG AddRef() override { return AddPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return format_; }

private:
    ~IndexBuffer() override = default;
    D3DFORMAT format_;
};

} // namespace plat::d3d

/*
 * Hands finished frames to the window system, or keeps them in memory when the window is not one
 * it knows, so that they can be read back later. DeliverFrame fills that store and
 * ReadPresentedFrame copies out of it; client sizes for such windows are kept the same way. One
 * mutex guards both maps. The remaining functions pass device states and surface reads on to the
 * layer's own objects.
 */
#include "platform/d3d/present.h"

#include "platform/d3d/device.h"
#include "platform/d3d/simulation.h"
#include "platform/win/present.h"

#include <map>
#include <mutex>

namespace plat::d3d {

namespace {

struct Frame {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

std::mutex storeLock;
std::map<HWND, Frame> frames;
std::map<HWND, std::pair<int, int>> clientSizes;

} // namespace

void DeliverFrame(HWND window, std::vector<std::uint32_t>* pixels, int width, int height) {
    if (window && IsWindow(window)) {
        plat::win::PresentPixels(window, 0, 0, pixels->data(), width, height, width * 4);
        return;
    }
    std::lock_guard<std::mutex> lock(storeLock);
    Frame& frame = frames[window];
    // Swapping saves a copy: the caller's vector comes back with this window's previous frame, or
    // empty when there was none.
    frame.pixels.swap(*pixels);
    frame.width = width;
    frame.height = height;
}

bool ReadPresentedFrame(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height) {
    std::lock_guard<std::mutex> lock(storeLock);
    auto it = frames.find(window);
    if (it == frames.end()) {
        return false;
    }
    *pixels = it->second.pixels;
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

void ForgetPresentedFrames() {
    std::lock_guard<std::mutex> lock(storeLock);
    frames.clear();
}

void SetWindowClientSize(HWND window, int width, int height) {
    std::lock_guard<std::mutex> lock(storeLock);
    // One side at zero or below is enough to drop the entry, so 0 x 480 forgets the window too.
    if (width <= 0 || height <= 0) {
        clientSizes.erase(window);
    } else {
        clientSizes[window] = {width, height};
    }
}

bool GetWindowClientSize(HWND window, int* width, int* height) {
    if (window && IsWindow(window)) {
        return plat::win::GetWindowSize(window, width, height);
    }
    std::lock_guard<std::mutex> lock(storeLock);
    auto it = clientSizes.find(window);
    if (it == clientSizes.end()) {
        return false;
    }
    *width = it->second.first;
    *height = it->second.second;
    return true;
}

void SimulateDeviceLost(IDirect3DDevice9* device) {
    static_cast<Device*>(device)->SetCooperation(Cooperation::Lost);
}

void SimulateDeviceResettable(IDirect3DDevice9* device) {
    static_cast<Device*>(device)->SetCooperation(Cooperation::NotReset);
}

// The cast is not checked, so the surface must be one this layer made.
HRESULT ReadSurface(IDirect3DSurface9* surface, std::vector<std::uint32_t>* pixels, UINT* width,
                    UINT* height) {
    if (!surface || !pixels || !width || !height) {
        return D3DERR_INVALIDCALL;
    }
    return static_cast<Surface*>(surface)->Read(pixels, width, height);
}

} // namespace plat::d3d

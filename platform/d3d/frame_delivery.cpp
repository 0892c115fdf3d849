/*
 * Routes each finished frame either to a window that the window system knows or to a store kept
 * per window handle, and lets callers read frames and surfaces back. Every routing decision rests
 * on the same test, a non-null handle that IsWindow accepts, so delivery, size queries and
 * visibility agree about a window. One mutex guards the stored frames and the recorded client
 * sizes. The remaining functions pass requests on to the device or surface behind the public
 * interface.
 */
#include "platform/d3d/frame_delivery.h"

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
    bool opaque = false;
};

std::mutex storeLock;
// Holds the latest frame for each handle. Null is a valid key, so a device without a window has
// its frame here too.
std::map<HWND, Frame> frames;
std::map<HWND, std::pair<int, int>> clientSizes;

// The frame resampled (nearest pixel) to another size.
void Stretch(const std::vector<std::uint32_t>& from, int width, int height, int toWidth, int toHeight,
             std::vector<std::uint32_t>* to) {
    to->resize(static_cast<std::size_t>(toWidth) * static_cast<std::size_t>(toHeight));
    std::vector<int> columns(static_cast<std::size_t>(toWidth));
    for (int x = 0; x < toWidth; ++x) {
        // Worked out once and reused for every row. The division rounds down, so the index stays
        // inside the source: from 640 to 1920 wide, column 1919 reads 1919 * 640 / 1920 = 639. The
        // product is taken in 64 bits so that large sizes cannot overflow.
        columns[x] = static_cast<int>(static_cast<long long>(x) * width / toWidth);
    }
    for (int y = 0; y < toHeight; ++y) {
        const std::uint32_t* row =
            from.data() + static_cast<std::size_t>(static_cast<long long>(y) * height / toHeight) * width;
        std::uint32_t* out = to->data() + static_cast<std::size_t>(y) * toWidth;
        for (int x = 0; x < toWidth; ++x) {
            out[x] = row[columns[x]];
        }
    }
}

} // namespace

void DeliverFrame(HWND window, std::vector<std::uint32_t>* pixels, int width, int height, bool opaque) {
    if (window && IsWindow(window)) {
        // A frame presented without rectangles fills the window's client area: a full-screen device
        // smaller than the display (the display's own mode never changes) is shown at the whole size.
        int clientWidth = 0, clientHeight = 0;
        // If the size is unknown or zero, the frame goes out unstretched, which also keeps Stretch
        // from dividing by zero.
        if (plat::win::GetWindowSize(window, &clientWidth, &clientHeight) && clientWidth > 0 &&
            clientHeight > 0 && (clientWidth != width || clientHeight != height)) {
            // Kept per thread so that its memory is reused from frame to frame, and threads
            // presenting at once do not share it.
            thread_local std::vector<std::uint32_t> stretched;
            Stretch(*pixels, width, height, clientWidth, clientHeight, &stretched);
            plat::win::PresentPixels(window, 0, 0, stretched.data(), clientWidth, clientHeight,
                                     clientWidth * 4);
            return;
        }
        plat::win::PresentPixels(window, 0, 0, pixels->data(), width, height, width * 4);
        return;
    }
    std::lock_guard<std::mutex> lock(storeLock);
    Frame& frame = frames[window];
    // After the swap the caller holds the previous frame's pixels, or an empty buffer the first
    // time, and must size and fill it again. On the window paths above, the caller's buffer is
    // left as it was.
    frame.pixels.swap(*pixels);
    frame.width = width;
    frame.height = height;
    frame.opaque = opaque;
}

// Hands out a copy, so the same frame can be read again. Without a stored frame it returns false
// and leaves the outputs untouched.
bool ReadPresentedFrame(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height) {
    std::lock_guard<std::mutex> lock(storeLock);
    auto it = frames.find(window);
    if (it == frames.end()) {
        return false;
    }
    *pixels = it->second.pixels;
    *width = it->second.width;
    *height = it->second.height;
    // Alpha is filled in on the copy alone; the stored pixels stay as delivered.
    if (it->second.opaque) {
        for (auto& p : *pixels) {
            p |= 0xFF000000u;
        }
    }
    return true;
}

// Recorded client sizes survive this; only the frames go.
void ForgetPresentedFrames() {
    std::lock_guard<std::mutex> lock(storeLock);
    frames.clear();
}

void SetWindowClientSize(HWND window, int width, int height) {
    std::lock_guard<std::mutex> lock(storeLock);
    // A size that is not positive removes the record, and GetWindowClientSize then fails for that
    // handle again.
    if (width <= 0 || height <= 0) {
        clientSizes.erase(window);
    } else {
        clientSizes[window] = {width, height};
    }
}

bool GetWindowClientSize(HWND window, int* width, int* height) {
    // A real window answers for itself, so a size recorded for its handle is not consulted.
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

bool PresentShows(IDirect3DDevice9* device) {
    const HWND window = device ? static_cast<Device*>(device)->Window() : nullptr;
    // Without a real window the answer is true, because the frame lands in the store, where it can
    // always be read.
    return !window || !IsWindow(window) || plat::win::ShowsPixels(window);
}

std::uint64_t PresentExposures(IDirect3DDevice9* device) {
    const HWND window = device ? static_cast<Device*>(device)->Window() : nullptr;
    return window && IsWindow(window) ? plat::win::Exposures(window) : 0;
}

void EndUnshownFrame(IDirect3DDevice9* device) {
    if (device) {
        // LeaveFrame gives the context up only if no thread holds the device lock and the context
        // is current on the calling thread, so call this from the thread that drew.
        static_cast<Device*>(device)->Gl().LeaveFrame();
    }
}

void SimulateDeviceLost(IDirect3DDevice9* device) {
    // Unlike the functions above, this one and the next need a device that is not null.
    static_cast<Device*>(device)->SetCooperation(Cooperation::Lost);
}

void SimulateDeviceResettable(IDirect3DDevice9* device) {
    static_cast<Device*>(device)->SetCooperation(Cooperation::NotReset);
}

HRESULT ReadSurface(IDirect3DSurface9* surface, std::vector<std::uint32_t>* pixels, UINT* width,
                    UINT* height) {
    if (!surface || !pixels || !width || !height) {
        return D3DERR_INVALIDCALL;
    }
    return static_cast<Surface*>(surface)->Read(pixels, width, height);
}

} // namespace plat::d3d

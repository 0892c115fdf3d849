/*
 * Answers how much video memory there is and how much is left, working from a configured total and
 * the layer's own usage count.
 */
#include "platform/d3d/ddraw.h"

#include "platform/d3d/resources.h"
#include "platform/d3d/simulation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace plat::d3d {

namespace {

std::atomic<DWORD> totalOverride{0};

DWORD ConfiguredTotal() {
    // Zero means no override, so storing 0 brings the environment setting back.
    if (DWORD set = totalOverride.load()) {
        return set;
    }
    long long mb = 256;
    if (const char* value = std::getenv("KALEVO_VIDEO_MEMORY_MB")) {
        long long parsed = std::atoll(value);
        // Staying below 4096 MB keeps the byte count within 32 bits; text that is not a number
        // parses as 0 and leaves 256.
        if (parsed > 0 && parsed < 4096) {
            mb = parsed;
        }
    }
    return static_cast<DWORD>(mb * 1024 * 1024);
}

class DirectDraw final : public IDirectDraw7 {
public:
    HRESULT GetAvailableVidMem(const DDSCAPS2* caps, DWORD* total, DWORD* free) override {
        if (!caps || (!total && !free)) {
            return E_INVALIDARG;
        }
        DWORD all = ConfiguredTotal();
        // Usage may exceed the configured total; free memory then reads 0 instead of wrapping
        // round.
        long long left = std::clamp<long long>(static_cast<long long>(all) - VideoMemoryInUse(), 0, all);
        if (total) {
            *total = all;
        }
        if (free) {
            *free = static_cast<DWORD>(left);
        }
        return S_OK;
    }
    ULONG Release() override {
        delete this;
        return 0;
    }
};

} // namespace

void SetVideoMemoryTotal(DWORD bytes) {
    totalOverride.store(bytes);
}

} // namespace plat::d3d

HRESULT DirectDrawCreateEx(const void* driver, IDirectDraw7** out) {
    if (!out || driver) {
        return E_INVALIDARG;
    }
    *out = new plat::d3d::DirectDraw;
    return S_OK;
}

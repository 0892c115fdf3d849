/*
 * Holds the state that the display outputs write and the engine reads, starting in preview mode
 * with no second screen, and works out target sizes and video memory needs.
 */
#include "engine/outputs/output_globals.h"

std::atomic<int> OutputMode{kOutputPreview};
std::atomic<int> SecondScreenActive{0};
int AdapterCount = 0;
std::atomic<int> DeviceLostFlag{0};

YDXDevice ScreenDevices[2];
float ScreenViewWidth[2] = {};
float ScreenViewHeight[2] = {};
float ScreenTargetWidth[2] = {};
float ScreenTargetHeight[2] = {};
YDXTexture CurrentTargets[2], OutgoingTargets[2];
YDXVB CurrentQuads[2], OutgoingQuads[2];
YDXVB OverlayQuad[2];
std::unique_ptr<YDXFont> OsdFont[2];
YDXTexture HandleTexture;

std::atomic<DWORD> VideoMemoryTotal{0};
std::atomic<DWORD> VideoMemoryFree{0};
std::atomic<int> VideoMemoryNeeded{0};

void TargetSize(float viewWidth, float viewHeight, float* width, float* height) {
    *width = viewWidth;
    *height = viewHeight;
    RoundTextureSize(width, height);
}

// Each target pixel costs 19 bytes, and the per-screen part is doubled. For 1024 x 1024 on the
// first screen: 12,000,000 + 2 * (2,166,784 + 19,922,944) = 56,179,456 bytes.
long long NeededVideoMemory(long long width, long long height, bool second) {
    const long long screenBuffers = second ? 0x200000 : 0x211000;
    return static_cast<long long>(ImageMemoryReserve) * 32 / 8 +
           2 * (screenBuffers + 4 * (width * height * 32 / 8) + width * height * 24 / 8);
}

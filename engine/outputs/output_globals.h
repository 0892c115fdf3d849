// The screens the engine draws on and the output mode that decides them. Everything here except the
// atomics is written by the display outputs on the user-interface thread inside the render pause and
// read by the engine thread (compositor, effects) between pauses.
#pragma once

#include <atomic>
#include <memory>

#include "core/d3d/dx_device.h"
#include "core/d3d/dx_resources.h"
#include "core/d3d/font.h"

// 5 preview, 6 the second display alone, 7 both, 8 full screen on the first display. Written by the
// switches (user-interface thread); the engine reads it for its overlays.
enum OutputModes { kOutputPreview = 5, kOutputVOut = 6, kOutputBoth = 7, kOutputFullScreen = 8 };
extern std::atomic<int> OutputMode;
// 1 only in mode 7: the compositor draws screen 1 only while it is set. Written inside the pause.
extern std::atomic<int> SecondScreenActive;
// Adapters in the adapter table after start-up.
extern int AdapterCount;
// Set by the compositor (engine thread) when a present fails; read and cleared by the user-interface
// thread when it rebuilds the outputs.
extern std::atomic<int> DeviceLostFlag;

// Per screen 0 and 1; replaced only inside the render pause.
extern YDXDevice ScreenDevices[2];
extern float ScreenViewWidth[2], ScreenViewHeight[2];
extern float ScreenTargetWidth[2], ScreenTargetHeight[2];
extern YDXTexture CurrentTargets[2], OutgoingTargets[2];
extern YDXVB CurrentQuads[2], OutgoingQuads[2];
// The overlay scratch quad and the text font of each screen: every screen draws its texts with
// resources of its own device.
extern YDXVB OverlayQuad[2];
extern std::unique_ptr<YDXFont> OsdFont[2];
// Screen 0 only: the response-range handle picture.
extern YDXTexture HandleTexture;

// Local video memory as the DirectDraw-like object reports it, and what the current output needs.
extern std::atomic<DWORD> VideoMemoryTotal;
extern std::atomic<DWORD> VideoMemoryFree;
extern std::atomic<int> VideoMemoryNeeded;
constexpr int ImageMemoryReserve = 3000000;

// The render targets for a view: each side to a power of two within the current device's largest
// texture, then at least 512.
void TargetSize(float viewWidth, float viewHeight, float* width, float* height);
// Video memory that one screen with targets of width x height needs; `second` gives the second
// screen's share in mode 7.
long long NeededVideoMemory(long long width, long long height, bool second = false);

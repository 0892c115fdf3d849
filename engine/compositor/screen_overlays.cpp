// Screen 0's overlays: the response-frequency range with its two handles, the help-mode guides and
// the text of the setting changed last.
#include <algorithm>

#include "engine/compositor/live_fields.h"
#include "engine/compositor/live_value_reads.h"
#include "engine/compositor/overlay_draw.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/osd/osd_text.h"
#include "engine/outputs/output_globals.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Colours are packed as alpha, red, green, blue from the top byte down, so 0xFF325CB2 is opaque
// with red 0x32, green 0x5C and blue 0xB2.
constexpr DWORD kTextColour = 0xFF00FFDE;
constexpr DWORD kRangeColour = 0xFF325CB2;
constexpr DWORD kSizeGuideColour = 0xFFFF5CB2;
// The left and right edges of the drawn handles, in view pixels. PlaceHandles writes the same 361
// and 401 into the hit boxes as integers, so both places must change together or the picture and
// its grab area drift apart.
constexpr float kHandleLeft = 361.0f, kHandleRight = 401.0f;

// Builds a vertex at depth 0. The texture coordinates may be left out for lines, which are drawn
// without a texture.
OverlayVertex At(float x, float y, DWORD colour, float u = 0.0f, float v = 0.0f) {
    return {x, y, 0.0f, 1.0f, colour, u, v};
}

// Outlines a rectangle. The first corner is repeated as the fifth vertex because a line strip does
// not close itself: five vertices give four lines.
void DrawLineStrip(IDirect3DDevice9* device, float left, float top, float right, float bottom, DWORD colour) {
    const OverlayVertex box[5] = {At(left, top, colour), At(right, top, colour), At(right, bottom, colour),
                                  At(left, bottom, colour), At(left, top, colour)};
    DrawOverlay(device, OverlayQuad[0], D3DPT_LINESTRIP, box, 5, 4, nullptr);
}

// Draws one handle from the top and bottom stored in its hit box, not from the frequency, so what
// is seen is what PlaceHandles last set. The frequency serves only for the label.
void DrawHandle(IDirect3DDevice9* device, const HandleBox& box, float hertz) {
    const float top = static_cast<float>(box.top.load(std::memory_order_relaxed));
    const float bottom = static_cast<float>(box.bottom.load(std::memory_order_relaxed));
    constexpr DWORD white = 0xFFFFFFFF;
    const OverlayVertex quad[6] = {
        At(kHandleLeft, top, white, 0, 0),    At(kHandleRight, top, white, 1, 0),
        At(kHandleLeft, bottom, white, 0, 1), At(kHandleLeft, bottom, white, 0, 1),
        At(kHandleRight, top, white, 1, 0),   At(kHandleRight, bottom, white, 1, 1)};
    DrawOverlay(device, OverlayQuad[0], D3DPT_TRIANGLELIST, quad, 6, 2, HandleTexture.GetInterface());
    if (OsdFont[0]) {
        const HandleLabel label = FormatKHz(hertz);
        // The text starts 6 pixels above the middle of the box: a box from 100 to 122 puts it at y
        // 105.
        OsdFont[0]->DrawString(label.x, (top + bottom) * 0.5f - 6.0f, 0xFF000000, label.text.c_str(), 0);
    }
}

// Places the handles' hit boxes: the dragged one follows its frequency, kept from overlapping the
// other; with none dragged both follow the preset.
void PlaceHandles(std::atomic<int>& lastDragged, int code, float m, float o) {
    // Pixel positions lose their fraction here; each box then reaches 11 pixels either side and is
    // 22 high.
    const int mi = static_cast<int>(m), oi = static_cast<int>(o);
    if (code == kOsdResponseMax) {
        // The max handle lies above the min handle, so its bottom may not pass the other's top.
        // With mi = 100 the box is 89 to 111; if the min handle starts at 105, it becomes 83 to
        // 105, pushed up at full height.
        int top = mi - 11, bottom = mi + 11;
        const int minTop = MinHandleRect.top.load(std::memory_order_relaxed);
        if (bottom > minTop) {
            bottom = minTop;
            top = bottom - 22;
        }
        MaxHandleRect.Set(361, top, 401, bottom);
        // Any value but -1 keeps the last branch from placing both boxes again, so they stay where
        // the drag left them once another setting's code is current.
        lastDragged.store(0, std::memory_order_relaxed);
    } else if (code == kOsdResponseMin) {
        // The mirror case: the min handle is pushed down. With oi = 110 the box is 99 to 121; if
        // the max handle ends at 111, it becomes 111 to 133.
        int top = oi - 11, bottom = oi + 11;
        const int maxBottom = MaxHandleRect.bottom.load(std::memory_order_relaxed);
        if (top < maxBottom) {
            top = maxBottom;
            bottom = top + 22;
        }
        MinHandleRect.Set(361, top, 401, bottom);
        lastDragged.store(1, std::memory_order_relaxed);
    } else if (lastDragged.load(std::memory_order_relaxed) == -1) {
        // Reached only while no handle has been dragged since the value was set to -1. It runs
        // every frame until then, so both boxes follow the preset's frequencies.
        MaxHandleRect.Set(361, mi - 11, 401, mi + 11);
        MinHandleRect.Set(361, oi - 11, 401, oi + 11);
    }
}

// Draws a centred rectangle for the size settings or a small cross for the position settings;
// other codes draw nothing.
void DrawHelpGuides(IDirect3DDevice9* device, int code, float w, float h) {
    if (code == kOsdWidth || code == kOsdHeight) {
        // The settings are percentages of the view, halved to measure from its centre. For nWidth
        // = 50 and w = 401 the half width is 100, so the rectangle runs from x 100.5 to 300.5.
        const float halfWidth = LiveInt(CurrentPreset.nWidth) * 0.01f * (w - 1.0f) * 0.5f;
        const float halfHeight = LiveInt(CurrentPreset.nHeight) * 0.01f * (h - 1.0f) * 0.5f;
        DrawLineStrip(device, w * 0.5f - halfWidth, h * 0.5f - halfHeight, w * 0.5f + halfWidth,
                      h * 0.5f + halfHeight, kSizeGuideColour);
    } else if (code == kOsdMoveH || code == kOsdMoveV) {
        // 0 is the centre and plus or minus 50 the edges: with w = 400, a value of 25 gives x =
        // 300. The vertical value is negated because screen y grows downwards, so a positive one
        // moves the cross up.
        const float x = static_cast<float>((LiveInt(CurrentPreset.nPanningx) * 0.02 + 1.0) * w * 0.5);
        const float y = static_cast<float>((-LiveInt(CurrentPreset.nPanningy) * 0.02 + 1.0) * h * 0.5);
        const OverlayVertex cross[4] = {At(x - 10.0f, y, kTextColour), At(x + 10.0f, y, kTextColour),
                                        At(x, y - 10.0f, kTextColour), At(x, y + 10.0f, kTextColour)};
        DrawOverlay(device, OverlayQuad[0], D3DPT_LINELIST, cross, 4, 2, nullptr);
    }
}

} // namespace

void CScreenCompositor::DrawResponseRange(IDirect3DDevice9* device) {
    const int mode = OutputMode.load(std::memory_order_relaxed);
    constexpr int kShownWith = kControlPanelOpen | kPresetPanelOpen;
    const int panels = PanelOpenFlags.load(std::memory_order_relaxed);
    // Both panel bits must be set; one open panel alone does not bring up the range.
    const bool range = FrequencyHandlesFlag.load(std::memory_order_relaxed) == 1 && mode != kOutputVOut &&
                       mode != kOutputFullScreen && (panels & kShownWith) == kShownWith;
    const bool help = HelpMode.load(std::memory_order_relaxed) == 1;
    // BeginScene comes last in the test, so a scene is opened only when there is something to
    // draw, and the early return never leaves one open.
    if ((!range && !help) || device->BeginScene() != D3D_OK) {
        return;
    }
    const float w = ScreenViewWidth[0], h = ScreenViewHeight[0];
    const int code = LiveInt(CurrentPreset.OsdCode);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    if (range) {
        // Each frequency is read once, so the rectangle, the handle and its label agree within the
        // frame even if the live preset changes meanwhile.
        const float maxHz = LiveFloat(CurrentPreset.fRespFreqMax);
        const float minHz = LiveFloat(CurrentPreset.fRespFreqMin);
        float m = ResponseAxisY(maxHz, h);
        float o = ResponseAxisY(minHz, h);
        // The rectangle uses the positions before they are limited below, so it shows the true
        // range even where a handle has to stop short of the view's edge.
        DrawLineStrip(device, 0.0f, m, w - 1.0f, o - 1.0f, kRangeColour);
        // Keeps the handles' 22-pixel boxes inside the view: m = 4 becomes 11, a box from 0 to 22,
        // and with h = 300 an o of 295 becomes 289, a box from 278 to 300.
        m = std::max(m, 11.0f);
        o = std::min(o, h - 11.0f);
        // Must run before the two draws, which take their positions from the boxes set here.
        PlaceHandles(LastDraggedHandle, code, m, o);
        DrawHandle(device, MaxHandleRect, maxHz);
        DrawHandle(device, MinHandleRect, minHz);
    }
    if (help) {
        DrawHelpGuides(device, code, w, h);
    }
    device->EndScene();
}

void CScreenCompositor::DrawOsd(IDirect3DDevice9* device) {
    YDXFont* font = OsdFont[0].get();
    if (!font || device->BeginScene() != D3D_OK) {
        return;
    }
    const int typed = TypedPresetNumber.load(std::memory_order_relaxed);
    // A negative number means there is nothing to show; 0 is shown. This line is independent of
    // the setting text below, and both can appear in one frame.
    if (typed >= 0) {
        const std::string text = "Input Preset Number - " + std::to_string(typed);
        font->DrawString(10.0f, 10.0f, kTextColour, text.c_str(), 0);
    }
    const int code = LiveInt(CurrentPreset.OsdCode);
    OsdValues values;
    values.byTimeSeconds = AutoPresetByTimeSeconds.load(std::memory_order_relaxed);
    values.volumeJumpThreshold = VolumeJumpThreshold.load(std::memory_order_relaxed);
    values.fftSize = FftSize;
    // The file name is fetched only for the code that needs it; CurrentStillPicture uses the same
    // condition.
    if (code == kOsdCapture) {
        values.captureFileName = CaptureFileName();
    }
    values.videoMemoryFree = VideoMemoryFree.load(std::memory_order_relaxed);
    values.videoMemoryTotal = VideoMemoryTotal.load(std::memory_order_relaxed);
    values.videoMemoryNeeded = VideoMemoryNeeded.load(std::memory_order_relaxed);
    // One copy serves both the wording and its position, so the two cannot come from different
    // moments of a changing preset.
    const PresetData preset = TextFields(CurrentPreset);
    const std::string text = OsdText(code, preset, OptionFields(CurrentPresetOptions), values);
    if (!text.empty()) {
        const OsdPoint at = OsdTextPosition(code, preset, ScreenViewWidth[0], ScreenViewHeight[0]);
        font->DrawString(at.x, at.y, kTextColour, text.c_str(), 0);
    }
    device->EndScene();
}

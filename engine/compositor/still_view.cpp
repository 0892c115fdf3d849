/*
 * Gathers the state an idle turn draws from into one comparable snapshot and decides whether that
 * turn must draw. CurrentStillPicture reads flags, sizes and effect pointers, and packs preset and
 * option values into 32-bit words through the Put helpers. CStillView::NeedsDraw compares the
 * result with the one it kept and stores the new one when they differ. A redraw request only
 * raises a counter inside the snapshot, so the next comparison fails by itself and there is no
 * flag to clear.
 */
#include "engine/compositor/still_view.h"

#include <cstring>
#include <iterator>

#include "engine/compositor/live_fields.h"
#include "engine/compositor/live_value_reads.h"
#include "engine/compositor/screen_compositor.h"
#include "engine/effects/effect_globals.h"
#include "engine/effects/visual_effect.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/outputs/output_globals.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"

namespace {

// Only ever counts up. Relaxed order is enough for the count, but it does not order other data
// written before a request.
std::atomic<std::uint64_t> Requests{0};

// Appends a value's bits as one word. Starting from zero gives types under four bytes defined
// upper bytes. Comparing bits also means a NaN equals itself, which a float comparison would deny
// and so redraw every turn.
template <typename T>
void Put(std::vector<std::uint32_t>* out, const T& value) {
    static_assert(sizeof(T) <= sizeof(std::uint32_t));
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    out->push_back(bits);
}

// What the texts show (TextFields), the background and the OSD code of one live preset.
void PutPreset(std::vector<std::uint32_t>* out, const PresetData& live) {
    // The words carry no names and are compared by position, so every call must append the same
    // fields in the same order.
    const PresetData text = TextFields(live);
    for (int PresetSettings::*field : kTextIntFields) {
        Put(out, text.*field);
    }
    for (float PresetSettings::*field : kTextFloatFields) {
        Put(out, text.*field);
    }
    for (int PresetSettings::*field :
         {&PresetSettings::nBgType, &PresetSettings::nBgIndex, &PresetSettings::nBgCnt,
          &PresetSettings::nBgRed, &PresetSettings::nBgGreen, &PresetSettings::nBgBlue,
          &PresetSettings::nColorIndex, &PresetSettings::nBgBoxIndex}) {
        Put(out, LiveInt(live.*field));
    }
    Put(out, LiveInt(live.OsdCode));
}

void PutOptions(std::vector<std::uint32_t>* out, const PresetOptions& live) {
    const PresetOptions o = OptionFields(live);
    // The size of PresetOptions must be a multiple of four: the division rounds down, while the
    // memcpy below copies the whole size.
    std::uint32_t words[sizeof o / sizeof(std::uint32_t)];
    std::memcpy(words, &o, sizeof o);
    out->insert(out->end(), std::begin(words), std::end(words));
}

} // namespace

void RequestStillRedraw() {
    Requests.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t StillRedrawRequests() {
    return Requests.load(std::memory_order_relaxed);
}

StillPicture CurrentStillPicture() {
    StillPicture p;
    p.requests = StillRedrawRequests();
    p.moving = CrossFadeActive.load(std::memory_order_relaxed) != 0;
    p.outputs = OutputCount;
    p.secondScreen = SecondScreenActive.load(std::memory_order_relaxed);
    p.outputMode = OutputMode.load(std::memory_order_relaxed);
    p.panels = PanelOpenFlags.load(std::memory_order_relaxed);
    p.handles = FrequencyHandlesFlag.load(std::memory_order_relaxed);
    p.help = HelpMode.load(std::memory_order_relaxed);
    // Without a compositor the value is -1, the same as its initial one.
    p.lastDragged = Compositor ? Compositor->LastDraggedHandle.load(std::memory_order_relaxed) : -1;
    p.typedPreset = TypedPresetNumber.load(std::memory_order_relaxed);
    p.backgroundLayout = BackgroundLayout.load(std::memory_order_relaxed);
    p.byTimeSeconds = AutoPresetByTimeSeconds.load(std::memory_order_relaxed);
    p.volumeJump = VolumeJumpThreshold.load(std::memory_order_relaxed);
    p.fftSize = FftSize;
    p.memoryFree = VideoMemoryFree.load(std::memory_order_relaxed);
    p.memoryTotal = VideoMemoryTotal.load(std::memory_order_relaxed);
    p.memoryNeeded = VideoMemoryNeeded.load(std::memory_order_relaxed);
    // Only spares the vector from regrowing; more values than this still fit.
    p.values.reserve(96);
    PutPreset(&p.values, CurrentPreset);
    PutPreset(&p.values, PreviousPreset);
    PutOptions(&p.values, CurrentPresetOptions);
    // For other codes the name stays empty, so a change of file name alone causes no redraw while
    // it is not shown.
    if (LiveInt(CurrentPreset.OsdCode) == kOsdCapture) {
        p.captureFile = CaptureFileName();
    }
    for (unsigned s = 0; s < 2; ++s) {
        StillScreen& screen = p.screens[s];
        IDirect3DDevice9* device = ScreenDevices[s].GetDevice();
        screen.device = device;
        screen.shows = device && plat::d3d::PresentShows(device);
        screen.exposures = plat::d3d::PresentExposures(device);
        screen.viewWidth = ScreenViewWidth[s];
        screen.viewHeight = ScreenViewHeight[s];
        screen.targetWidth = ScreenTargetWidth[s];
        screen.targetHeight = ScreenTargetHeight[s];
        // Effects are compared by address only. A change inside the same effect goes unnoticed
        // here and needs RequestStillRedraw.
        screen.currentEffect = CurrentEffect[s];
        screen.previousEffect = PreviousEffect[s];
    }
    return p;
}

bool CStillView::NeedsDraw(const StillPicture& now) {
    if (now.moving) {
        // Dropping the memory makes the first turn after a cross-fade draw too, so the last
        // blended picture does not stay on the screen.
        drawn_.reset();
        return true;
    }
    if (drawn_ && *drawn_ == now) {
        return false;
    }
    // Recorded before the drawing takes place, which is why DrawScreens calls Forget when a
    // present fails; otherwise the next turn would find a match and skip.
    drawn_ = now;
    return true;
}

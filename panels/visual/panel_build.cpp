/*
 * Builds the child windows of the visual panels from two stores of rectangles and a shared set of
 * skin images. LayoutStore gives a control's place and ControlImageStore the frames cut from its
 * sheet, both read through StoreRect. A panel first prepares its own window, then creates regions
 * and puts sliders, captions and buttons into them, so a parent's handle must exist before its
 * children are made. The creation helpers return false when a window cannot be made and undo
 * nothing.
 */
#include "panels/visual/panel_build.h"

#include <array>

#include "platform/gdi/gdi.h"
#include "platform/win/cursor.h"
#include "platform/win/paint.h"
#include "platform/win/resource.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "shell/shell_globals.h"

namespace {

// The type is tested before AsRect is called, so a wrong kind of value ends as zeros.
RECT StoreRect(CIniFile& store, const char* section, const std::string& key) {
    const PropValue v = store.GetEntry(section, key.c_str());
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

HCURSOR HoverCursor() {
    return LoadCursor(nullptr, MAKEINTRESOURCE(static_cast<UINT>(kPanelHoverCursor)));
}

// Track pieces, then the nine thumb pieces of the disabled and of the normal look, row by row.
constexpr std::array<const char*, 21> kSliderPieces = {
    "SliderChannel_Inact_11", "SliderChannel_Inact_12", "SliderChannel_Inact_13", "SliderThumb_Dis_11",
    "SliderThumb_Dis_12",     "SliderThumb_Dis_13",     "SliderThumb_Dis_21",     "SliderThumb_Dis_22",
    "SliderThumb_Dis_23",     "SliderThumb_Dis_31",     "SliderThumb_Dis_32",     "SliderThumb_Dis_33",
    "SliderThumb_Act_11",     "SliderThumb_Act_12",     "SliderThumb_Act_13",     "SliderThumb_Act_21",
    "SliderThumb_Act_22",     "SliderThumb_Act_23",     "SliderThumb_Act_31",     "SliderThumb_Act_32",
    "SliderThumb_Act_33"};

} // namespace

RECT PanelLayoutRect(const char* section, const std::string& key) {
    return StoreRect(LayoutStore, section, key);
}

RECT PanelFrameRect(const char* section, const std::string& key) {
    return StoreRect(ControlImageStore, section, key);
}

bool CreatePanelSlider(YUISliderWnd& slider, const char* name, const RECT& layout, HWND parent,
                       const PanelSliderSetup& setup, YUIEventHandler handler) {
    if (!slider.Create(name, WS_CHILD | WS_VISIBLE, layout.left, layout.top, layout.right, layout.bottom,
                       parent, 0)) {
        return false;
    }
    slider.SetRange(setup.minimum, setup.maximum);
    slider.SetDecimals(setup.decimals);
    slider.SetThumbSize(setup.thumbWidth, setup.thumbHeight);
    slider.SetEventHandler(handler);
    // The layout holds edges, not sizes, so the track length is their difference: left 20 and
    // right 140 give a track of 120.
    slider.SetTrackLength(layout.right - layout.left);
    slider.trackX = 0;
    slider.trackY = 11;
    slider.SetHorizontal(1);
    slider.step = setup.step;
    slider.SetFontName("MS sans serif");
    return true;
}

// The index in kSliderPieces is the slider's image slot, so the order of that table matters: 0 to
// 2 are the track, 3 to 11 the disabled thumb and 12 to 20 the normal one.
void SetSliderSkin(YUISliderWnd& slider, CVisualServices& services) {
    for (std::size_t i = 0; i < kSliderPieces.size(); ++i) {
        slider.SetImage(static_cast<int>(i), services.SkinImage(kSliderPieces[i]));
    }
}

void FinishPanelSlider(YUISliderWnd& slider, float initial, CVisualServices& services) {
    slider.SetValue(initial, 1, 1);
    SetSliderSkin(slider, services);
    slider.Redraw();
}

bool CreatePanelRegion(YUIRegionWnd& region, const char* name, const RECT& layout, HWND parent) {
    return region.Create(name, WS_CHILD | WS_VISIBLE, layout.left, layout.top, layout.right, layout.bottom,
                         parent, 0) != 0;
}

bool CreatePanelSliderGroup(YUIRegionWnd& region, YUISliderWnd& slider, const char* name, const char* section,
                            const std::string& key, HWND panel, const PanelSliderSetup& setup,
                            YUIEventHandler handler) {
    // The region comes first because its handle is the slider's parent; if it fails, && skips the
    // slider.
    return CreatePanelRegion(region, name, PanelLayoutRect(section, key + "_Rgn"), panel) &&
           CreatePanelSlider(slider, name, PanelLayoutRect(section, key + "_Slider"), region.m_hWnd, setup,
                             handler);
}

bool CreatePanelCaption(YUIPicWnd& caption, const char* name, const RECT& layout, HWND parent, YImage* sheet,
                        const char* frameSection, const std::string& inactiveKey,
                        const std::string& activeKey) {
    if (!caption.Create(name, WS_CHILD | WS_VISIBLE, layout.left, layout.top, layout.right, layout.bottom,
                        parent, 0)) {
        return false;
    }
    caption.sheet = sheet;
    const RECT off = PanelFrameRect(frameSection, inactiveKey);
    const RECT on = PanelFrameRect(frameSection, activeKey);
    // State 0 takes the inactive frame and state 1 the active one, so a later SetState(0, ...)
    // goes back to the inactive look.
    caption.SetStateRect(0, off.left, off.top, off.right, off.bottom);
    caption.SetStateRect(1, on.left, on.top, on.right, on.bottom);
    caption.SetState(0, TRUE);
    return true;
}

bool CreatePanelButton(YUIBtnWnd& button, const char* name, const char* section, HWND parent, YImage* sheet,
                       const std::vector<std::pair<int, std::string>>& frames, YUIEventHandler handler) {
    const RECT r = PanelLayoutRect(section, name);
    if (!button.Create(name, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom, parent, 0)) {
        return false;
    }
    button.sheet = sheet;
    // A state may occur more than once in the list: its first entry becomes frame 0 and its second
    // frame 1, and ShowOn chooses between these two.
    for (const auto& [state, key] : frames) {
        const RECT f = PanelFrameRect(section, key);
        button.AddStateRect(state, f.left, f.top, f.right, f.bottom, -1);
    }
    button.SetState(0, -1, FALSE);
    button.SetEventHandler(handler);
    button.SetHoverCursor(HoverCursor());
    return true;
}

bool PreparePanelWindow(YUIWnd& panel, CVisualServices& services, const char* entry, YUIBtnWnd* scrollButton,
                        YUIEventHandler handler) {
    const std::vector<std::uint8_t> bytes = services.ImageEntry(entry);
    if (bytes.empty() || !panel.LoadSkinBitmap(bytes.data(), bytes.size())) {
        return false;
    }
    if (scrollButton) {
        if (!scrollButton->Create("LeftScrollFrame_Btn", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, panel.m_hWnd,
                                  0)) {
            return false;
        }
        // The system owns a region once SetWindowRgn has taken it, so the handle is not deleted
        // here. The empty shape leaves the button no area to draw in or click until it gets
        // another.
        SetWindowRgn(scrollButton->m_hWnd, CreateRectRgn(0, 0, 0, 0), FALSE);
        scrollButton->SetEventHandler(handler);
        scrollButton->SetHoverCursor(HoverCursor());
    }
    SetWindowRgn(panel.m_hWnd, panel.displayBuffer.CreateRegion(0xFF0000, 0), FALSE);
    // Must follow SetWindowRgn, as it keeps the shape just set; UIPreferFrame::SlidePanel calls
    // RestoreWindowRegion when it opens the panel.
    panel.SaveWindowRegion();
    panel.dragMode = 2;
    return true;
}

void ShowOn(YUIBtnWnd& button, bool on) {
    button.SetState(0, on ? 1 : 0, FALSE);
}

// A window not yet created has a null handle and counts as disabled, so commands that arrive early
// are refused.
bool IsEnabled(const YUIWnd& window) {
    return window.m_hWnd && IsWindowEnabled(window.m_hWnd);
}

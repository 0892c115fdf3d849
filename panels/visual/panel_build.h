// What the three visual panels share in building their controls: rectangles from the layout and
// frame texts, the common slider set-up with the skin pieces, captions, buttons with their frames,
// the panel background with its shape, and finding the panel a control belongs to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "panels/visual/visual_services.h"
#include "platform/win/window_tree.h"
#include "widgets/button_wnd.h"
#include "widgets/pic_wnd.h"
#include "widgets/region_wnd.h"
#include "widgets/slider_wnd.h"

// The cursor resource every panel control shows under the pointer.
inline constexpr int kPanelHoverCursor = 107;

// A window rectangle of "UILayOut-config.ini" and a frame rectangle of "UIControl-Image-config.ini";
// the empty rectangle for a missing key or a value that is no rectangle.
RECT PanelLayoutRect(const char* section, const std::string& key);
RECT PanelFrameRect(const char* section, const std::string& key);

struct PanelSliderSetup {
    float minimum = 0.0f;
    float maximum = 100.0f;
    int decimals = 0;
    float step = 1.0f;
    int thumbWidth = 26;
    int thumbHeight = 10;
};

// Creates the slider at its layout rectangle in `parent` and gives it range, decimals, thumb, event
// callback, track, font and step; the caller adds snap points and then calls FinishPanelSlider.
bool CreatePanelSlider(YUISliderWnd& slider, const char* name, const RECT& layout, HWND parent,
                       const PanelSliderSetup& setup, YUIEventHandler handler);
// The initial value (notified, forced), the 21 skin pieces by key and a redraw.
void FinishPanelSlider(YUISliderWnd& slider, float initial, CVisualServices& services);
// Hands the track and thumb pieces to a slider by key: normal pieces to the normal slots, disabled
// pieces to the disabled slots.
void SetSliderSkin(YUISliderWnd& slider, CVisualServices& services);

bool CreatePanelRegion(YUIRegionWnd& region, const char* name, const RECT& layout, HWND parent);
// A group's region in the panel and its slider in the region, placed by "<key>_Rgn" and "<key>_Slider".
bool CreatePanelSliderGroup(YUIRegionWnd& region, YUISliderWnd& slider, const char* name, const char* section,
                            const std::string& key, HWND panel, const PanelSliderSetup& setup,
                            YUIEventHandler handler);
// A caption with its inactive and active frames, shown inactive.
bool CreatePanelCaption(YUIPicWnd& caption, const char* name, const RECT& layout, HWND parent, YImage* sheet,
                        const char* frameSection, const std::string& inactiveKey,
                        const std::string& activeKey);
// A button named and placed by its layout key, with its frames appended in order as (state, key).
bool CreatePanelButton(YUIBtnWnd& button, const char* name, const char* section, HWND parent, YImage* sheet,
                       const std::vector<std::pair<int, std::string>>& frames, YUIEventHandler handler);

// What a panel's creation does: its background from the image package, the scroll button of a
// sliding panel (no frames, an empty shape), the panel's shape cut by the blue key and kept, and
// dragging that moves the main window. False when the entry is missing or no bitmap, or the button
// cannot be made.
bool PreparePanelWindow(YUIWnd& panel, CVisualServices& services, const char* entry, YUIBtnWnd* scrollButton,
                        YUIEventHandler handler);

// Shows a two-look button on (frame 1) or off (frame 0) in its normal state.
void ShowOn(YUIBtnWnd& button, bool on);
bool IsEnabled(const YUIWnd& window);

// The panel of type P that holds the sender, walking up the parent windows; null for none.
template <typename P>
P* PanelOf(YUIWnd* window) {
    while (window) {
        if (P* panel = dynamic_cast<P*>(window)) {
            return panel;
        }
        window = YUIWnd::FromHandle(GetParent(window->m_hWnd));
    }
    return nullptr;
}

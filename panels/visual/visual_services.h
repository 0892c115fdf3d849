// What the three visual panels ask of the rest of the player: the on-screen text with its one-second
// timer, the typed preset number, the preset sequence, the play state and render pause, the shape
// list's selection, the display outputs and their mode table, the render surface's frequency handles,
// the engine thread and the skin. The base class answers for the running player; tests derive from it
// and replace what they watch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/image/yimage.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

class YUIListWnd;

struct DisplayModeRow {
    int width = 0;
    int height = 0;
};

class CVisualServices {
public:
    virtual ~CVisualServices() = default;

    // Sets the live preset's OsdCode and (re)starts the main window's one-second text timer.
    virtual void ShowOsd(int code);
    // Forgets a preset number being typed.
    virtual void ClearTypedNumber();

    // The preset sequence: the next or a random preset, applied with its cross-fade.
    virtual void PresetNext();
    virtual void PresetRandom();
    virtual bool RenderPaused();
    virtual int CurrentPlayState();

    // The shape list of the preset panel: its selection, cleared and selected again.
    virtual std::vector<int> ShapeSelection();
    virtual void ClearShapeSelection();
    virtual void SelectShape(int index);

    // The display outputs.
    virtual int AdapterCount();
    virtual int OutputMode();
    // 0 when full screen could not be entered.
    virtual int EnterFullScreen();
    virtual int EnterVOutMode();
    virtual int EnterBothMode();
    virtual void FallBackToPreview();
    // From the second display (leaving it), both screens (leaving both) or full screen back to the
    // preview; a return that fails falls back to a rebuilt preview.
    virtual void ReturnToPreview();
    // Whether the first adapter renders to A8R8G8B8 targets over an X8R8G8B8 display.
    virtual bool AlphaTargetsSupported();
    // The current device's full-screen modes in 8-bit-per-channel formats that fit its largest
    // texture, in the mode table's order; and selecting one as the next full-screen mode.
    virtual std::vector<DisplayModeRow> DisplayModes();
    virtual bool SelectDisplayMode(int width, int height);

    // The preview's response-range handles.
    virtual float MinHandleFrequency();
    virtual float MaxHandleFrequency();
    virtual void HideFrequencyTip();

    // A window timer (the automatic preset change's interval) started, replaced and killed.
    virtual void StartTimer(HWND window, UINT_PTR id, UINT milliseconds);
    virtual void StopTimer(HWND window, UINT_PTR id);

    // Restarts the cross-fade clock when screen 0 has an outgoing effect.
    virtual void RestartCrossFade();

    // Stops the engine thread, makes `fftSize` the analysis size and starts the thread again when it
    // was running, at its below-normal priority.
    virtual void RestartEngine(int fftSize);

    // A cut skin piece by its key; null when the skin has none.
    virtual YImage* SkinImage(const char* key);
    // A whole entry of the image package; empty when missing.
    virtual std::vector<std::uint8_t> ImageEntry(const char* name);

    // The widths the slides place the panels by: the preference panel's and the player bar's
    // backgrounds.
    struct Widths {
        int prefer = 0;
        int player = 0;
    };
    virtual Widths PanelWidths();

    // Closing the preference panel's choose-box pop-ups, which every panel does on a press; the
    // panels object connects it.
    void ClosePopups(int which) {
        if (closePopups) {
            closePopups(which);
        }
    }
    std::function<void(int)> closePopups;
    // The preset panel's shape list, connected by the panels object; null while there is none.
    YUIListWnd* shapeList = nullptr;
    int preferWidth = 0;
};

/*
 * Makes a skinned button from two stores: the window rectangle comes from the layout store, the
 * faces from the control image store. The faces are added before the window is created; the
 * handler, cursor and starting state are set only once creation succeeded.
 */
#include "panels/player/list_button.h"

#include <utility>

#include "shell/shell_globals.h"
#include "widgets/shell_seam.h"

namespace {

// An entry of any type but a rectangle gives an all-zero one, so the button is still made.
RECT SkinRect(CIniFile& store, const char* section, const std::string& key) {
    const PropValue v = store.GetEntry(section, key.c_str());
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

} // namespace

bool CreateListButton(YUIBtnWnd& button, const char* layoutSection, const std::string& windowName,
                      const std::string& stem, bool visible, HWND parent, YUIEventHandler handler) {
    const RECT r = SkinRect(LayoutStore, layoutSection, windowName);
    button.sheet = &ControlSkin;
    // With stem "Prev", state 0 gets Prev_Inact1 and then Prev_Inact2.
    for (const auto& [state, look] : {std::pair{0, "_Inact1"}, std::pair{0, "_Inact2"}, std::pair{1, "_Act1"},
                                      std::pair{1, "_Act2"}, std::pair{2, "_Dis"}}) {
        const RECT f = SkinRect(ControlImageStore, "Set", stem + look);
        button.AddStateRect(state, f.left, f.top, f.right, f.bottom, -1);
    }
    const DWORD style = WS_CHILD | (visible ? WS_VISIBLE : 0);
    if (!button.Create(windowName.c_str(), style, r.left, r.top, r.right, r.bottom, parent, 0)) {
        return false;
    }
    button.SetEventHandler(handler);
    button.SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    button.SetState(0, 0, TRUE);
    return true;
}

#include "panels/player/preset_list_wnd.h"

#include <cstdio>
#include <string>

#include "core/image/image_helpers.h"
#include "core/text/text_file.h"
#include "engine/sequence/preset_sequence.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "presets/store/preset_store.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "widgets/shell_seam.h"

namespace {

constexpr COLORREF kListColour = RGB(192, 222, 219);

RECT ThumbRect(int number, const char* look) {
    char key[32];
    std::snprintf(key, sizeof(key), "Preset%d_%s", number, look);
    const PropValue v = PresetImageLayoutStore.GetEntry("Info", key);
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

} // namespace

BOOL UIPresetListWnd::Create(const RECT& rect, HWND parent) {
    if (!YUIListWnd::Create("Preset_List", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right,
                            rect.bottom, parent, 0)) {
        return FALSE;
    }
    SetGrid(5, 4, 1, 1, kCellImageWidth, kCellImageHeight);
    backgroundColour = kListColour;
    SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    return TRUE;
}

void UIPresetListWnd::CreateBuiltIns() {
    for (int i = 0; i < kBuiltInCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Preset%d", i + 1);
        char key[32];
        std::snprintf(key, sizeof(key), "strContent[%d]", i);
        std::string description;
        PresetStore.GetString("Description", key, description);
        ownedProviders.push_back(
            std::make_unique<SheetPieceProvider>(&PresetSkin, ThumbRect(i, "Inact"), ThumbRect(i, "Act")));
        AddItem(ownedProviders.back().get(), name, description, FALSE, FALSE);
    }
    SetPage(0, TRUE);
}

int UIPresetListWnd::UpdatePlayingPresets() {
    PresetSequence.Clear();
    int first = -1;
    for (int position : selection) {
        PresetSequence.Add(position, GetItemName(position));
        if (first < 0) {
            first = position;
        }
    }
    PresetSequence.Start(first);
    if (MainWindow) {
        MainWindow->Typed.Reset();
    }
    return 1;
}

void UIPresetListWnd::ApplySelection(int) {
    UpdatePlayingPresets();
}

int UIPresetListWnd::DeleteSelected() {
    RemoveSelectedItems();
    if (page > 0 && page * CellsPerPage() >= GetCount()) {
        SetPage(0, TRUE);
    }
    ClearSelection();
    SelectItem(0, TRUE, 0);
    UpdatePlayingPresets();
    return 1;
}

int UIPresetListWnd::DrawCell(int position, YImage* target) {
    const YUIListItem item = GetItemAt(position);
    if (!item.provider) {
        return 0;
    }
    const bool highlight = position < kBuiltInCount && (item.state & 3) != 0;
    const auto slot = static_cast<std::size_t>(position % kBuiltInCount);
    auto& cache = highlight ? highlightCache_ : normalCache_;
    if (!cache[slot]) {
        cache[slot] = item.provider->MakeImage(highlight ? 1 : 0, kCellImageWidth, kCellImageHeight);
    }
    const RECT cell = GetCellRect(position);
    target->FillSolidRect(&cell, backgroundColour);
    if (cache[slot]) {
        DrawImage(target, cache[slot].get(), cell.left, cell.top);
    }
    return 1;
}

int UIPresetListWnd::ReleaseCellCache() {
    for (auto& image : normalCache_) {
        image.reset();
    }
    for (auto& image : highlightCache_) {
        image.reset();
    }
    return 1;
}

int UIPresetListWnd::SetPage(int newPage, BOOL force) {
    if (newPage != page) {
        ReleaseCellCache();
    }
    return YUIListWnd::SetPage(newPage, force);
}

BOOL UIPresetListWnd::CanRemoveItem(int itemIndex) {
    return itemIndex >= 1 ? TRUE : FALSE;
}

BOOL UIPresetListWnd::CanDragItem(int position) {
    return position >= kBuiltInCount ? TRUE : FALSE;
}

bool UIPresetListWnd::LoadUserPresetList(const std::string& path) {
    CTextFile file;
    if (!file.Read(path.c_str()) || file.GetLineCount() < 1) {
        return false;
    }
    std::string header = file.GetLine(0);
    while (!header.empty() && (header.back() == '\n' || header.back() == '\r')) {
        header.pop_back();
    }
    // The preset files and lists it names join once preset files can be read; built-in names are
    // skipped as they always were.
    return header == kFileHeader;
}

bool UIPresetListWnd::SaveUserPresetList(const std::string& path) const {
    CTextFile file;
    file.AddLine(kFileHeader);
    for (int p = 0; p < GetCount(); ++p) {
        file.AddLine(GetItemName(p));
    }
    const std::string temporary = path + ".tmp";
    if (!file.Write(temporary.c_str())) {
        plat::DeleteFileAt(temporary);
        return false;
    }
    return plat::ReplaceFile(temporary, path);
}

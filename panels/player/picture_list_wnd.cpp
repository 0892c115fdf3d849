/*
 * Shows items as pictures in a fixed grid, making each picture when its cell is first drawn.
 * DrawCell gets it from the item's provider and keeps it in cache_ under the item's index, not its
 * cell position. SetPage empties that cache before the base class changes the page.
 */
#include "panels/player/picture_list_wnd.h"

#include "core/image/image_helpers.h"
#include "platform/win/windows.h"
#include "presets/library/preset_image_library.h"
#include "resources/player/player_ids.h"
#include "widgets/shell_seam.h"

namespace {

constexpr COLORREF kListGrey = RGB(121, 125, 130);
constexpr COLORREF kSelectedFrame = RGB(255, 255, 255);

} // namespace

std::unique_ptr<YImage> LibraryPreviewProvider::MakeImage(int, int width, int height) {
    return LoadImageFitted(PresetImages ? PresetImages->GetPreview(file) : nullptr, width, height);
}

BOOL UIPictureListWnd::Create(const char* windowName, const RECT& rect, HWND parent) {
    if (!YUIListWnd::Create(windowName, WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right, rect.bottom,
                            parent, 0)) {
        return FALSE;
    }
    SetGrid(5, 4, 4, 4, kPictureWidth, kCellImageHeight);
    backgroundColour = kListGrey;
    SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    return TRUE;
}

int UIPictureListWnd::AppendCell(std::unique_ptr<CellImageProvider> provider, const std::string& name,
                                 BOOL redraw, BOOL record) {
    // Stored before AddItem, which gets only a raw pointer: ownedProviders has to keep the
    // provider alive.
    ownedProviders.push_back(std::move(provider));
    AddItem(ownedProviders.back().get(), name, "", redraw, record);
    return GetCount() - 1;
}

void UIPictureListWnd::ShowPageOf(int position) {
    const int perPage = CellsPerPage();
    // With 20 cells a page, position 45 gives page 2; a negative position or an empty page size
    // gives page 0.
    SetPage(position > 0 && perPage > 0 ? position / perPage : 0, TRUE);
}

int UIPictureListWnd::DrawCell(int position, YImage* target) {
    const int index = IndexAt(position);
    const YUIListItem item = GetItem(index);
    const RECT cell = GetCellRect(position);
    target->FillSolidRect(&cell, backgroundColour);
    if (!item.provider) {
        return 0;
    }
    auto& picture = cache_[index];
    // A provider that returned null leaves an empty entry, so the picture is tried again at the
    // next draw.
    if (!picture) {
        picture = item.provider->MakeImage(0, kPictureWidth, kCellImageHeight);
    }
    if (picture) {
        DrawImage(target, picture.get(), cell.left, cell.top);
    }
    // Painted after the picture, which would otherwise cover the frame; the 2-pixel edges lie
    // inside the cell.
    if (item.state & 2) {
        const RECT edges[] = {{cell.left, cell.top, cell.right, cell.top + 2},
                              {cell.left, cell.bottom - 2, cell.right, cell.bottom},
                              {cell.left, cell.top, cell.left + 2, cell.bottom},
                              {cell.right - 2, cell.top, cell.right, cell.bottom}};
        for (const RECT& edge : edges) {
            target->FillSolidRect(&edge, kSelectedFrame);
        }
    }
    return 1;
}

int UIPictureListWnd::ReleaseCellCache() {
    cache_.clear();
    return 1;
}

int UIPictureListWnd::SetPage(int newPage, BOOL force) {
    // Compared while page still holds the old number; a forced call for the same page keeps its
    // pictures.
    if (newPage != page) {
        ReleaseCellCache();
    }
    return YUIListWnd::SetPage(newPage, force);
}

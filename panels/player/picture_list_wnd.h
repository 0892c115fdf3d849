// The common ground of the panel's shape, image-background and colour lists: a grid of 5 by 4 cells
// of 78 x 58 on grey, each cell the item's picture, a selected cell framed. The lists keep their
// pictures' makers in ownedProviders and their drawn pictures by item until the page changes.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/list_wnd.h"

class UIPictureListWnd : public YUIListWnd {
public:
    static constexpr int kBuiltInCount = 20;
    static constexpr int kPictureWidth = 78;

    BOOL Create(const char* windowName, const RECT& rect, HWND parent);
    // Appends an item drawn by the provider; its position.
    int AppendCell(std::unique_ptr<CellImageProvider> provider, const std::string& name, BOOL redraw,
                   BOOL record);
    // Current page := page of the position (page 0 for none) and redraw.
    void ShowPageOf(int position);

    // The shared clipboard: copies name the selected items; a cut also records them as the pending
    // moved items and takes them out of their list when it is pasted elsewhere.
    int CopyItems();
    int CutItems();
    // A copy from another list is appended (at most up to the preset's 128 slots, as one undo
    // step); a cut is moved here within its own list, or taken out of its list and appended here.
    // The engine stays held until the whole paste is done.
    int PasteItems();

    // Appends the item a paste names (and its file or colour to the live preset); 0 when refused.
    virtual int InsertItem(const std::string& name) = 0;
    // Takes the selected items out as one undo step, with what that does to the live preset.
    virtual int DeleteSelected() = 0;
    // Appends a cell of the file's preview and the file to a pool of the live preset; 0 when the
    // pool's slots are full.
    int AppendToPool(const std::string& file, std::array<std::string, 128>& pool, int& count);
    // The colour lists hold colours; the others image files.
    virtual bool HoldsColours() const { return false; }

    int DrawCell(int position, YImage* target) override;
    int ReleaseCellCache() override;
    int SetPage(int newPage, BOOL force) override;

private:
    // Selects the first shown item of each clipboard name and deletes them.
    void RemoveCutItems();
    void InsertClipboardItems(UIPictureListWnd& source);

    std::map<int, std::unique_ptr<YImage>> cache_;
};

struct PictureClipboard {
    std::vector<std::string> names;
    UIPictureListWnd* source = nullptr;
    int state = 0; // 0 empty, 1 copy, 2 cut
};
extern PictureClipboard PictureListClipboard;

// A preview of the image library (any group) fitted into the cell.
class LibraryPreviewProvider : public CellImageProvider {
public:
    explicit LibraryPreviewProvider(std::string file) : file(std::move(file)) {}
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override;
    std::string file;
};

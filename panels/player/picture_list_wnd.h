// The common ground of the panel's shape, image-background and colour lists: a grid of 5 by 4 cells
// of 78 x 58 on grey, each cell the item's picture, a selected cell framed. The lists keep their
// pictures' makers in ownedProviders and their drawn pictures by item until the page changes.
#pragma once

#include <map>
#include <memory>
#include <string>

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

    int DrawCell(int position, YImage* target) override;
    int ReleaseCellCache() override;
    int SetPage(int newPage, BOOL force) override;

private:
    std::map<int, std::unique_ptr<YImage>> cache_;
};

// A preview of the image library (any group) fitted into the cell.
class LibraryPreviewProvider : public CellImageProvider {
public:
    explicit LibraryPreviewProvider(std::string file) : file(std::move(file)) {}
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override;
    std::string file;
};

// The paged grid of picture cells behind every thumbnail list. Items are stored once and never move;
// what shows, and in which order, is the cell map position -> item index. The list keeps the page,
// hover and selection states, a rubber band and range selection with the modifier keys, dragging of
// the selected cells to a new place, and an undo history. Derived lists draw the cells.
#pragma once

#include "widgets/cell_providers.h"
#include "widgets/list_history.h"
#include "widgets/yui_wnd.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct YUIListItem {
    CellImageProvider* provider = nullptr; // not owned by the item
    int state = 0;                         // bit 0 hovered, bit 1 selected
    std::string name;
    std::string secondText;
};

class YUIListWnd : public YUIWnd {
public:
    static constexpr int kCellImageWidth = 79;
    static constexpr int kCellImageHeight = 58;
    enum MouseMode { kNoGesture = 0, kDragItems = 1, kBandSelect = 2 };

    YUIListWnd();
    ~YUIListWnd() override;

    // Virtual operations the derived lists replace.
    virtual void RecordSelection();
    virtual void MoveSelectedItems();
    virtual int ReleaseCellCache();
    virtual std::unique_ptr<YImage> GetCellImage(int position);
    virtual void ApplySelection(int position);
    virtual int SetPage(int newPage, BOOL force);
    virtual int DrawCell(int position, YImage* target);
    virtual BOOL CanRemoveItem(int itemIndex);
    virtual BOOL CanDragItem(int position);

    int Render(YImage* target, int left, int top, int right, int bottom) override;
    void CancelHover() override;

    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    void SetGrid(int columns, int rows, int horizontalGap, int verticalGap, int cellWidth, int cellHeight);
    // The provider stays with the caller (derived lists keep theirs in ownedProviders).
    int AddItem(CellImageProvider* provider, const std::string& name, const std::string& secondText,
                BOOL redraw, BOOL record, int unused1 = 0, int unused2 = 0, int unused3 = 0, int unused4 = 0);
    // Copies; an empty item for a position or index the list does not hold.
    YUIListItem GetItemAt(int position) const;
    YUIListItem GetItem(int index) const;
    std::string GetItemName(int position) const;
    BOOL HasItemNamed(const std::string& itemName) const;
    BOOL IsValidPosition(int position) const;
    int GetCount() const { return static_cast<int>(cellMap.size()); }
    // The item index shown at a position; -1 for none.
    int IndexAt(int position) const;
    // (p, item at p) for every position.
    YUIListPairs Arrangement() const;
    RECT GetCellRect(int position) const;
    int HitTest(int x, int y) const;
    POINT PointToCell(int x, int y) const;
    int FirstPage();
    int PrevPage();
    int NextPage();
    int LastPage();
    int RedrawCell(int position);
    int SelectItem(int position, BOOL redraw, int mode);
    int DeselectItem(int position, BOOL redraw);
    int SelectAll();
    int ClearSelection();
    int ClearHover();
    int SetHoverItem(int position);
    int ClearHoverItem(int position, BOOL restoreArrow);
    int RemoveSelectedItems();
    int RemoveAllItems();
    int Reset();
    void SelectRect(int column1, int row1, int column2, int row2);
    void SelectBlock(int anchorPage, int currentPage, int anchor, int pressCell, int releaseCell);
    void DrawBand(int x, int y);

    std::unique_ptr<YImage> blankCell;
    COLORREF backgroundColour = 0xFFFFFFFF;
    std::vector<std::unique_ptr<CellImageProvider>> ownedProviders;
    std::set<int> selection;
    std::set<int> previousSelection;
    int anchor = -1;
    int page = -1;
    int columns = 0;
    int cellWidth = 0;
    int rows = 0;
    int cellHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int horizontalGap = 0;
    int verticalGap = 0;
    int gridLeft = 0;
    int gridTop = 0;
    int hover = -1;
    int bandSelection = 1;
    RECT bandDrawn{};
    RECT bandNew{};
    int bandPending = 0;
    int mouseMode = kNoGesture;
    int pressPosition = -1;
    YUIListHistory history;
    std::map<int, int> cellMap;
    std::vector<YUIListItem> items;

protected:
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

    int CellsPerPage() const { return rows * columns; }
    YUIListItem* ItemAt(int position);
    // The cell under a client point whose rectangle holds it; -1 in a gap or past the items.
    int CellUnder(POINT point) const;
    HCURSOR DragCursor();

private:
    void SelectOrDeselect(int position, bool alt);
    void HoverCell(int cell);

    HCURSOR dragCursor_ = nullptr;
};

// Whether a modifier key is held now.
bool KeyHeld(int vk);

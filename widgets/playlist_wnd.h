// The scrolling play list: one numbered row per entry with its title and length, a slim scroll
// indicator, multiple selection with Ctrl and Shift, Up and Down keys, the wheel, dragging of the
// selected rows to a new place, and a double click that makes a row the current one.
#pragma once

#include "widgets/choose_box.h"

#include <memory>
#include <set>
#include <vector>

class YUIPlayListWnd : public YUIWnd {
public:
    static constexpr int kPieceCount = 13;
    static constexpr int kUpButton = 9, kThumb = 10, kDownButton = 11;
    enum PressMode { kNoPress = 0, kOnBar = 1, kOnRow = 2, kDraggedRows = 3 };

    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    // The list owns the piece; 0 for a slot of 13 or more.
    BOOL SetImage(int slot, std::unique_ptr<YImage> image);
    int AddItem(const char* title, const char* lengthText, const PropValue& path,
                const PropValue& presetListPath);
    void SelectAll();
    void RemoveAll();
    void RemoveSelectedItems();
    YUIChooseItem GetCurrentItem() const { return activated; }
    int DrawRows(YImage* target, RECT area, BOOL keepCurrentInView);
    // Deletes a row's record and leaves a null slot (RemoveSelectedItems takes the slots out).
    virtual void DeleteItem(int row);

    int Render(YImage* target, int left, int top, int right, int bottom) override;
    void CancelHover() override;

    int Count() const { return static_cast<int>(rows.size()); }
    // The row pitch: font size + 6.
    int Pitch() const { return fontSize + 6; }
    // The row under a client point; -1 for none.
    int RowAt(POINT point, bool dragging) const;

    int held = 0;
    int pressMode = kNoPress;
    int pendingCollapse = 0;
    std::vector<std::unique_ptr<YUIChooseItem>> rows;
    YUIChooseItem activated;
    std::unique_ptr<YImage> pieces[kPieceCount];
    std::set<int> selection;
    int focusRow = -1;
    int currentRow = -1;
    int visibleRows = 0;
    int topRow = 0;
    int fontSize = 8;
    std::string fontName = "Gulim";
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF selectionColour = RGB(96, 111, 109);
    COLORREF currentTextColour = RGB(255, 255, 251);
    COLORREF backgroundColour = RGB(192, 222, 219);
    int scrollTop = 0;  // T
    int downOffset = 0; // D
    float scrollRatio = 0.0f;
    RECT upRect{}, downRect{}, thumbRect{}, barRect{};
    RECT textArea{};
    float columnSplit = 0.8f;
    int anchor = -1;
    std::unique_ptr<YImage> separator;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // Moves the selected rows so that the focus row lands on `row`.
    virtual void DragRowsTo(int row);

private:
    // Handlers repaint the rows straight into the display buffer.
    void RedrawRows();
    void UpdateRatio();
    void ScrollBy(int delta);
    // The top row from a point on the bar.
    void ScrollToBar(int y, bool clampToEnds);
    void DrawScrollIndicator(YImage* target);
};

// The drop-down selector: a skinned face showing the chosen entry, and a top-most popup list with
// one row per entry that opens under the face when it is pressed.
#pragma once

#include "core/settings/prop_value.h"
#include "widgets/yui_wnd.h"

#include <memory>
#include <string>
#include <vector>

// One row of a choose box or of the play list: two texts and two values.
struct YUIChooseItem {
    std::string text;
    std::string secondText;
    PropValue value;
    PropValue secondValue;
};

class YUIComboBtnWnd;

class YUIComboBtnPopup : public YUIWnd {
public:
    int AddItem(const char* text, const PropValue& value);
    // Null outside the rows.
    YUIChooseItem* GetItem(int index) const;
    BOOL GetItemText(int index, std::string& out) const;
    int SetHighlightRow(int index);
    void ClosePopup();
    int RemoveAllItems();
    int Render(YImage* target, int left, int top, int right, int bottom) override;
    // The row under a client y; -1 for none.
    int RowAt(int y) const;
    int Count() const { return static_cast<int>(rows.size()); }

    std::vector<std::unique_ptr<YUIChooseItem>> rows;
    int highlightedRow = -1;
    int rowHeight = 9;
    std::string fontName = "MS sans serif";
    YUIComboBtnWnd* owner = nullptr;

protected:
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnSetFocus(HWND previous) override;
};

class YUIComboBtnWnd : public YUIWnd {
public:
    static constexpr int kSlotCount = 30;
    static constexpr int kDisabledFrame = 0, kNormalFrame = 9, kDisabledButton = 27, kNormalButton = 28;

    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    BOOL AddItem(const char* text, const PropValue& value);
    BOOL SetImage(int slot, YImage* image);
    void SetFontName(const std::string& face) { fontName = face; }
    void SetFaceSize(int width, int height);
    int Select(int index);
    int SetPopupHighlight(int index);
    PropValue GetSelectedValue() const { return chosenValue; }

    int Render(YImage* target, int left, int top, int right, int bottom) override;
    // `data` is the address of the picked row of this box's popup.
    void OnNotifyFromChild(std::intptr_t data) override;
    void CancelHover() override;
    // The popup's rectangle when it opens, in screen coordinates.
    RECT PopupRect() const;

    YImage* faces[kSlotCount] = {};
    YUIComboBtnPopup popup;
    COLORREF textColours[3] = {RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1)};
    std::string fontName;
    int faceWidth = 0;
    int faceHeight = 0;
    int hoverCapture = 1;
    std::string chosenText;
    PropValue chosenValue;
    int popupOpen = 0;
    int chosenIndex = 0;
    int popupExtraHeight = 2;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnMouseLeave() override;

private:
    bool Disabled() const;
};

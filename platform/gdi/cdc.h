// Thin object wrappers over contexts and drawing objects, in the shape the toolkit's classes
// derive from and pass around. Each owns its handle: the destructor deletes what is attached.
#pragma once

#include "platform/gdi/gdi.h"

// Holds at most one drawing object handle, null while empty. Detach is the way to keep the handle
// alive beyond the wrapper.
class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    // Virtual, so deleting a derived wrapper through this base is well defined. An empty wrapper
    // passes through DeleteObject without effect.
    virtual ~CGdiObject() { DeleteObject(); }
    // Copying is disabled because two wrappers with the same handle would both delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
};

class CBitmap : public CGdiObject {
public:
    // Lends the handle without giving up ownership. The cast does not check that the attached
    // object is a bitmap.
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    int GetBitmap(BITMAP* out) const { return ::GetObject(m_hObject, sizeof(BITMAP), out); }
};

// Owns a context under the same rules as CGdiObject; the drawing methods pass its handle on to the
// global functions of the same name.
class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    virtual ~CDC() { DeleteDC(); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();
    BOOL Attach(HDC hdc);
    HDC Detach();

    // Selecting does not transfer ownership: the object still belongs to whichever wrapper holds
    // it.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
        // A null source is passed on as a null handle, which suits operations such as BLACKNESS
        // that read no source.
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    // A solid rectangle in `colour`; the background colour stays set to it afterwards (callers rely on it).
    void FillSolidRect(const RECT* rect, COLORREF colour);
    int DrawText(const char* text, int length, RECT* rect, UINT format) {
        return ::DrawText(m_hDC, text, length, rect, format);
    }
    BOOL TextOut(int x, int y, const char* text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    SIZE GetTextExtent(const char* text, int length) const;
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int SelectClipRgn(HRGN region) { return ::SelectClipRgn(m_hDC, region); }
    POINT MoveTo(int x, int y) {
        // Zeroed first, so the returned point is defined even if the call does not fill it in.
        POINT previous{};
        ::MoveToEx(m_hDC, x, y, &previous);
        return previous;
    }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    // The returned number identifies the saved state and is what RestoreDC takes to go back to it.
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
};

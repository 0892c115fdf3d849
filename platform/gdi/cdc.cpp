/*
 * Implements how the wrappers take, give up and delete their handles, plus two drawing helpers.
 * Attach takes a handle only while the object is empty, and Detach hands it back without deleting
 * it, so the caller becomes responsible for it. The delete methods fail harmlessly on an empty
 * object.
 */
#include "platform/gdi/cdc.h"

BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject || !object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    // Cleared even if the deletion failed, so the destructor does not try again.
    m_hObject = nullptr;
    return ok;
}

BOOL CDC::CreateCompatibleDC(CDC* other) {
    return Attach(::CreateCompatibleDC(other ? other->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    const BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    return ok;
}

BOOL CDC::Attach(HDC hdc) {
    if (m_hDC || !hdc)
        return FALSE;
    m_hDC = hdc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    m_hDC = nullptr;
    return hdc;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::SetBkColor(m_hDC, colour);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

SIZE CDC::GetTextExtent(const char* text, int length) const {
    SIZE size{};
    ::GetTextExtentPoint32(m_hDC, text, length, &size);
    return size;
}

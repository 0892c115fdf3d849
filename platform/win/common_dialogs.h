// The file open and save dialogs and the colour dialog, drawn by the layer's own dialog manager.
// Structures, flags and results have the values callers expect; file names on disk are UTF-8.
#pragma once

#include "platform/win/dialog.h"

constexpr UINT WM_NOTIFY = 0x004E;

struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// lpstrFilter: description and pattern(s) ("*.klv;*.ps") alternating, each ending with a NUL, the
// list with a second NUL. With OFN_ALLOWMULTISELECT and several files chosen, lpstrFile receives the
// folder, a NUL, each name with a NUL, and a final NUL; otherwise the full path.
struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    void* pvReserved = nullptr;
    DWORD dwReserved = 0;
    DWORD FlagsEx = 0;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// Notifications to the hook of a child template (WM_NOTIFY, lParam an OFNOTIFY*). For CDN_FILEOK the
// hook refuses the chosen name by setting DWLP_MSGRESULT of its dialog to non-zero and returning TRUE.
constexpr UINT CDN_INITDONE = static_cast<UINT>(-601);
constexpr UINT CDN_FILEOK = static_cast<UINT>(-606);

struct OFNOTIFY {
    NMHDR hdr;
    OPENFILENAME* lpOFN = nullptr;
    char* pszFile = nullptr;
};

// The controls of the file dialog (a child template may name them).
constexpr int kFileListId = 0x0460;   // lst1: folders and files
constexpr int kFileTypeId = 0x0470;   // cmb1: the filter
constexpr int kFileNameId = 0x0480;   // edt1: the typed name
constexpr int kFileFolderId = 0x0440; // stc1: the folder shown
constexpr int kChildPlaceId = 0x045F; // stc32: where a child template leaves room for the standard part

// CommDlgExtendedError answers.
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE when the user chose; FALSE when cancelled or failed (CommDlgExtendedError tells which). When
// the chosen names do not fit in nMaxFile bytes nothing is written past the buffer: the result is
// FALSE with FNERR_BUFFERTOOSMALL and the first two bytes hold the size needed.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// The colour dialog's fields and its first basic colour (the others follow row by row, 8 a row).
constexpr int kColorRedId = 0x02C2;
constexpr int kColorGreenId = 0x02C3;
constexpr int kColorBlueId = 0x02C4;
constexpr int kColorFirstBasicId = 0x02D0;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

// The colour grid and red, green and blue fields; TRUE with rgbResult set when OK was pressed.
BOOL ChooseColor(CHOOSECOLOR* cc);

// The open and save dialog of the whole player. Callers set up and read `m_ofn` as the classic file
// dialog structure; "|" separates the filter's fields. With several files chosen the caller's buffer
// (SetFileBuffer) holds the folder and the names, each ending with a NUL, and a final NUL, read back
// with GetStartPosition/GetNextPathName. A child template (OFN_ENABLETEMPLATE) shows below the
// standard part; subclasses handle its messages through the virtual hooks.
#pragma once

#include <memory>
#include <string>

#include "platform/win/common_dialogs.h"

// A place in the list of chosen files; null past the last one.
using POSITION = const char*;

class YFileDialog {
public:
    YFileDialog(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
                const char* filter, HWND parent);
    virtual ~YFileDialog();
    YFileDialog(const YFileDialog&) = delete;
    YFileDialog& operator=(const YFileDialog&) = delete;

    // A zero-filled buffer of `size` bytes for the chosen names (every caller passes 2560).
    void SetFileBuffer(unsigned size);
    // IDOK when the user chose, IDCANCEL (2) otherwise, also when the chosen names do not fit the
    // buffer (CommDlgExtendedError then tells FNERR_BUFFERTOOSMALL).
    virtual int DoModal();

    // The full path of a single choice (with several: the folder).
    std::string GetPathName() const;
    std::string GetFileName() const;
    // The extension as typed (or as added from the default extension), without the dot.
    std::string GetFileExt() const;
    POSITION GetStartPosition() const;
    std::string GetNextPathName(POSITION& pos) const;

    OPENFILENAME m_ofn;

protected:
    // The child template's dialog, while the dialog runs.
    HWND ChildWindow() const { return child_; }
    // The child template's messages: initialisation, commands, and notifications (the default
    // answers CDN_FILEOK with OnFileNameOK).
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual BOOL OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Non-zero refuses the chosen name; the dialog stays open.
    virtual BOOL OnFileNameOK() { return FALSE; }

private:
    static UINT_PTR HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    BOOL open_;
    std::string filter_;
    std::string defaultExtension_;
    char nameBuffer_[260] = {};
    std::unique_ptr<char[]> fileBuffer_;
    HWND child_ = nullptr;
};

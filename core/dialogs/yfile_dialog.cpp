/*
 * Runs the system's open or save dialog and takes the chosen paths apart. The constructor points
 * the dialog structure at buffers this object owns, DoModal lets the system fill them, and the
 * path functions read the result from there. While the dialog runs, the static hook finds its
 * object through lCustData and passes messages on to the virtual handlers.
 */
#include "core/dialogs/yfile_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/win/focus.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

YFileDialog::YFileDialog(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, HWND parent)
    : open_(open) {
    if (fileName) {
        // A name longer than 259 characters is cut; the zeroed buffer supplies the final NUL.
        const size_t n = std::min(std::strlen(fileName), sizeof nameBuffer_ - 1);
        std::memcpy(nameBuffer_, fileName, n);
    }
    if (defaultExtension)
        defaultExtension_ = defaultExtension;
    if (filter) {
        // "|" separates the fields; the list ends with a second NUL.
        filter_ = filter;
        // "Audio|*.mp3" becomes two fields; the NUL pushed here and the one c_str adds form the
        // closing pair, so no trailing bar is needed.
        std::replace(filter_.begin(), filter_.end(), '|', '\0');
        filter_.push_back('\0');
    }
    m_ofn.hwndOwner = parent;
    m_ofn.lpstrFile = nameBuffer_;
    m_ofn.nMaxFile = sizeof nameBuffer_;
    m_ofn.lpstrFilter = filter ? filter_.c_str() : nullptr;
    m_ofn.lpstrDefExt = defaultExtension ? defaultExtension_.c_str() : nullptr;
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
}

YFileDialog::~YFileDialog() = default;

// The dialog now uses this buffer instead of the one holding the constructor's file name, so an
// initial name has to be written into it afterwards. Positions taken from an earlier buffer become
// invalid.
void YFileDialog::SetFileBuffer(unsigned size) {
    fileBuffer_ = std::make_unique<char[]>(size);
    std::memset(fileBuffer_.get(), 0, size);
    m_ofn.lpstrFile = fileBuffer_.get();
    m_ofn.nMaxFile = size;
}

int YFileDialog::DoModal() {
    // Zero every byte behind the initial name so that the list written back ends cleanly.
    if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0) {
        const size_t used = strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile);
        std::memset(m_ofn.lpstrFile + used, 0, m_ofn.nMaxFile - used);
    }
    HWND focus = GetFocus();
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    // Made without a parent (as most callers make it), the dialog belongs to the window the user is
    // working in: that window is disabled while it runs, so its shortcuts cannot act behind it.
    const HWND given = m_ofn.hwndOwner;
    if (!given)
        m_ofn.hwndOwner = GetActiveWindow();
    const BOOL chosen = open_ ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    // Restoring the caller's value lets a later DoModal look up the active window afresh.
    m_ofn.hwndOwner = given;
    child_ = nullptr;
    // A handler may have destroyed the window that had the focus, hence the check.
    if (focus && IsWindow(focus))
        SetFocus(focus);
    return chosen ? IDOK : IDCANCEL;
}

std::string YFileDialog::GetPathName() const {
    return m_ofn.lpstrFile ? std::string(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile))
                           : std::string();
}

std::string YFileDialog::GetFileName() const {
    const std::string path = GetPathName();
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Searches the name without its folder, so "/a.b/song" has no extension.
std::string YFileDialog::GetFileExt() const {
    const std::string name = GetFileName();
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

POSITION YFileDialog::GetStartPosition() const {
    return m_ofn.lpstrFile && *m_ofn.lpstrFile ? m_ofn.lpstrFile : nullptr;
}

// Start with the value from GetStartPosition and go on until pos is null. With "/m", "a.mp3" and
// "b.mp3" in the buffer, the first call skips the folder and returns "/m/a.mp3", the second
// returns "/m/b.mp3" and sets pos to null.
std::string YFileDialog::GetNextPathName(POSITION& pos) const {
    if (!pos)
        return {};
    const char* buffer = m_ofn.lpstrFile;
    const char* end = buffer + m_ofn.nMaxFile;
    const size_t folderLength = strnlen(buffer, m_ofn.nMaxFile);
    // One file: the buffer holds its full path alone.
    const bool several = folderLength + 1 < m_ofn.nMaxFile && buffer[folderLength + 1] != '\0' &&
                         (m_ofn.Flags & OFN_ALLOWMULTISELECT);
    if (!several) {
        pos = nullptr;
        return std::string(buffer, folderLength);
    }
    if (pos == buffer)
        pos = buffer + folderLength + 1;
    const size_t length = strnlen(pos, static_cast<size_t>(end - pos));
    std::string path(buffer, folderLength);
    // A root folder already ends with the separator, which must not be doubled.
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(pos, length);
    pos += length + 1;
    // The bound is tested first so that a completely full buffer is not read past its end.
    if (pos >= end || *pos == '\0')
        pos = nullptr;
    return path;
}

BOOL YFileDialog::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    const auto* note = reinterpret_cast<const OFNOTIFY*>(lParam);
    if (note && note->hdr.code == CDN_FILEOK) {
        *result = OnFileNameOK();
        return TRUE;
    }
    return FALSE;
}

// WM_INITDIALOG brings the dialog structure in lParam; it is kept in DWLP_USER for later messages.
// Messages that arrive before it find no object and get the default handling.
UINT_PTR YFileDialog::HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    YFileDialog* self = nullptr;
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<YFileDialog*>(reinterpret_cast<const OPENFILENAME*>(lParam)->lCustData);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
    } else if (const auto* ofn = reinterpret_cast<const OPENFILENAME*>(GetWindowLongPtr(hwnd, DWLP_USER))) {
        self = reinterpret_cast<YFileDialog*>(ofn->lCustData);
    }
    if (!self)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        self->child_ = hwnd;
        return self->OnInitDialog();
    case WM_COMMAND:
        return self->OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (!self->OnNotify(wParam, lParam, &result))
            return FALSE;
        // A dialog procedure's return value just says that the message was handled; the actual
        // answer, such as refusing a file name, travels in DWLP_MSGRESULT.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    case WM_DESTROY:
        // Keeps ChildWindow from returning a window that is gone.
        self->child_ = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

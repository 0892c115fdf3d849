// The open and save dialogs: the folder's contents in a list (folders first, ".." to go up, a
// double click enters a folder or chooses a file), the name field, the filter combo and, below them,
// the caller's child template with its hook.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/arith.h"
#include "platform/gdi/gdi.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/focus.h"
#include "platform/win/internal/dialog_state.h"
#include "platform/win/internal/file_dialog_names.h"
#include "platform/win/paint.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace win {
namespace {

namespace fs = std::filesystem;

// Kept per thread, so that CommDlgExtendedError tells a thread about its own last dialog.
thread_local DWORD lastError = 0;

constexpr const char* kUpEntry = "[..]";
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The standard part, in dialog units of the 8-point face.
constexpr short kWidth = 300;
constexpr short kHeight = 176;

// State of one running dialog. It lives on Run's stack for as long as the modal call lasts, and
// the dialog reaches it through DWLP_USER.
struct FileDialog {
    // The caller's structure: options are read from it, and Finish writes the filter index and the
    // chosen files back.
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::string title;
    std::string folder;
    std::vector<FileFilter> filters;
    std::vector<FolderEntry> entries; // as listed, after the ".." row when there is one
    // Shifts the list rows against entries by one, so it must change together with them and the
    // list (see Fill).
    bool hasUp = false;
    HWND child = nullptr;
    int standardHeight = 0; // pixels: where a child template's part starts
    // Set when the dialog closes because the result could not be stored; Run hands it on as the
    // thread's last error.
    DWORD error = 0;
};

std::vector<DialogItemTemplate> Items(bool multi, bool save) {
    // LBS_NOTIFY makes the list report selection changes and double clicks, which FileDialogProc
    // acts on. There is no sorting style: rows must stay in the order they are added, or EntryAt
    // would find the wrong entry.
    const DWORD listStyle =
        kChild | WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | (multi ? LBS_EXTENDEDSEL : 0);
    return {
        {WC_STATIC, "Look in:", -1, kChild, 7, 7, 36, 8},
        {WC_STATIC, "", kFileFolderId, kChild | SS_NOPREFIX, 45, 7, kWidth - 52, 8},
        {WC_LISTBOX, "", kFileListId, listStyle, 7, 19, kWidth - 14, 110},
        {WC_STATIC, "File name:", -1, kChild | WS_GROUP, 7, 138, 50, 8},
        {WC_EDIT, "", kFileNameId, kChild | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 60, 136,
         kWidth - 128, 12},
        {WC_STATIC, "Files of type:", -1, kChild | WS_GROUP, 7, 156, 50, 8},
        {WC_COMBOBOX, "", kFileTypeId, kChild | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 60, 154,
         kWidth - 128, 12},
        {WC_BUTTON, save ? "Save" : "Open", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
         kWidth - 60, 135, 53, 14},
        {WC_BUTTON, "Cancel", IDCANCEL, kChild | WS_TABSTOP | WS_GROUP, kWidth - 60, 153, 53, 14},
    };
}

FileDialog* StateOf(HWND hwnd) {
    // Null until WM_INITDIALOG has stored the pointer, so messages sent before that find no state.
    return reinterpret_cast<FileDialog*>(GetWindowLongPtr(hwnd, DWLP_USER));
}

std::string ItemText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // One byte more than the text, for the terminator GetDlgItemText writes; the resize to the
    // returned length drops it again.
    std::string text(static_cast<size_t>(control ? GetWindowTextLength(control) : 0) + 1, '\0');
    text.resize(GetDlgItemText(dialog, id, text.data(), static_cast<int>(text.size())));
    return text;
}

std::vector<std::string> CurrentPatterns(HWND dialog, const FileDialog& d) {
    // With no filter selected the index is negative and the patterns are empty.
    const auto index = SendDlgItemMessage(dialog, kFileTypeId, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= d.filters.size())
        return {};
    return d.filters[static_cast<size_t>(index)].patterns;
}

// Lists the current folder anew under the selected filter. The entries, hasUp and the list rows
// are replaced together because EntryAt maps one to the other; pointers it gave out before are no
// longer valid afterwards.
void Fill(HWND dialog, FileDialog& d) {
    SetDlgItemText(dialog, kFileFolderId, d.folder.c_str());
    d.entries = ListFolder(d.folder, CurrentPatterns(dialog, d));
    // The root "/" has no relative part and so no row to go up; "/home" has one.
    d.hasUp = fs::path(d.folder).has_relative_path();
    HWND list = GetDlgItem(dialog, kFileListId);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (d.hasUp)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kUpEntry));
    for (const FolderEntry& e : d.entries) {
        // The brackets are for display; names used in paths come from entries, which do not have
        // them.
        const std::string shown = e.folder ? "[" + e.name + "]" : e.name;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
}

// The entry behind list row `row`; null for the ".." row.
const FolderEntry* EntryAt(const FileDialog& d, int row) {
    // With the ".." row present, row 0 gives -1 and so null, and row 1 gives entries[0]. A row
    // outside the list also gives null, so callers check more than null before going up.
    const int index = row - (d.hasUp ? 1 : 0);
    return index >= 0 && static_cast<size_t>(index) < d.entries.size()
               ? &d.entries[static_cast<size_t>(index)]
               : nullptr;
}

void EnterFolder(HWND dialog, FileDialog& d, const fs::path& folder) {
    std::error_code ec;
    // Resolves ".." and symbolic links, so the folder shown is the real one; if that fails, the
    // path is used as given.
    const fs::path canonical = fs::weakly_canonical(folder, ec);
    d.folder = ec ? folder.string() : canonical.string();
    Fill(dialog, d);
    // With the name field empty, the next OK acts on the selected row instead of a name left from
    // the previous folder.
    SetDlgItemText(dialog, kFileNameId, "");
}

std::vector<int> SelectedRows(HWND list) {
    const auto count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // A single-selection list answers the count with LB_ERR and is asked for its current row
    // instead. This lets callers treat both kinds of list alike.
    if (count == LB_ERR) {
        const auto row = SendMessage(list, LB_GETCURSEL, 0, 0);
        return row == LB_ERR ? std::vector<int>{} : std::vector<int>{static_cast<int>(row)};
    }
    std::vector<int> rows(static_cast<size_t>(count));
    if (count > 0)
        SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rows.data()));
    return rows;
}

// The selected files go into the name field, quoted when there are several.
void SelectionToName(HWND dialog, const FileDialog& d) {
    std::vector<std::string> names;
    // Folders and the ".." row are passed over; when nothing else is selected, the name field
    // keeps what it holds.
    for (int row : SelectedRows(GetDlgItem(dialog, kFileListId)))
        if (const FolderEntry* e = EntryAt(d, row); e && !e->folder)
            names.push_back(e->name);
    if (names.empty())
        return;
    std::string text;
    // One name goes in as it is, two as "a.txt" "b.txt", so that names with spaces stay apart.
    if (names.size() == 1) {
        text = names[0];
    } else {
        for (const std::string& n : names)
            text += (text.empty() ? "\"" : " \"") + n + "\"";
    }
    SetDlgItemText(dialog, kFileNameId, text.c_str());
}

// A message over the dialog; the name field has the focus again afterwards.
int Warn(HWND dialog, const FileDialog& d, const std::string& text, UINT type) {
    const int answer = MessageBox(dialog, text.c_str(), d.title.c_str(), type);
    HWND name = GetDlgItem(dialog, kFileNameId);
    SetFocus(name);
    // Selects the whole name, so typing replaces the one that was refused.
    SendMessage(name, EM_SETSEL, 0, -1);
    return answer;
}

// Asks the child template's hook whether the chosen name may go (CDN_FILEOK).
bool HookAccepts(FileDialog& d) {
    if (!d.child || !d.ofn->lpfnHook)
        return true;
    OFNOTIFY note;
    note.hdr = NMHDR{GetParent(d.child), 0, CDN_FILEOK};
    note.lpOFN = d.ofn;
    note.pszFile = d.ofn->lpstrFile;
    // Cleared first, so that a value left by an earlier message is not read as a refusal.
    SetWindowLongPtr(d.child, DWLP_MSGRESULT, 0);
    // The hook refuses by returning nonzero and leaving a nonzero DWLP_MSGRESULT; zero from either
    // lets the choice go through.
    if (d.ofn->lpfnHook(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note)))
        return GetWindowLongPtr(d.child, DWLP_MSGRESULT) == 0;
    return true;
}

void Finish(HWND dialog, FileDialog& d, const std::string& folder, std::vector<std::string> names) {
    // A refusal leaves the dialog open, with nothing written to the caller's structure.
    if (!HookAccepts(d))
        return;
    // Filter indexes count from 1 for the caller, combo rows from 0: the first filter is returned
    // as 1, and no selection, -1, as 0.
    d.ofn->nFilterIndex = static_cast<DWORD>(SendDlgItemMessage(dialog, kFileTypeId, CB_GETCURSEL, 0, 0) + 1);
    // When the caller's buffer cannot take the result, the dialog ends as if cancelled, and
    // d.error is what lets the caller tell the two apart.
    if (!WriteChosenFiles(d.ofn, folder, names)) {
        d.error = FNERR_BUFFERTOOSMALL;
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The folder chosen becomes the working folder, as callers that save by plain name rely on; the
    // full paths stay valid when it cannot.
    std::error_code ec;
    if (!(d.ofn->Flags & OFN_NOCHANGEDIR))
        fs::current_path(folder, ec);
    EndDialog(dialog, IDOK);
}

// OK: a typed folder is entered; names are checked (existence, overwriting) and handed back.
void Accept(HWND dialog, FileDialog& d) {
    const std::vector<std::string> typed = SplitTypedNames(ItemText(dialog, kFileNameId));
    // With no name typed, OK opens the one selected row if it is ".." or a folder; a selected file
    // or several rows do nothing here.
    if (typed.empty()) {
        const std::vector<int> rows = SelectedRows(GetDlgItem(dialog, kFileListId));
        if (rows.size() == 1 && !EntryAt(d, rows[0]) && d.hasUp)
            EnterFolder(dialog, d, fs::path(d.folder).parent_path());
        else if (rows.size() == 1 && EntryAt(d, rows[0]) && EntryAt(d, rows[0])->folder)
            EnterFolder(dialog, d, fs::path(d.folder) / EntryAt(d, rows[0])->name);
        return;
    }
    // Several names count just with OFN_ALLOWMULTISELECT; without it the first is used and the
    // rest are ignored.
    const bool multi = (d.ofn->Flags & OFN_ALLOWMULTISELECT) && typed.size() > 1;
    if (!multi) {
        // Joining with an absolute path replaces the folder: "/tmp" typed while in "/home" gives
        // "/tmp", so a full path can be typed too.
        const fs::path target = fs::path(d.folder) / typed[0];
        std::error_code ec;
        if (typed[0] == ".." || fs::is_directory(target, ec)) {
            EnterFolder(dialog, d, target);
            return;
        }
    }
    const std::string extension =
        SaveExtension(CurrentPatterns(dialog, d), d.ofn->lpstrDefExt ? d.ofn->lpstrDefExt : "");
    std::vector<fs::path> paths;
    for (const std::string& name : multi ? typed : std::vector<std::string>{typed[0]}) {
        fs::path p = fs::path(d.folder) / name;
        // When saving, "notes" with the extension "txt" becomes "notes.txt", while "notes.old"
        // stays as typed. This comes before the checks below, so the overwrite question is about
        // the file really meant.
        if (d.save && !p.has_extension() && !extension.empty())
            p += "." + extension;
        paths.push_back(p);
    }
    // Each path is checked before anything is handed back; the first that fails leaves the dialog
    // open for another try.
    for (const fs::path& p : paths) {
        std::error_code ec;
        const bool exists = fs::exists(p, ec);
        const std::string shown = p.filename().string();
        if (!fs::is_directory(p.parent_path(), ec)) {
            Warn(dialog, d, p.parent_path().string() + "\nThe folder does not exist.",
                 MB_OK | MB_ICONWARNING);
            return;
        }
        if (!d.save && (d.ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
            Warn(dialog, d, shown + "\nFile not found.\nCheck the file name and try again.",
                 MB_OK | MB_ICONWARNING);
            return;
        }
        // The order matters: the question is asked just when the file exists, and any answer but
        // Yes returns to the dialog.
        if (d.save && (d.ofn->Flags & OFN_OVERWRITEPROMPT) && exists &&
            Warn(dialog, d, shown + " already exists.\nDo you want to replace it?",
                 MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    // Taken from the path rather than d.folder, since a typed name may lead elsewhere:
    // "/tmp/a.txt" gives the folder "/tmp" and the name "a.txt".
    const std::string folder = paths.front().parent_path().string();
    std::vector<std::string> names;
    for (const fs::path& p : paths)
        names.push_back(p.filename().string());
    Finish(dialog, d, folder, std::move(names));
}

// The child template's hook is its dialog procedure; WM_INITDIALOG carries the caller's structure.
INT_PTR ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Zero until WM_INITDIALOG stores the caller's structure, so messages before it do not reach
    // the hook.
    auto* ofn = reinterpret_cast<OPENFILENAME*>(GetWindowLongPtr(hwnd, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        ofn = reinterpret_cast<OPENFILENAME*>(lParam);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
    }
    if (!ofn || !ofn->lpfnHook || !(ofn->Flags & OFN_ENABLEHOOK))
        return msg == WM_INITDIALOG ? TRUE : FALSE;
    return static_cast<INT_PTR>(ofn->lpfnHook(hwnd, msg, wParam, lParam));
}

// Null when the caller asks for no template or the resource is not found; the dialog then runs
// with its standard part alone.
const DialogTemplate* ChildTemplate(const OPENFILENAME& ofn) {
    if (!(ofn.Flags & OFN_ENABLETEMPLATE) || !ofn.lpTemplateName)
        return nullptr;
    HRSRC found = FindResource(ofn.hInstance, ofn.lpTemplateName, RT_DIALOG);
    return found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(ofn.hInstance, found)))
                 : nullptr;
}

// The child's size in pixels, and how much of its top the place holder of the standard part takes.
struct ChildSpace {
    SIZE size{};
    int skip = 0;
};

ChildSpace MeasureChild(const DialogTemplate& t) {
    const SIZE units = TemplateBaseUnits(t);
    ChildSpace space;
    // Dialog units are a quarter of the base width and an eighth of the base height: with base
    // units of 8 by 16, a template of 100 by 80 measures 200 by 160 pixels.
    space.size = SIZE{plat::MulDiv(t.cx, units.cx, 4), plat::MulDiv(t.cy, units.cy, 8)};
    // Down to the bottom edge of the place holder; a template without one skips nothing and goes
    // wholly below the standard part.
    for (const DialogItemTemplate& item : t.items)
        if (item.id == kChildPlaceId)
            space.skip = plat::MulDiv(item.y + item.cy, units.cy, 8);
    return space;
}

// The child goes below the standard part: the room its template keeps for the standard controls (the
// hidden place holder) overlaps the standard part, so that only its own controls show below it. The
// dialog was made large enough for it (see Run).
void MakeChild(HWND dialog, FileDialog& d, int standardHeight) {
    const DialogTemplate* t = ChildTemplate(*d.ofn);
    if (!t)
        return;
    // A copy, because the styles are changed for this use and the resource must stay as it is for
    // the next dialog.
    DialogTemplate child = *t;
    // A template may be written as a window of its own; inside the dialog it has to be a child
    // without a caption. WS_EX_CONTROLPARENT lets Tab reach the controls in it.
    child.style = (child.style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD | WS_VISIBLE;
    child.exStyle |= WS_EX_CONTROLPARENT;
    d.child = CreateDialogIndirectParam(d.ofn->hInstance, &child, dialog, ChildProc,
                                        reinterpret_cast<LPARAM>(d.ofn));
    if (!d.child)
        return;
    RECT childRect;
    GetClientRect(d.child, &childRect);
    // With a standard height of 370 and a place holder ending at 150, the child's top goes to 220
    // and its own controls start at 370.
    const int skip = MeasureChild(*t).skip;
    // Below the standard controls in z-order: they stand over the child's empty place holder.
    SetWindowPos(d.child, HWND_BOTTOM, kDialogBorder, standardHeight - skip, childRect.right,
                 childRect.bottom, SWP_NOACTIVATE);
}

INT_PTR FileDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    FileDialog* d = StateOf(hwnd);
    switch (msg) {
    case WM_INITDIALOG: {
        d = reinterpret_cast<FileDialog*>(lParam);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        HWND combo = GetDlgItem(hwnd, kFileTypeId);
        // The filters must be in the combo and one selected before Fill, which reads the patterns
        // through that selection.
        for (const FileFilter& f : d->filters)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        // The caller counts from 1; both 0 and an index past the last filter select the first.
        const DWORD index = d->ofn->nFilterIndex ? d->ofn->nFilterIndex - 1 : 0;
        SendMessage(combo, CB_SETCURSEL, index < d->filters.size() ? index : 0, 0);
        Fill(hwnd, *d);
        // The initial name without its folder.
        if (d->ofn->lpstrFile && *d->ofn->lpstrFile)
            SetDlgItemText(hwnd, kFileNameId, fs::path(d->ofn->lpstrFile).filename().string().c_str());
        MakeChild(hwnd, *d, d->standardHeight);
        SetFocus(GetDlgItem(hwnd, kFileNameId));
        SendDlgItemMessage(hwnd, kFileNameId, EM_SETSEL, 0, -1);
        // FALSE because the focus was set here; TRUE would let the dialog manager move it to its
        // default control.
        return FALSE;
    }
    case WM_COMMAND: {
        // Controls can send notifications while the dialog is still being created, before the
        // state is stored.
        if (!d)
            return FALSE;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED) {
            Accept(hwnd, *d);
        } else if (id == IDCANCEL && code == BN_CLICKED) {
            EndDialog(hwnd, IDCANCEL);
        } else if (id == kFileTypeId && code == CBN_SELCHANGE) {
            Fill(hwnd, *d);
        } else if (id == kFileListId && code == LBN_SELCHANGE) {
            SelectionToName(hwnd, *d);
        } else if (id == kFileListId && code == LBN_DBLCLK) {
            // The caret row is the one double-clicked, in a multiple-selection list as well, where
            // there may be several selected rows.
            const auto row = SendMessage(GetDlgItem(hwnd, kFileListId), LB_GETCARETINDEX, 0, 0);
            const FolderEntry* e = EntryAt(*d, static_cast<int>(row));
            if (!e && d->hasUp && row == 0) {
                EnterFolder(hwnd, *d, fs::path(d->folder).parent_path());
            } else if (e && e->folder) {
                EnterFolder(hwnd, *d, fs::path(d->folder) / e->name);
            } else if (e) {
                // The name alone replaces whatever was in the field, and Accept then makes the
                // same checks as for OK.
                SetDlgItemText(hwnd, kFileNameId, e->name.c_str());
                Accept(hwnd, *d);
            }
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Takes the first that exists: the caller's initial folder, the folder of the given file name, the
// working folder. A plain file name has no folder part and falls through; "/" is the last resort.
std::string StartFolder(const OPENFILENAME& ofn) {
    std::error_code ec;
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir && fs::is_directory(ofn.lpstrInitialDir, ec))
        return ofn.lpstrInitialDir;
    if (ofn.lpstrFile && *ofn.lpstrFile) {
        const fs::path given = fs::path(ofn.lpstrFile).parent_path();
        if (!given.empty() && fs::is_directory(given, ec))
            return given.string();
    }
    const fs::path here = fs::current_path(ec);
    return ec ? std::string("/") : here.string();
}

BOOL Run(OPENFILENAME* ofn, bool save) {
    // Reset at the start, so a failure of an earlier dialog is not reported for this one.
    lastError = 0;
    if (!ofn)
        return FALSE;
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    d.filters = ParseFilters(ofn->lpstrFilter);
    std::error_code ec;
    const fs::path start = fs::weakly_canonical(fs::path(StartFolder(*ofn)), ec);
    d.folder = ec ? StartFolder(*ofn) : start.string();

    const std::vector<DialogItemTemplate> items = Items((ofn->Flags & OFN_ALLOWMULTISELECT) != 0, save);
    DialogTemplate t{
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
        .cx = kWidth,
        .cy = kHeight,
        .caption = d.title.c_str(),
        .fontFace = "MS Sans Serif",
        .pointSize = 8,
        .items = items,
    };
    // Room for a child template below the standard part, made before the dialog is shown.
    const SIZE units = TemplateBaseUnits(t);
    // Must match where the standard controls end, as MakeChild places the child by it: with a base
    // height of 16 the 176 units are 352 pixels, plus the caption.
    d.standardHeight = kDialogCaption + plat::MulDiv(kHeight, units.cy, 8);
    if (const DialogTemplate* childTemplate = ChildTemplate(*ofn)) {
        const ChildSpace space = MeasureChild(*childTemplate);
        // Just the part below the place holder needs new room; a template that fits into it adds
        // none.
        const int extraHeight = std::max(0, static_cast<int>(space.size.cy) - space.skip);
        // Back from pixels to dialog units, rounded up so that the child is not clipped: 500
        // pixels at a base width of 6 are 333.3 units and become 334.
        t.cx = static_cast<short>(std::max<int>(kWidth, (space.size.cx * 4 + units.cx - 1) / units.cx));
        t.cy = static_cast<short>(kHeight + (extraHeight * 8 + units.cy - 1) / units.cy);
    }
    const INT_PTR result =
        DialogBoxIndirectParam(nullptr, &t, ofn->hwndOwner, FileDialogProc, reinterpret_cast<LPARAM>(&d));
    // -1 means that the dialog could not be created, unlike a cancel, which leaves the error at 0.
    if (result == -1) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    lastError = d.error;
    return result == IDOK && d.error == 0 ? TRUE : FALSE;
}

} // namespace
} // namespace win

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    return win::Run(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn) {
    return win::Run(ofn, true);
}

DWORD CommDlgExtendedError() {
    // Zero after a plain cancel, so a caller that got FALSE can tell a cancel from a failure.
    return win::lastError;
}

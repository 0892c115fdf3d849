/*
 * Runs the preset grid: it fills the cells, draws them, edits them and hands the selected ones to
 * the preset sequence. Two numberings run through the code: a position is a cell the user sees, an
 * item index is the place in the item store, and IndexAt leads from the first to the second.
 * Built-in presets hold the indices below kBuiltInCount, which is how user presets are told apart.
 * Imports pass through AddFile to the preset file reader, while menu commands go through
 * DoCommand. Edits that change what is selected end in UpdatePlayingPresets, which rebuilds the
 * sequence along with the names it was given.
 */
#include "panels/player/preset_list_wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dialogs/yfile_dialog.h"
#include "core/image/image_helpers.h"
#include "core/text/text_file.h"
#include "engine/render_pause.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/list_menu.h"
#include "panels/player/stored_preset_list.h"
#include "platform/base/paths.h"
#include "platform/sys/user_folders.h"
#include "platform/win/windows.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_list_registry.h"
#include "presets/store/preset_store.h"
#include "resources/player/player_ids.h"
#include "shell/command_line.h"
#include "shell/folder_files.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "widgets/shell_seam.h"

namespace {

constexpr COLORREF kListColour = RGB(192, 222, 219);
constexpr const char* kOpenFilter =
    "All Supported types|*.ps;*.klv;*.psl|KLV 2.0 Preset List File (*.PSL)|*.psl|"
    "KLV 1.7 Preset File (*.PS)|*.ps|KLV 2.0 Preset File (*.KLV)|*.klv|"
    "All Files (*.*)|*.*|";
constexpr unsigned kOpenBufferSize = 2560;

// Looks up a thumbnail's place on the skin sheet, for example under "Preset0_Act" in the "Info"
// section. An entry that is not a rectangle gives an empty one.
RECT ThumbRect(int number, const char* look) {
    char key[32];
    std::snprintf(key, sizeof(key), "Preset%d_%s", number, look);
    const PropValue v = PresetImageLayoutStore.GetEntry("Info", key);
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

} // namespace

UIPresetListWnd::UIPresetListWnd() : presetFile_(std::make_unique<CPresetFile>()) {}

// Defined here because the header only declares CPresetFile, and destroying the unique_ptr to it
// needs the complete type.
UIPresetListWnd::~UIPresetListWnd() = default;

BOOL UIPresetListWnd::Create(const RECT& rect, HWND parent) {
    if (!YUIListWnd::Create("Preset_List", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right,
                            rect.bottom, parent, 0)) {
        return FALSE;
    }
    // Five by four cells make a page of twenty, the same number as kBuiltInCount. The cache slots
    // and the page computed after a paste divide by that constant, so the grid and the constant
    // must change together.
    SetGrid(5, 4, 1, 1, kCellImageWidth, kCellImageHeight);
    backgroundColour = kListColour;
    SetHoverCursor(GetWidgetShell().LoadProgramCursor(kButtonHoverCursorId));
    return TRUE;
}

// Must run on an empty list: the built-in presets are recognised by their item indices, so they
// have to be the first items added.
void UIPresetListWnd::CreateBuiltIns() {
    for (int i = 0; i < kBuiltInCount; ++i) {
        char name[16];
        // Names count from 1 while the description and thumbnail keys count from 0: for i = 0 the
        // item is "Preset1", with "strContent[0]" and "Preset0_Inact".
        std::snprintf(name, sizeof(name), "Preset%d", i + 1);
        char key[32];
        std::snprintf(key, sizeof(key), "strContent[%d]", i);
        std::string description;
        PresetStore.GetString("Description", key, description);
        // The item gets only a raw pointer, so the list keeps the provider. The first rectangle is
        // the normal look and the second the highlighted one, matching the 0 or 1 that DrawCell
        // asks for.
        ownedProviders.push_back(
            std::make_unique<SheetPieceProvider>(&PresetSkin, ThumbRect(i, "Inact"), ThumbRect(i, "Act")));
        AddItem(ownedProviders.back().get(), name, description, FALSE, FALSE);
    }
    SetPage(0, TRUE);
}

int UIPresetListWnd::AddFile(const std::string& path) {
    const std::string ext = UpperExtension(path);
    // Other extensions are turned away before the engine is paused, so the built-in names found in
    // a stored list cost nothing.
    if (ext != "PSL" && ext != "PS" && ext != "KLV") {
        return 0;
    }
    // The import replaces presets and images the engine reads; a pause an outer operation holds is
    // left for it to end.
    const CRenderPause pause("preset import");
    if (ext == "PSL") {
        presetFile_->ImportPresetList(path.c_str());
        return 1;
    }
    return presetFile_->ImportPresetFile(path) == 1 ? 1 : 0;
}

int UIPresetListWnd::OpenFiles() {
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kOpenFilter, nullptr);
    dialog.SetFileBuffer(kOpenBufferSize);
    const std::string folder = MainWindow ? MainWindow->LastPresetFolder : std::string();
    const std::string start = folder.empty() ? plat::UserDocumentsFolder() : folder;
    // The dialog structure only borrows this pointer, so the start string has to live until
    // DoModal returns.
    dialog.m_ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    int result = 0;
    if (dialog.DoModal() == IDOK) {
        result = 1;
        for (POSITION pos = dialog.GetStartPosition(); pos;) {
            const std::string path = dialog.GetNextPathName(pos);
            // One refused file turns the result to 0 for good, as a later success does not set it
            // back. The remembered folder follows accepted files only.
            if (AddFile(path) != 1) {
                result = 0;
            } else if (MainWindow) {
                MainWindow->LastPresetFolder = plat::FolderOf(path);
            }
        }
        // Committed once after the loop and not per file, so that all the files chosen together
        // are undone as one step.
        history.CommitPending(0);
        if (result == 0) {
            MessageBox(nullptr, "Failed to open the file because there is no a proper file format.",
                       kMainWindowTitle, MB_OK);
        }
    }
    Redraw();
    return result;
}

// Copies the encoded picture, since the caller keeps its own bytes. Without picture data the item
// is still added, with an empty ImageBytes behind its provider.
int UIPresetListWnd::AddFileItem(const std::string& name, const std::string& text, const ImageBytes& bmp) {
    auto copy = std::make_unique<ImageBytes>();
    if (bmp.data && bmp.size > 0) {
        copy->data = std::make_unique<char[]>(static_cast<std::size_t>(bmp.size));
        std::memcpy(copy->data.get(), bmp.data.get(), static_cast<std::size_t>(bmp.size));
        copy->size = bmp.size;
    }
    ownedProviders.push_back(std::make_unique<EncodedImageProvider>(copy.get()));
    // Moving the unique_ptr leaves the ImageBytes at the same address, so the pointer just given
    // to the provider stays good.
    thumbnails_.push_back(std::move(copy));
    AddItem(ownedProviders.back().get(), name, text, TRUE, TRUE);
    return GetCount() - 1;
}

// Rebuilds the sequence from nothing on each call. Names are stored beside the positions because a
// later paste or delete can put another item in the same cell, and SavePreset must still find the
// preset that was applied. An empty selection starts the sequence with -1 and disables the Delete
// button.
int UIPresetListWnd::UpdatePlayingPresets() {
    OpenedPresetLists.ClearActiveMarks();
    PresetSequence.Clear();
    appliedNames_.clear();
    int first = -1;
    bool userPreset = false;
    for (int position : selection) {
        appliedNames_[position] = GetItemName(position);
        PresetSequence.Add(position, appliedNames_[position]);
        if (first < 0) {
            first = position;
        }
        // Tests the item index behind the cell, not the position; a single user preset in the
        // selection is enough.
        userPreset = userPreset || IndexAt(position) >= kBuiltInCount;
    }
    PresetSequence.Start(first);
    if (deleteEnabled) {
        deleteEnabled(userPreset ? 1 : 0);
    }
    if (MainWindow) {
        MainWindow->Typed.Reset();
    }
    return 1;
}

void UIPresetListWnd::ApplySelection(int) {
    UpdatePlayingPresets();
}

// The sequence is refilled after the removal because the positions it was given may now belong to
// other items. Falling back to position 0 leaves a built-in preset to play.
int UIPresetListWnd::DeleteSelected() {
    UIListWnd::DeleteSelected();
    ClearSelection();
    SelectItem(0, TRUE, 0);
    UpdatePlayingPresets();
    return 1;
}

int UIPresetListWnd::DrawCell(int position, YImage* target) {
    const YUIListItem item = GetItemAt(position);
    const RECT cell = GetCellRect(position);
    target->FillSolidRect(&cell, backgroundColour);
    // Either of the two low state bits selects the highlighted picture, but only in the built-in
    // places. State 1 gives that picture alone, state 2 or 3 also the yellow outline further down.
    const bool highlight = position < kBuiltInCount && (item.state & 3) != 0;
    // Positions 3 and 23 share slot 3, so the caches are right for one page at a time; SetPage
    // empties them when the page changes.
    const auto slot = static_cast<std::size_t>(position % kBuiltInCount);
    auto& cache = highlight ? highlightCache_ : normalCache_;
    if (!cache[slot] && item.provider) {
        cache[slot] = item.provider->MakeImage(highlight ? 1 : 0, kCellImageWidth, kCellImageHeight);
    }
    // With no provider or no picture the cell stays plain background, without number or outlines.
    // Nothing is cached, so the next drawing tries again.
    if (!cache[slot]) {
        return 1;
    }
    // The cache holds full-size pictures in both scales; the mini scale shrinks them only while
    // drawing.
    const bool mini = GetWidgetShell().MiniScale() != 0;
    const int width = mini ? kMiniCellWidth : kCellImageWidth;
    const int height = mini ? kMiniCellHeight : kCellImageHeight;
    if (mini) {
        cache[slot]->StretchTo(target, cell.left, cell.top, width, height, nullptr);
    } else {
        DrawImage(target, cache[slot].get(), cell.left, cell.top);
    }
    // The number the user sees, in the top-left corner.
    char number[16];
    std::snprintf(number, sizeof(number), "%d", position + 1);
    target->SetTextColor(RGB(255, 255, 255));
    target->SetBkMode(TRANSPARENT);
    DrawTextFitted(target, number, RECT{cell.left, cell.top - 6, cell.left + 41, cell.top + 20},
                   DT_SINGLELINE | DT_VCENTER, "MS sans serif", 500, 7);
    if (OpenedPresetLists.IsActiveMember(item.name)) {
        OutlineCell(target, cell.left + 2, cell.top + 2, cell.left + width - 2, cell.top + height - 1,
                    RGB(255, 0, 0));
    }
    // Lies one pixel outside the red outline at the left, top and right, so both can be seen. It
    // is drawn last and therefore covers red along the bottom edge they share.
    if (item.state & 2) {
        OutlineCell(target, cell.left + 1, cell.top + 1, cell.left + width - 1, cell.top + height - 1,
                    RGB(255, 255, 0));
    }
    return 1;
}

int UIPresetListWnd::ReleaseCellCache() {
    for (auto& image : normalCache_) {
        image.reset();
    }
    for (auto& image : highlightCache_) {
        image.reset();
    }
    return 1;
}

int UIPresetListWnd::ApplyHistoryStep(int kind) {
    // The base class goes first, so that the selection handed to the sequence below is the one
    // left by the step.
    UIListWnd::ApplyHistoryStep(kind);
    // Added presets taken out again may have been playing: the sequence gets the new selection.
    if (kind == kListReinsertPairs) {
        UpdatePlayingPresets();
    }
    return 1;
}

int UIPresetListWnd::SetPage(int newPage, BOOL force) {
    if (newPage != page) {
        ReleaseCellCache();
    }
    return YUIListWnd::SetPage(newPage, force);
}

// Takes an item index, whereas CanDragItem takes a position; the two numbers differ once items
// have been moved or removed.
BOOL UIPresetListWnd::CanRemoveItem(int itemIndex) {
    return itemIndex >= kBuiltInCount ? TRUE : FALSE;
}

BOOL UIPresetListWnd::CanDragItem(int position) {
    return position >= kBuiltInCount ? TRUE : FALSE;
}

// Returns false only when the file cannot be read or lacks its header. Entries that AddFile
// refuses do not change the result.
bool UIPresetListWnd::LoadUserPresetList(const std::string& path, const std::string& rootFolder,
                                         int firstStart) {
    // Lines of any length: one line that is no preset (or a path longer than any other) is passed
    // over like a missing file, and never hides the presets around it.
    std::vector<std::string> lines;
    if (!ReadPlainLines(path, lines) || lines.empty() || lines[0] != kFileHeader) {
        return false;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Built-in names and pasted copies are written too; they are not files and are passed over.
        AddFile(ResolvedPresetListEntry(lines[i], rootFolder, firstStart));
    }
    // Loading at start is no edit of the user's, so its steps must not be left for undo to take
    // back.
    history.Clear();
    return true;
}

std::vector<std::string> UIPresetListWnd::UserPresetListEntries() const {
    std::vector<std::string> entries;
    // The members of a preset list come back with their list: the list is written in their place.
    for (int p = 0; p < GetCount(); ++p) {
        const std::string name = GetItemName(p);
        if (!OpenedPresetLists.IsListMember(name)) {
            entries.push_back(name);
        }
    }
    // A list with several members yields one line, its own name, and reading that line imports the
    // members again.
    for (const auto& [name, entry] : OpenedPresetLists.Lists()) {
        entries.push_back(name);
    }
    return entries;
}

bool UIPresetListWnd::WriteUserPresetList(const std::string& path, const std::vector<std::string>& entries) {
    CTextFile file;
    file.AddLine(kFileHeader);
    for (const std::string& entry : entries) {
        file.AddLine(entry);
    }
    // The writer replaces the file whole or not at all.
    return file.Write(path.c_str()) == 1;
}

std::string UIPresetListWnd::AppliedName(int index) const {
    const auto found = appliedNames_.find(index);
    return found == appliedNames_.end() ? std::string() : found->second;
}

// Only marks the items: they stay in the list until a paste moves them. Built-in presets in the
// selection are skipped, and if nothing else is selected the pending edit is replaced by an empty
// one.
int UIPresetListWnd::CutItems() {
    YUIListPairs pairs;
    for (int position : selection) {
        if (IndexAt(position) >= kBuiltInCount) {
            pairs.emplace_back(position, IndexAt(position));
        }
    }
    history.SetPending(pairs.empty() ? 0 : 1, pairs);
    return pairs.empty() ? 0 : 1;
}

int UIPresetListWnd::CopyItems() {
    YUIListPairs pairs;
    for (int position : selection) {
        pairs.emplace_back(position, IndexAt(position));
    }
    // Kind 2 marks a copy and kind 1 a cut; PasteItems chooses between inserting and moving by
    // this number.
    history.SetPending(pairs.empty() ? 0 : 2, pairs);
    return pairs.empty() ? 0 : 1;
}

int UIPresetListWnd::PasteItems(int position) {
    if (position < 0) {
        position = GetCount() - 1;
    }
    if (!history.HasPending()) {
        return 0;
    }
    const CRenderPause pause("preset list paste");
    if (history.pendingKind == 2) {
        // A copy stays pending: it can be pasted again.
        PasteCopies(position);
    } else {
        // Cut items land behind the position, never among the built-in presets: the block starts
        // where the position's successor stands once the moving items are taken out.
        const int behind = std::max(position, kBuiltInCount - 1);
        // Counts the cut items at or before the target that still stand where they were cut, as
        // taking them out shifts the target forward.
        const auto before =
            std::count_if(history.pending.begin(), history.pending.end(), [&](const auto& pair) {
                return pair.first <= behind && IndexAt(pair.first) == pair.second;
            });
        // With cuts at 22 and 30 and a paste at 25, one item lies before the target, so the block
        // starts at 26 - 1 = 25, right behind the item that was at 25 and now stands at 24.
        pressPosition = std::max(behind + 1 - static_cast<int>(before), kBuiltInCount);
        MoveSelectedItems();
    }
    // Cells may have changed without a change of page, and then SetPage would keep the old
    // pictures. The page shown is that of the last edited position: 43 / 20 gives page 2, counted
    // from 0.
    ReleaseCellCache();
    SetPage(std::max(history.lastPosition, 0) / kBuiltInCount, TRUE);
    Redraw();
    return 1;
}

void UIPresetListWnd::DoCommand(UINT command, int position) {
    switch (command) {
    case res::kCmdCut:
        CutItems();
        break;
    case res::kCmdCopy:
        CopyItems();
        break;
    case res::kCmdPaste:
        PasteItems(position);
        break;
    case res::kCmdUndo:
        UndoCommand();
        break;
    case res::kCmdRedo:
        RedoCommand();
        break;
    case res::kCmdDelete:
        DeleteSelected();
        break;
    case res::kCmdSave:
        SavePreset();
        break;
    case res::kCmdSaveAs:
        SavePresetAs();
        break;
    case res::kCmdOpen:
        OpenFiles();
        break;
    default:
        break;
    }
}

LRESULT UIPresetListWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_RBUTTONDOWN) {
        const POINT point = PointFromLParam(lParam);
        // Remembered in a member because a WM_COMMAND message carries no cell; a paste started
        // that way uses the cell of the last right click.
        menuPosition_ = CellUnder(point);
        const bool userItemSelected = std::any_of(selection.begin(), selection.end(),
                                                  [this](int p) { return IndexAt(p) >= kBuiltInCount; });
        // Save is offered when the applied preset is past the built-in places and has somewhere to
        // be written: an existing file of its own or the preset list it belongs to. A pasted copy
        // that is in no list has neither, so the entry is greyed.
        const bool canSave = PresetSequence.CurrentIndex() >= kBuiltInCount &&
                             (plat::FileExists(AppliedName(PresetSequence.CurrentIndex())) ||
                              OpenedPresetLists.IsListMember(AppliedName(PresetSequence.CurrentIndex())));
        const UINT command = TrackListMenu(m_hWnd, res::kMenuPresetList, point, [&](HMENU menu) {
            const auto grey = [menu](UINT id, bool on) {
                EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
            };
            grey(res::kCmdCut, userItemSelected);
            grey(res::kCmdDelete, userItemSelected);
            grey(res::kCmdPaste, history.HasPending());
            grey(res::kCmdUndo, history.CanUndo());
            grey(res::kCmdRedo, history.CanRedo());
            grey(res::kCmdSave, canSave);
        });
        DoCommand(command, menuPosition_);
        return 0;
    }
    if (msg == WM_COMMAND) {
        DoCommand(LOWORD(wParam), menuPosition_);
        return 0;
    }
    return UIListWnd::WindowProc(msg, wParam, lParam);
}

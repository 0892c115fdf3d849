#include "panels/player/player_panels.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/engine_globals.h"
#include "engine/sequence/preset_sequence.h"
#include "panels/player/active_list.h"
#include "panels/player/library_frame.h"
#include "panels/player/list_counterparts.h"
#include "panels/player/player_bar.h"
#include "panels/player/player_preset_files_host.h"
#include "panels/player/set_frame.h"
#include "panels/player/stored_preset_list.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "presets/files/preset_list_registry.h"
#include "resources/player/player_ids.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/shell_globals.h"
#include "sound/mixer/mixer_control.h"

CPlayerPanels::CPlayerPanels()
    : bar_(std::make_unique<UIMainFrame>()), set_(std::make_unique<UISetFrame>()),
      presetFiles_(std::make_unique<CPlayerPresetFilesHost>(*bar_, *set_)),
      library_(std::make_unique<UILibraryFrame>(visual_.Services())) {
    bar_->PlayList = &set_->PlayList;
    bar_->SetFrame = set_.get();
    set_->SongStarted = [this] { visual_.SongStarted(); };
    set_->ClosePopups = [this] { visual_.Services().ClosePopups(0); };
    bar_->ClosePopups = set_->ClosePopups;
    // The wave modes keep the shape list's selection aside and bring it back.
    visual_.Services().shapeList = &set_->ShapeList;
    // What the shape list changes in the panels around it.
    ShapeListHooks& hooks = set_->ShapeList.hooks;
    hooks.deleteEnabled = [this](int enable) { set_->SetDeleteEnabled(enable); };
    set_->PresetList.deleteEnabled = hooks.deleteEnabled;
    hooks.waveButtonsNormal = [this] {
        for (UIAddonFrame::Button b : {UIAddonFrame::kWave17, UIAddonFrame::kWaveXP}) {
            visual_.Addon().Buttons[b].SetState(0, 0, FALSE);
        }
    };
    hooks.animationGroups = [this](int enable) { EnableAnimationGroups(enable != 0); };
    hooks.effectGroup = [this](bool fadeSize) {
        if (fadeSize) {
            visual_.Control().ShowFadeSize();
        } else {
            visual_.Control().ShowAniShapeSpeed();
        }
    };
    SetPresetFilesHost(presetFiles_.get());
}

// The windows go before the objects: the player bar writes the play list while it is destroyed.
CPlayerPanels::~CPlayerPanels() {
    if (bar_->GetSafeHwnd()) {
        DestroyWindow(bar_->GetSafeHwnd());
    }
    SetPresetFilesHost(nullptr);
    visual_.Services().shapeList = nullptr;
    ReleaseListCounterparts();
    UIToolTip::WheelTarget = nullptr;
}

bool CPlayerPanels::CreatePanels(HWND mainWindow) {
    if (bar_->Create(mainWindow) != 1 || !visual_.CreatePanels(mainWindow) ||
        library_->Create(mainWindow) != 1 || set_->Create(mainWindow) != 1) {
        return false;
    }
    library_->ShowPanel(0);
    // The wheel turned over a list's tip pages the preset panel.
    UIToolTip::WheelTarget = set_->GetSafeHwnd();
    return true;
}

void CPlayerPanels::PresetApplied(void* caps, void* preset) {
    visual_.PresetApplied(static_cast<ControlEnableRecord*>(caps), static_cast<PresetData*>(preset));
    set_->RefreshLists();
}

unsigned CPlayerPanels::ShownListType() {
    return static_cast<unsigned>(set_->ShownList);
}

void CPlayerPanels::ShowPresetList() {
    set_->ShowList(UISetFrame::kPresetListType);
}

namespace {

// Whether the command line names preset files: they then stand in for the user preset list.
bool CommandLineHasPresets() {
    if (!MainWindow) {
        return false;
    }
    for (const std::string& path : SplitCommandLine(MainWindow->CommandLine)) {
        if (KindOfPath(path) == PathKind::Preset) {
            return true;
        }
    }
    return false;
}

// The edit keys act on the thumbnail list clicked last; the preset list, active from the start,
// takes them with its own paste position.
bool EditListClicked(UISetFrame& set, UINT command) {
    auto* list = dynamic_cast<UIListWnd*>(ActiveList);
    if (!list || list == &set.PresetList) {
        return false;
    }
    list->DoCommand(command);
    return true;
}

} // namespace

bool CPlayerPanels::CreatePanelChildren() {
    if (!visual_.CreatePanelChildren() || set_->CreateChildren() != 1 || library_->CreateChildren() != 1) {
        return false;
    }
    JoinListCounterparts(*set_, *library_);
    // The open dialogs of the shape and image lists start where the last file came from.
    if (MainWindow) {
        set_->ShapeList.RememberedFolder = &MainWindow->LastShapeFolder;
        set_->BGList.RememberedFolder = &MainWindow->LastBackgroundFolder;
    }
    // Preset files on the command line stand in for the stored list, which is read only when a path
    // of the command line fails (CommandLineOpened).
    userListDeferred_ = CommandLineHasPresets();
    if (!userListDeferred_) {
        LoadStoredPresetList();
    }
    // The presets start to play once the command line is opened (CommandLineOpened).
    return true;
}

void CPlayerPanels::LoadStoredPresetList() {
    const PropValue firstStart = ConfigStore.GetEntry("Info", "FirstStart");
    const std::string path = plat::JoinPath(SettingsFolder, "userpresetlist.dat");
    // Without a list to read (a first run, a file emptied to start afresh, a text of another kind)
    // the close writes one: the presets the user adds must come back at the next start. A text of
    // another kind is kept beside it then.
    // The file is looked at again only where the list did not load.
    const auto writtenAnew = [&path] {
        const StoredPresetList::Kind kind = ReadStoredPresetList(path).kind;
        return kind == StoredPresetList::Kind::Blank || kind == StoredPresetList::Kind::Foreign;
    };
    userListLoaded_ = set_->PresetList.LoadUserPresetList(path, RootFolder, firstStart.AsInt()) ||
                      !plat::FileExists(path) || writtenAnew();
}

void CPlayerPanels::CommandLineOpened(int opened) {
    // Presets the command line added were selected and the first of them applied as it opened them:
    // the user chose to start on them.
    bool chosen = false;
    if (std::exchange(userListDeferred_, false)) {
        chosen = set_->PresetList.GetCount() > UIPresetListWnd::kBuiltInCount;
        if (opened == 1) {
            // The presets the user started the player with are the list now; the close adds them to
            // the stored list, whose entries it keeps.
            userListLoaded_ = true;
            storedListUnread_ = true;
            storedListFirstStart_ = ConfigStore.GetEntry("Info", "FirstStart").AsInt();
        } else {
            LoadStoredPresetList();
        }
    }
    if (!chosen) {
        PlayListedPresets();
    }
    // The live preset animates its shapes when it has several; the animation groups still stay
    // disabled at start.
    std::atomic_ref<int>(CurrentPreset.bAnimateShape).store(CurrentPreset.nShapeCnt > 1 ? 1 : 0);
    EnableAnimationGroups(false);
}

void CPlayerPanels::PlayListedPresets() {
    // Every listed preset plays in turn, from the first.
    set_->PresetList.SelectAll();
    set_->PresetList.ApplySelection(0);
    // The selection holds the built-in presets, which cannot be deleted.
    set_->UpdateDeleteButton();
    if (set_->PresetList.GetCount() > UIPresetListWnd::kBuiltInCount) {
        set_->NextPage();
    }
}

void CPlayerPanels::EnableAnimationGroups(bool on) {
    visual_.Control().EnableGroup(UIControlFrame::kAniShapeSpeed, on);
    visual_.Control().EnableGroup(UIControlFrame::kAniResponseSens, on);
}

void CPlayerPanels::LoadPlayListDat() {
    bar_->LoadPlayListDat();
}

HWND CPlayerPanels::PlayerBarWindow() {
    return bar_->GetSafeHwnd();
}

void CPlayerPanels::SetHelpViewShown(int shown) {
    bar_->HelpViewShown = shown;
}

int CPlayerPanels::MiniScale() {
    return bar_->MiniScale;
}

void CPlayerPanels::ResumePlayback() {
    if (PlayState.load() == Paused) {
        bar_->PlayPause();
    }
}

bool CPlayerPanels::SimpleScaleShown() {
    return bar_->SimpleScale != 0;
}

void CPlayerPanels::SetPlayState(int state) {
    bar_->SetPlayState(state, 0);
}

void CPlayerPanels::MainKey(int command) {
    bar_->DoKeyCommand(command);
}

void CPlayerPanels::Act(PanelAction action) {
    UISetFrame& set = *set_;
    switch (action) {
    case PanelAction::ToggleByTime:
        visual_.ToggleByTime();
        break;
    case PanelAction::ToggleByVolume:
        visual_.ToggleByVolume();
        break;
    case PanelAction::OpenMediaFiles:
        bar_->OpenMediaFiles();
        break;
    case PanelAction::PlayPause:
        bar_->PlayPause();
        break;
    case PanelAction::CycleRepeatMode:
        bar_->CycleRepeatMode();
        break;
    case PanelAction::ToggleLineIn:
        bar_->ToggleLineIn();
        break;
    case PanelAction::ToggleMicIn:
        bar_->ToggleMicIn();
        break;
    case PanelAction::ToggleHelpView:
        bar_->ToggleHelpView();
        break;
    case PanelAction::CaptureScreen:
        bar_->CaptureScreen();
        break;
    case PanelAction::TogglePlayList:
        if (bar_->MiniScale == 0) {
            if (bar_->ListClosed == 1) {
                set.SetPlayListMode();
            }
            // The edit keys go to the play list, whether the key opened the panel or closed it.
            ActiveList = &set.PlayList;
            bar_->TogglePlayListPart();
        }
        break;
    case PanelAction::TogglePlayListPart:
        bar_->TogglePlayListPart();
        break;
    case PanelAction::SavePreset:
        set.PresetList.SavePreset();
        break;
    case PanelAction::AddPreset:
        set.OnAddPreset();
        break;
    case PanelAction::ListCopy:
    case PanelAction::ListCut:
    case PanelAction::ListPaste:
    case PanelAction::ListUndo:
    case PanelAction::ListRedo:
        // The edit keys act on the preset list while it is shown; the play list has no such edits.
        if (set.PresetMode == 1) {
            const UINT command = action == PanelAction::ListCopy    ? res::kCmdCopy
                                 : action == PanelAction::ListCut   ? res::kCmdCut
                                 : action == PanelAction::ListPaste ? res::kCmdPaste
                                 : action == PanelAction::ListRedo  ? res::kCmdRedo
                                                                    : res::kCmdUndo;
            if (EditListClicked(set, command) || set.PictureListCommand(command) == 1) {
                break;
            }
            const int at = set.PresetList.selection.empty() ? -1 : *set.PresetList.selection.rbegin();
            set.PresetList.DoCommand(command, at);
        }
        break;
    case PanelAction::ListOpen:
        if (auto* list = dynamic_cast<UIListWnd*>(ActiveList); list && set.PresetMode == 1) {
            list->OpenCommand();
        }
        break;
    case PanelAction::ListSelectAll:
        if (set.PresetMode == 1 &&
            (EditListClicked(set, res::kCmdSelectAll) || set.PictureListCommand(res::kCmdSelectAll) == 1)) {
            break;
        }
        if (set.PresetMode == 1) {
            // Every preset plays in turn.
            set.PresetList.SelectAllItems();
        } else {
            set.PlayList.SelectAll();
        }
        break;
    case PanelAction::ListDelete:
        if (set.PresetMode == 1 &&
            (EditListClicked(set, res::kCmdDelete) || set.PictureListCommand(res::kCmdDelete) == 1)) {
            break;
        }
        if (set.PresetMode == 1) {
            set.PresetList.DeleteSelected();
        } else {
            set.PlayList.RemoveSelectedItems();
        }
        break;
    default:
        break;
    }
}

int CPlayerPanels::PresetListCount() {
    return set_->PresetList.GetCount();
}

int CPlayerPanels::PresetListSelectedCount() {
    return static_cast<int>(set_->PresetList.selection.size());
}

int CPlayerPanels::PresetListSelectedPosition() {
    return set_->PresetList.selection.empty() ? -1 : *set_->PresetList.selection.begin();
}

void CPlayerPanels::SelectAndApplyPreset(int position) {
    UIPresetListWnd& list = set_->PresetList;
    if (!list.IsValidPosition(position)) {
        return;
    }
    list.ClearSelection();
    list.SelectItem(position, TRUE, 0);
    list.ApplySelection(position);
}

void CPlayerPanels::SequenceNext() {
    PresetSequence.Next();
}

void CPlayerPanels::SequencePrevious() {
    PresetSequence.Previous();
}

void CPlayerPanels::BeginAddingFiles() {
    bar_->BeginAddingBatch();
}

void CPlayerPanels::EndAddingFiles() {
    bar_->EndAddingBatch();
}

int CPlayerPanels::AddFileToPlayList(const std::string& path) {
    const int added = bar_->AddFileToPlayList(path.c_str(), "");
    // A file the play list had no room for was told as such; the open error would name another cause.
    return added == 0 && bar_->RefusedForRoom == 1 ? -1 : added;
}

int CPlayerPanels::AddPresetFile(const std::string& path) {
    return set_->PresetList.AddFile(path);
}

void CPlayerPanels::ClearUserPresets(bool presetList) {
    UIPresetListWnd& list = set_->PresetList;
    // A later start's files take the place of the user's presets, but the user stored or added those:
    // the close still stores them, as the list stands now (a later hand-over adds what it replaces).
    std::vector<std::string> listed = list.UserPresetListEntries();
    replacedPresets_ = replacedPresets_ ? JoinedPresetList(*replacedPresets_, listed, RootFolder, 0) : listed;
    list.SelectAll();
    list.RemoveSelectedItems();
    // The presets that take the cleared positions bring thumbnails of their own.
    list.ReleaseCellCache();
    list.ClearSelection();
    list.history.Clear();
    OpenedPresetLists.Clear();
    if (presetList) {
        set_->PlayList.RemoveAll();
        bar_->Redraw();
    }
}

void CPlayerPanels::ShowAddedPresets(const std::vector<int>& positions) {
    UIPresetListWnd& list = set_->PresetList;
    list.ClearSelection();
    // A preset list that brought no preset gives the same last position twice: it stays selected.
    for (int p : positions) {
        list.SelectItem(p, TRUE, 1);
    }
    if (!positions.empty()) {
        list.ApplySelection(positions.front());
    }
    // The user sees what was added whichever list was shown, and one undo takes it all out again:
    // left pending, the additions would join the next edit's step.
    set_->ShowList(UISetFrame::kPresetListType);
    list.history.CommitPending(kListRemovePositions);
    list.LastPage();
}

void CPlayerPanels::ShowPresetListLastPage() {
    set_->PresetList.LastPage();
}

void CPlayerPanels::SelectPresets(const std::vector<int>& positions) {
    UIPresetListWnd& list = set_->PresetList;
    list.ClearSelection();
    // A number written twice still plays its preset; the page stays where the start left it.
    for (int p : positions) {
        list.SelectItem(p, TRUE, 1);
    }
    if (!positions.empty()) {
        list.ApplySelection(positions.front());
    }
}

void CPlayerPanels::SelectAddedPresets() {
    UIPresetListWnd& list = set_->PresetList;
    if (list.GetCount() <= UIPresetListWnd::kBuiltInCount) {
        return;
    }
    list.ClearSelection();
    for (int p = UIPresetListWnd::kBuiltInCount; p < list.GetCount(); ++p) {
        list.SelectItem(p, TRUE, 1);
    }
    list.ApplySelection(UIPresetListWnd::kBuiltInCount);
}

void CPlayerPanels::ShowPresetPageOf(int position) {
    set_->PresetList.ShowPageOf(position);
}

void CPlayerPanels::SetPlayListOption(const std::vector<std::string>& paths) {
    UISetPlayList& list = set_->PlayList;
    list.RemoveAll();
    for (const std::string& path : paths) {
        // A path that cannot be added is passed over.
        bar_->AddFileToPlayList(path.c_str(), "");
    }
    bar_->RefreshPlayList();
    if (list.Count() > 0) {
        bar_->SelectRow(0);
    }
    bar_->DrawSongInfo(0);
    // The list opens scrolled to its end.
    const bool fits = list.Count() < list.visibleRows;
    list.topRow = fits ? 0 : std::max(list.Count() - list.visibleRows, 0);
    list.scrollRatio = fits ? 0.0f : 100.0f;
    bar_->RefreshPlayList();
}

int CPlayerPanels::PlayListRowCount() {
    return set_->PlayList.Count();
}

void CPlayerPanels::StartAddedEntry(int play, int row) {
    bar_->StartAddedEntry(play, row);
}

bool CPlayerPanels::SaveUserPresetList(const std::string& path, std::string& keptAs) {
    keptAs.clear();
    StoredPresetList stored = ReadStoredPresetList(path);
    if (stored.kind == StoredPresetList::Kind::Unreadable) {
        return false;
    }
    // Not ours to write over: whatever the user keeps there stays, under a name that says so.
    if (stored.kind == StoredPresetList::Kind::Foreign) {
        keptAs = KeepForeignPresetList(path);
        if (keptAs.empty()) {
            return false;
        }
    }
    std::vector<std::string> entries = set_->PresetList.UserPresetListEntries();
    if (replacedPresets_) {
        entries = JoinedPresetList(*replacedPresets_, entries, RootFolder, 0);
    }
    if (storedListUnread_ && stored.kind == StoredPresetList::Kind::List) {
        entries = JoinedPresetList(stored.entries, entries, RootFolder, storedListFirstStart_);
    }
    return UIPresetListWnd::WriteUserPresetList(path, entries);
}

int CPlayerPanels::Repeat() {
    return bar_->Repeat;
}

int CPlayerPanels::Shuffle() {
    return bar_->Shuffle;
}

int CPlayerPanels::LastSongNumber() {
    return set_->PlayList.currentRow;
}

void CPlayerPanels::SetVolumeSlider(int percent) {
    bar_->VolumeSlider.SetValue(static_cast<float>(percent), 1, 1);
    MasterVolume.SetFaderValue(MasterVolume.GetMaximum() * static_cast<float>(percent) * 0.01f);
}

void CPlayerPanels::SetRepeatMode(int mode) {
    bar_->SetRepeatMode(mode);
}

CPresetFilesHost* CPlayerPanels::PresetFilesPart() {
    return presetFiles_.get();
}

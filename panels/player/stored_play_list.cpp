// Writing the stored play list "playlist.dat": soon after every edit of the list (off the window's
// thread, through the bar's PlayListStore) and at the close.
#include <optional>
#include <string>

#include "panels/player/player_bar.h"
#include "panels/player/set_play_list.h"
#include "platform/base/paths.h"
#include "platform/win/windows.h"
#include "shell/not_saved.h"
#include "shell/shell_globals.h"

std::string UIMainFrame::PlayListDatPath() {
    return plat::JoinPath(SettingsFolder, "playlist.dat");
}

void UIMainFrame::BeginStoring(bool filed) {
    // The writer asks for the whole list, and the list says that it was edited, by a message the bar
    // handles: every edit (a removal, a drag, Clear as much as an addition) reaches the writer once
    // the message at hand is done, and is written within its gathering time.
    HWND bar = m_hWnd;
    const auto post = [bar] {
        if (bar) {
            PostMessage(bar, kStorePlayListMessage, 0, 0);
        }
    };
    std::optional<PlayListStore::Filed> stored;
    if (filed && PlayList) {
        stored = PlayListStore::Filed{PlayList->rows.size(), PlayList->StoredBytes()};
    }
    StoredList.Begin(PlayListDatPath(), PlayListCap, stored, post);
    if (PlayList) {
        PlayList->StartEditLog(post);
    }
}

void UIMainFrame::SavePlayListDat() {
    const std::string path = PlayListDatPath();
    if (PlayListRefused != kStoredTaken) {
        if (PlayList && PlayList->Count() > 0) {
            const std::string why = PlayListRefused == kStoredTooLarge
                                        ? "it was too large to add at the start and is kept as it was"
                                        : kKeptUnread;
            SayNotSaved(path, why + "; the songs of this session are not stored");
        }
        return;
    }
    if (PlayListLoaded != 1 || !PlayList) {
        return;
    }
    // What the writer has not written yet goes out now, and the close waits for it.
    PlayList->HandOverTo(StoredList, true);
    if (!StoredList.Finish([this] { return PlayList->StoredRows(); })) {
        // Worded as the other settings files that are kept say it.
        SayNotSaved(path, StoredList.KeptWhatWasThere()
                              ? "the file there cannot be read and is kept as it was"
                              : WriteFailureText(StoredList.Error()));
    }
}

void UIMainFrame::StoreSoon() {
    // Once the additions of the message at hand (a hand-over, a drop, a choice of files) are all in:
    // one hand-over to the writer for the lot, not one per song.
    if (StorePending == 0 && m_hWnd) {
        StorePending = 1;
        PostMessage(m_hWnd, kStorePlayListMessage, 0, 0);
    }
}

void UIMainFrame::StorePlayListNow() {
    StorePending = 0;
    // As the close writes it, but quietly: the close says what could not be stored.
    if (PlayListRefused != kStoredTaken || PlayListLoaded != 1 || !PlayList) {
        return;
    }
    PlayList->HandOverTo(StoredList);
}

// The stored play list "playlist.dat" kept up to date while the player runs, so that a song shown in
// the list survives the player being killed, without the window ever waiting for the disk.
//
// The user-interface thread hands over what changed and goes on; a writer thread of this object writes
// it. Songs added at the end of the list are appended to the file (the same bytes a whole write would
// give them), so that one addition costs the bytes of its rows, not of the list. The file is written
// whole, beside its place and renamed over it, only when rows before the added ones were taken out,
// moved or changed, or when the file is not known to hold the rows in front of them (the first write
// of a list that had songs opened before it, a file that changed behind the player's back, a write
// that failed). Additions that come while the writer is busy, or within a short gathering time, go
// out as one write. The window's thread hands over the list's edits (PlayListEdits); the writer keeps
// its own copy of the rows' entries (PlayListMirror), replays the edits on it and writes the file from
// it, so that the window's share of any edit follows the edit, not the list, and a file changed
// behind the player's back is written again by the writer alone. Only when the edits were not
// recorded, or the copy is lost, are the rows' raw texts handed over whole (PlayListRows).
//
// An append goes only to the file the writer wrote last, as it left it (device, inode, size and
// modification time); anything else is written whole. Like the other settings writers, it never
// writes over what it could not read back as a list (a FIFO, a device, a link to nothing): the list
// is then not stored, and the close says so.
//
// Threads: the user-interface thread calls every member; the writer thread only writes the file,
// takes the work under the lock (never held while the disk is used), and asks for the whole list
// through `askWhole`, which posts (docs/threads.md).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <optional>

#include "panels/player/play_list_store_edits.h"
#include "panels/player/play_list_store_file.h"
#include "panels/player/play_list_store_mirror.h"
#include "panels/player/play_list_store_rows.h"
#include "platform/base/thread.h"

class UISetPlayList;

class PlayListStore {
public:
    PlayListStore() = default;
    // Writes what was handed over and not yet written, then stops the writer.
    ~PlayListStore();
    PlayListStore(const PlayListStore&) = delete;
    PlayListStore& operator=(const PlayListStore&) = delete;

    // Starts keeping the list file `path` of at most `cap` bytes for `list`, whose edits from now on
    // are handed to the writer (none: each hand-over is whole). `filed`: the file holds the list's
    // rows as they stand (the writer then reads its copy of them from the file, off the window's
    // thread); otherwise the first write writes it whole. `askWhole` is called on the writer thread
    // when the writer lost its copy of the list: the caller then soon calls Update, which hands it
    // the whole list. An earlier start's writes are finished first.
    void Begin(std::string path, std::uint64_t cap, bool filed, UISetPlayList* list,
               std::function<void()> askWhole);
    // Hands the writer what changed since the last call: the list's edits, or the whole list when they
    // were not recorded or the writer lost its copy.
    // `check`: even with no change, the writer checks the file (and asks for the whole list when the
    // file does not hold it). Never waits for the disk.
    void Update(UISetPlayList& list, bool check = false);
    // The close: hands over the last changes, waits until all is written (the whole list when the file
    // turned out not to hold it) and stops the writer. True when the file holds the list; otherwise
    // Error() says why.
    bool Finish(UISetPlayList& list);
    // Waits until the writer wrote (or failed to write) all it was handed, without the gathering time.
    void WaitUntilWritten();
    // The errno of the last write that failed; 0 when the last write went through.
    int Error();
    // True when the last write found something in the list's place that it may not write over (see
    // above) and left it as it was.
    bool KeptWhatWasThere();

    // How many rows went to the writer in whole hand-overs, for those who check that an edit's work
    // does not grow with the list.
    std::uint64_t RowsHandedWhole() const { return rowsHandedWhole_; }

    // Tests: called on the writer thread before each write of the file.
    void SetWriteHook(std::function<void()> hook);

private:
    // The work handed over and not yet taken by the writer.
    struct Work {
        // The whole list, when it was handed over whole, and the edits after it.
        PlayListRows rows;
        bool whole = false;
        std::vector<PlayListEdit> edits;
        // Work is waiting (an append of no rows checks the file).
        bool any = false;
    };

    void Run();
    // Reads the writer's copy of the list from the file the list was read from.
    void ReadCopy();
    // Takes the pending work and writes it, with the lock let go meanwhile.
    void WriteTaken(std::unique_lock<std::mutex>& hold);
    // False (errno set, or 0 when the file merely is not as written) when the file does not hold what
    // it was handed afterwards.
    bool WriteWhole();
    // Appends the copy's rows from `first` on.
    bool Append(std::size_t first);
    void Stop();

    std::string path_;
    std::uint64_t cap_ = 0;
    std::function<void()> askWhole_;
    // User-interface thread only.
    std::uint64_t rowsHandedWhole_ = 0;

    std::mutex lock_;
    std::condition_variable workCame_;
    std::condition_variable written_;
    // Under lock_:
    Work pending_;
    bool busy_ = false;
    bool stopping_ = false;
    // Somebody waits for the writes: the gathering time is skipped.
    int waiting_ = 0;
    // The writer has no copy of the list: the next hand-over is whole.
    bool needsWhole_ = false;
    // The copy is to be read from the file, with the rows and bytes the list had then.
    bool readCopy_ = false;
    std::size_t readRows_ = 0;
    std::uint64_t readBytes_ = 0;
    int error_ = 0;
    bool kept_ = false;
    std::function<void()> writeHook_;
    // Whether the file holds exactly the rows written so far, and what the file was when the writer
    // left it: the writer's while it is busy; otherwise read and set under lock_ (Begin, Finish).
    bool filed_ = false;
    std::optional<StoredFileIdentity> file_;
    // Set by a write that left the file in the list's place alone (the writer's, as file_).
    bool keptNow_ = false;
    // The writer's copy of the list (as file_).
    PlayListMirror mirror_;

    plat::Thread writer_;
};

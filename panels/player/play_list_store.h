// The stored play list "playlist.dat" kept up to date while the player runs, so that a song shown in
// the list, or a song the user took out, stays so when the player is killed, without the window ever
// waiting for the disk.
//
// The list hands over what changed and goes on; a writer thread of this object writes it. Songs added
// at the end of the list are appended to the file (the same bytes a whole write would give them), so
// that one addition costs the bytes of its rows, not of the list. The file is written whole, beside
// its place and renamed over it, only when rows before the added ones were taken out, moved or
// changed, or when the file is not known to hold the rows in front of them (the first write of a list
// that had songs opened before it, a file that changed behind the player's back, a write that
// failed). Edits that come while the writer is busy, or within a short gathering time, go out as one
// write. The list hands over its edits (PlayListEdits); the writer keeps its own copy of the rows'
// entries (PlayListMirror), replays the edits on it and writes the file from it, so that the window's
// share of any edit follows the edit, not the list, and a file changed behind the player's back is
// written again by the writer alone. Only when the edits were not recorded, or the copy is lost, are
// the rows' raw texts handed over whole (PlayListRows). The writer knows nothing of the list's window.
//
// An append goes only to the file the writer wrote last, as it left it (device, inode, size and
// modification time); anything else is written whole. Like the other settings writers, it never
// writes over what it could not read back as a list (a FIFO, a device, a link to nothing): the list
// is then not stored, and the close says so.
//
// Threads: one thread (the list's, the user-interface thread in the player) calls every member; the
// writer thread only writes the file, takes the work under the lock (never held while the disk is
// used), and asks for the whole list through `askWhole`, which posts (docs/threads.md).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "panels/player/play_list_store_edits.h"
#include "panels/player/play_list_store_file.h"
#include "panels/player/play_list_store_mirror.h"
#include "panels/player/play_list_store_rows.h"
#include "platform/base/thread.h"

class PlayListStore {
public:
    PlayListStore() = default;
    // Writes what was handed over and not yet written, then stops the writer.
    ~PlayListStore();
    PlayListStore(const PlayListStore&) = delete;
    PlayListStore& operator=(const PlayListStore&) = delete;

    // Starts reading the list file `path` (of at most `cap` bytes) for the writer's copy at once, on
    // the writer's thread, while the list reads it too: Begin with the same file then finds the copy
    // ready, and takes it when it stands for the list. Nothing is written before Begin.
    void Prepare(std::string path, std::uint64_t cap);
    // Stops the writer with nothing written, for a list that is not to be stored after all.
    void Abandon();
    // What the file holds when the writer starts: the list as it stands, `rows` rows making `bytes`
    // bytes of entries (the writer then reads its copy of them from the file, off the list's thread).
    struct Filed {
        std::size_t rows = 0;
        std::uint64_t bytes = 0;
    };
    // Starts keeping the list file `path` of at most `cap` bytes. `filed`: the file holds the list as
    // it stands; otherwise the first write writes it whole. `askWhole` is called on the writer thread
    // when the writer lost its copy of the list: the caller then soon hands over the whole list. An
    // earlier start's writes are finished first. From now on the list's edits are handed over.
    void Begin(std::string path, std::uint64_t cap, std::optional<Filed> filed,
               std::function<void()> askWhole);
    // Hands the writer the list's edits since the last hand-over. `check`: even with no edit, the
    // writer checks the file (and writes it whole when the file does not hold the list). False, with
    // nothing taken, when the writer has no copy of the list: the whole list is wanted (HandWhole).
    // Never waits for the disk.
    bool Hand(std::vector<PlayListEdit> edits, bool check = false);
    // Hands the writer the whole list, in place of its copy and of any edits not yet written.
    void HandWhole(PlayListRows rows);
    // The close: waits until all that was handed over is written, asks `whole` for the whole list when
    // the file turned out not to hold it, and lets the writer end (nothing is written after this). True when
    // the file holds the list; otherwise Error() says why.
    bool Finish(const std::function<PlayListRows()>& whole);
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
    // The memory the writer's copy of the list holds (waits until the writer is idle).
    std::size_t CopyBytes();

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
    // Reads the writer's copy of the list from the file the list was read from: its bytes as they are
    // (with the lock let go meanwhile). Once Begin said what the list is, the copy is checked.
    void ReadCopy(std::unique_lock<std::mutex>& hold);
    // Under the lock, the writer idle: keeps the copy when it was read from the file as it stands and
    // holds the list's rows and bytes; otherwise drops it and wants the whole list.
    bool TakeCopy();
    // Takes the pending work and writes it, with the lock let go meanwhile.
    void WriteTaken(std::unique_lock<std::mutex>& hold);
    // False (errno set, or 0 when the file merely is not as written) when the file does not hold what
    // it was handed afterwards.
    bool WriteWhole();
    // Appends the copy's rows from `first` on.
    bool Append(std::size_t first);
    // Queues work for the writer, or does it at once when it could not start.
    void Queue(std::unique_lock<std::mutex>& hold);
    void Stop();

    std::string path_;
    std::uint64_t cap_ = 0;
    std::function<void()> askWhole_;
    // Prepare started the writer reading the copy, and Begin did not come yet (the list's thread).
    bool prepared_ = false;
    // The list's thread only.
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
    // The copy is to be read from the file.
    bool readCopy_ = false;
    // What the list was when Begin said the file holds it (none before Begin).
    std::optional<Filed> expected_;
    // The file the copy was read from, as it was throughout the read (none without a copy).
    std::optional<StoredFileIdentity> read_;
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

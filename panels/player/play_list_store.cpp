#include "panels/player/play_list_store.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/text_mode.h"
#include "panels/player/m3u_file.h"
#include "platform/base/debug.h"
#include "platform/base/descriptor.h"
#include "platform/base/paths.h"
#include "platform/base/regular_file.h"
#include "platform/base/temp_file.h"

namespace {

// How long the writer lets more additions come before it writes: a hand-over or a drop of many files
// in a row becomes one write, and a song is still on disk well within a second of being shown.
constexpr auto kGathering = std::chrono::milliseconds(100);

} // namespace

PlayListStore::~PlayListStore() {
    Stop();
}

void PlayListStore::Prepare(std::string path, std::uint64_t cap) {
    Stop();
    path_ = std::move(path);
    cap_ = cap;
    askWhole_ = nullptr;
    mirror_.Lose();
    {
        const std::lock_guard<std::mutex> hold(lock_);
        pending_ = Work{};
        stopping_ = false;
        error_ = 0;
        kept_ = false;
        file_.reset();
        filed_ = false;
        // Nothing is written before Begin says what the list is.
        needsWhole_ = true;
        expected_.reset();
        readCopy_ = true;
        busy_ = true;
    }
    prepared_ = writer_.Start([this] { Run(); });
    if (!prepared_) {
        const std::lock_guard<std::mutex> hold(lock_);
        readCopy_ = false;
        busy_ = false;
    }
}

void PlayListStore::Abandon() {
    Stop();
    prepared_ = false;
    path_.clear();
    // The writer freed its copy as it ended.
}

void PlayListStore::Begin(std::string path, std::uint64_t cap, std::optional<Filed> filed,
                          std::function<void()> askWhole) {
    // A copy read since Prepare serves when it was read for this file; an earlier start's writes are
    // finished first otherwise.
    const bool prepared = prepared_ && writer_.IsRunning() && path == path_ && cap == cap_;
    prepared_ = false;
    // A prepared writer may be reading the file still, by the same path and cap: they stay.
    if (!prepared) {
        Stop();
        mirror_.Lose();
        path_ = std::move(path);
        cap_ = cap;
    }
    askWhole_ = std::move(askWhole);
    {
        std::unique_lock<std::mutex> hold(lock_);
        // The list's own read of the file took far longer than the writer's: this rarely waits.
        written_.wait(hold, [this] { return !busy_; });
        pending_ = Work{};
        stopping_ = false;
        error_ = 0;
        kept_ = false;
        // The file that was read is the one appended to, as long as nobody else writes it.
        file_ = filed ? StoredFileIdentityAt(textmode::ReplacedFile(path_)) : std::nullopt;
        const bool holds = filed && file_ && file_->size == kM3UHeaderSize + filed->bytes;
        // A list that is not in the file as it stands is written whole at the first chance.
        needsWhole_ = !holds;
        filed_ = holds;
        expected_ = holds ? filed : std::nullopt;
        if (!holds) {
            mirror_.Lose();
        } else if (prepared) {
            // Without a copy that stands for the list, the next hand-over is whole.
            TakeCopy();
        } else {
            // The writer reads its copy of the list before it takes any work; those who wait for
            // the writes wait for that too.
            readCopy_ = true;
            busy_ = true;
        }
    }
    if (prepared) {
        return;
    }
    if (!writer_.Start([this] { Run(); })) {
        // The list is still stored, only not in the background, and handed over whole.
        plat::DebugOut("player: the play list writer cannot start; %s is written on the spot\n",
                       path_.c_str());
        const std::lock_guard<std::mutex> hold(lock_);
        readCopy_ = false;
        busy_ = false;
        needsWhole_ = true;
    }
}

bool PlayListStore::TakeCopy() {
    const bool same = mirror_.Valid() && expected_ && read_ && file_ && *read_ == *file_ &&
                      mirror_.Count() == expected_->rows && mirror_.Bytes() == expected_->bytes;
    if (!same) {
        if (mirror_.Valid() || read_) {
            plat::DebugOut("player: %s changed while it was read again; the list is written whole\n",
                           path_.c_str());
        }
        mirror_.Lose();
        filed_ = false;
        needsWhole_ = true;
    }
    return same;
}

bool PlayListStore::Hand(std::vector<PlayListEdit> edits, bool check) {
    if (path_.empty()) {
        return true;
    }
    std::unique_lock<std::mutex> hold(lock_);
    // Without a copy (and no whole list on its way) the edits cannot be replayed.
    if (needsWhole_ && !pending_.whole) {
        return false;
    }
    if (edits.empty() && !check) {
        return true;
    }
    if (pending_.edits.empty()) {
        pending_.edits = std::move(edits);
    } else {
        for (PlayListEdit& edit : edits) {
            pending_.edits.push_back(std::move(edit));
        }
    }
    Queue(hold);
    // The edits the writer frees go with the lock's hand-over; what is left here is empty.
    return true;
}

void PlayListStore::HandWhole(PlayListRows rows) {
    if (path_.empty()) {
        return;
    }
    rowsHandedWhole_ += rows.Count();
    std::unique_lock<std::mutex> hold(lock_);
    pending_.rows = std::move(rows);
    pending_.whole = true;
    // What they did is in the whole list.
    pending_.edits.clear();
    Queue(hold);
}

void PlayListStore::Queue(std::unique_lock<std::mutex>& hold) {
    pending_.any = true;
    if (writer_.IsRunning()) {
        hold.unlock();
        workCame_.notify_one();
    } else {
        WriteTaken(hold);
    }
}

void PlayListStore::Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        workCame_.wait(hold, [this] { return stopping_ || pending_.any || readCopy_; });
        if (readCopy_) {
            ReadCopy(hold);
            continue;
        }
        if (!pending_.any) {
            break;
        }
        // More additions may be on their way: one write for the lot.
        workCame_.wait_for(hold, kGathering, [this] { return stopping_ || waiting_ > 0; });
        WriteTaken(hold);
    }
    hold.unlock();
    // The copy's memory is freed here, not on the window's thread.
    mirror_.Lose();
}

void PlayListStore::ReadCopy(std::unique_lock<std::mutex>& hold) {
    readCopy_ = false;
    const bool begun = expected_.has_value();
    hold.unlock();
    // The file's bytes as they are: the list was read from them, so where they are in the writer's own
    // form, each entry is what the writer would write for its row. The file must be the one read,
    // unchanged from before the first byte to after the last.
    const std::string target = textmode::ReplacedFile(path_);
    plat::RegularFile source = plat::RegularFile::Open(target, cap_);
    struct stat info {};
    std::optional<StoredFileIdentity> read;
    if (source.IsOpen() && ::fstat(source.Descriptor(), &info) == 0) {
        read = StoredFileIdentity::Of(info);
    }
    std::string bytes;
    if (read) {
        // Room for the additions to come, which then need no copy of the block (only what is
        // written takes memory).
        bytes.reserve(static_cast<std::size_t>(read->size + read->size / 16));
        const bool whole = source.ReadAll(bytes) && bytes.size() == read->size &&
                           ::fstat(source.Descriptor(), &info) == 0 && StoredFileIdentity::Of(info) == read &&
                           StoredFileIdentityAt(target) == read;
        if (!whole || !mirror_.AssignFile(std::move(bytes), plat::FolderOf(path_))) {
            read.reset();
            mirror_.Lose();
        }
    }
    hold.lock();
    read_ = read;
    bool lost = false;
    if (begun) {
        lost = !TakeCopy();
    }
    busy_ = false;
    written_.notify_all();
    if (lost && askWhole_) {
        hold.unlock();
        askWhole_();
        hold.lock();
    }
}

void PlayListStore::WriteTaken(std::unique_lock<std::mutex>& hold) {
    Work work = std::exchange(pending_, Work{});
    const bool whole = work.whole;
    if (whole) {
        needsWhole_ = false;
    }
    busy_ = true;
    const std::function<void()> hook = writeHook_;
    hold.unlock();
    if (hook) {
        hook();
    }
    keptNow_ = false;
    if (whole) {
        mirror_.Assign(work.rows);
    }
    const std::size_t before = mirror_.Count();
    std::size_t touched = PlayListMirror::kNone;
    // Without a copy nothing can be written: the whole list is asked for.
    const bool lost = !mirror_.Valid() || !mirror_.Apply(work.edits, &touched);
    bool holds = false;
    errno = 0;
    if (!lost) {
        // Rows only added at the end go to the end of the file, when it is still the one written;
        // anything else, or a file that is not, is written whole.
        holds = !whole && filed_ && touched >= before && Append(before);
        if (!holds && !keptNow_) {
            holds = WriteWhole();
        }
    }
    const int error = holds ? 0 : errno;
    // The writer frees the rows and edits, so that the window's thread never pays for them.
    work = Work{};
    hold.lock();
    error_ = error;
    kept_ = keptNow_;
    needsWhole_ = needsWhole_ || lost;
    // A lost copy is asked for at once (before anyone waiting for the writes hears that they are
    // done); a whole write that failed is tried again at the next change or the close.
    if (lost && askWhole_) {
        hold.unlock();
        askWhole_();
        hold.lock();
    }
    busy_ = false;
    written_.notify_all();
}

namespace {

// The rows' entries go to the file a piece of this size at a time.
constexpr std::size_t kPiece = std::size_t{1} << 20;

} // namespace

bool PlayListStore::WriteWhole() {
    filed_ = false;
    const std::string target = textmode::ReplacedFile(path_);
    if (!MayReplaceStoredFile(path_, target, cap_, file_)) {
        plat::DebugOut("player: %s cannot be read as a list; it is kept as it was\n", path_.c_str());
        keptNow_ = true;
        errno = 0;
        return false;
    }
    // Written beside the file and renamed over it: a write cut short leaves the old list whole.
    plat::TempFile file(target);
    std::string text;
    AppendM3UHeader(&text);
    std::uint64_t written = 0;
    const auto flush = [&] {
        if (std::fwrite(text.data(), 1, text.size(), file.File()) != text.size()) {
            return false;
        }
        written += text.size();
        text.clear();
        return true;
    };
    // A list the reader would refuse is not written: the one on disk stays.
    if (kM3UHeaderSize + mirror_.Bytes() > cap_) {
        errno = EFBIG;
        return false;
    }
    bool ok = file.File() != nullptr;
    for (std::size_t r = 0; ok && r < mirror_.Count(); ++r) {
        text += mirror_.Entry(r);
        ok = text.size() < kPiece || flush();
    }
    // What the file is once renamed: its last byte is written before the look (the rename and the
    // sync change neither its inode nor its modification time).
    struct stat info {};
    ok = ok && flush() && std::fflush(file.File()) == 0 && ::fstat(::fileno(file.File()), &info) == 0;
    if (!ok || !file.Commit()) {
        const int error = errno;
        plat::DebugOut("player: %s cannot be written now: %s\n", path_.c_str(), std::strerror(error));
        errno = error;
        return false;
    }
    file_ = StoredFileIdentity::Of(info);
    filed_ = file_.has_value();
    return true;
}

bool PlayListStore::Append(std::size_t first) {
    // Nothing is appended to a file that may not end where the written rows end: a row added after
    // a line cut short, after rows the list no longer has, or after what another program wrote,
    // would not read back as the list.
    if (!filed_ || !file_ || file_->size == 0) {
        errno = 0;
        return false;
    }
    const plat::Descriptor fd = OpenOwnFileToAppend(textmode::ReplacedFile(path_), *file_);
    char last = 0;
    if (fd.Get() < 0 || ::pread(fd.Get(), &last, 1, static_cast<off_t>(file_->size - 1)) != 1 ||
        last != '\n') {
        plat::DebugOut("player: %s is not as it was written; it is written whole\n", path_.c_str());
        filed_ = false;
        errno = 0;
        return false;
    }
    std::string entries;
    for (std::size_t r = first; r < mirror_.Count(); ++r) {
        entries += mirror_.Entry(r);
    }
    if (entries.empty()) {
        return true;
    }
    if (file_->size + entries.size() > cap_) {
        filed_ = false;
        errno = EFBIG;
        return false;
    }
    struct stat info {};
    if (!plat::WriteAll(fd.Get(), entries) || ::fdatasync(fd.Get()) != 0 || ::fstat(fd.Get(), &info) != 0) {
        const int error = errno;
        // Rows cut short are taken off again, so that the file ends with a whole row.
        if (::ftruncate(fd.Get(), static_cast<off_t>(file_->size)) != 0) {
            plat::DebugOut("player: %s keeps a row cut short\n", path_.c_str());
        }
        plat::DebugOut("player: %s cannot be appended to now: %s\n", path_.c_str(), std::strerror(error));
        filed_ = false;
        errno = error;
        return false;
    }
    file_ = StoredFileIdentity::Of(info);
    filed_ = file_.has_value();
    return filed_;
}

void PlayListStore::WaitUntilWritten() {
    std::unique_lock<std::mutex> hold(lock_);
    ++waiting_;
    workCame_.notify_one();
    written_.wait(hold, [this] { return !busy_ && !pending_.any; });
    --waiting_;
}

bool PlayListStore::Finish(const std::function<PlayListRows()>& whole) {
    if (path_.empty()) {
        return true;
    }
    Hand({}, true);
    WaitUntilWritten();
    bool again = false;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        again = needsWhole_;
    }
    if (again && whole) {
        HandWhole(whole());
        WaitUntilWritten();
    }
    path_.clear();
    // All is written: the writer ends on its own, freeing its copy while the window goes on closing
    // (a later start, or the destructor, joins it).
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    workCame_.notify_one();
    return filed_ && !needsWhole_;
}

std::size_t PlayListStore::CopyBytes() {
    WaitUntilWritten();
    const std::lock_guard<std::mutex> hold(lock_);
    return mirror_.HeldBytes();
}

int PlayListStore::Error() {
    const std::lock_guard<std::mutex> hold(lock_);
    return error_;
}

bool PlayListStore::KeptWhatWasThere() {
    const std::lock_guard<std::mutex> hold(lock_);
    return kept_;
}

void PlayListStore::SetWriteHook(std::function<void()> hook) {
    const std::lock_guard<std::mutex> hold(lock_);
    writeHook_ = std::move(hook);
}

void PlayListStore::Stop() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    workCame_.notify_one();
    // The writer writes what it was handed before it ends.
    writer_.Join();
}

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
#include "panels/player/set_play_list.h"
#include "platform/base/debug.h"
#include "platform/base/descriptor.h"
#include "platform/base/temp_file.h"

namespace {

// How long the writer lets more additions come before it writes: a hand-over or a drop of many files
// in a row becomes one write, and a song is still on disk well within a second of being shown.
constexpr auto kGathering = std::chrono::milliseconds(100);

} // namespace

PlayListStore::~PlayListStore() {
    Stop();
}

void PlayListStore::Begin(std::string path, std::uint64_t cap, bool filed, std::size_t rows,
                          std::uint64_t bytes, std::function<void()> askWhole) {
    Stop();
    path_ = std::move(path);
    cap_ = cap;
    askWhole_ = std::move(askWhole);
    handed_ = filed ? rows : 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        pending_ = Work{};
        stopping_ = false;
        error_ = 0;
        // A list that is not in the file as it stands is written whole at the first chance.
        needsWhole_ = !filed;
        filed_ = filed;
        fileBytes_ = filed ? bytes : 0;
    }
    if (!writer_.Start([this] { Run(); })) {
        // The list is still stored, only not in the background.
        plat::DebugOut("player: the play list writer cannot start; %s is written on the spot\n",
                       path_.c_str());
    }
}

void PlayListStore::Update(UISetPlayList& list, bool check) {
    if (path_.empty()) {
        return;
    }
    const std::size_t change = list.TakeFirstChange();
    const std::size_t count = list.rows.size();
    bool whole = change < handed_ || count < handed_;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // A whole list still waiting takes the new rows after it.
        whole = whole || (needsWhole_ && !pending_.whole);
    }
    std::string text;
    if (whole) {
        // The list keeps its written size: the text is made in one piece.
        text.reserve(list.StoredBytes());
    }
    const auto next = list.StoredEntries(whole ? 0 : handed_);
    PlayListEntryView entry;
    while (next(&entry)) {
        AppendM3UEntry(entry, &text);
    }
    handed_ = count;
    if (!whole && text.empty() && !check) {
        return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    if (whole) {
        pending_.text = std::move(text);
        pending_.whole = true;
    } else {
        pending_.text += text;
    }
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
        workCame_.wait(hold, [this] { return stopping_ || pending_.any; });
        if (!pending_.any) {
            return;
        }
        // More additions may be on their way: one write for the lot.
        workCame_.wait_for(hold, kGathering, [this] { return stopping_ || waiting_ > 0; });
        WriteTaken(hold);
    }
}

void PlayListStore::WriteTaken(std::unique_lock<std::mutex>& hold) {
    const Work work = std::exchange(pending_, Work{});
    if (work.whole) {
        needsWhole_ = false;
    }
    busy_ = true;
    const std::function<void()> hook = writeHook_;
    hold.unlock();
    if (hook) {
        hook();
    }
    const bool holds = work.whole ? WriteWhole(work.text) : Append(work.text);
    const int error = holds ? 0 : errno;
    hold.lock();
    error_ = error;
    needsWhole_ = needsWhole_ || !holds;
    // The rows that could not be appended go out with the whole list, which the bar is asked for at
    // once (before anyone waiting for the writes hears that they are done); a whole write that failed
    // waits for the next change or the close.
    if (!holds && !work.whole && askWhole_) {
        hold.unlock();
        askWhole_();
        hold.lock();
    }
    busy_ = false;
    written_.notify_all();
}

bool PlayListStore::WriteWhole(const std::string& entries) {
    filed_ = false;
    std::string text;
    AppendM3UHeader(&text);
    // A list the reader would refuse is not written: the one on disk stays.
    if (text.size() + entries.size() > cap_) {
        errno = EFBIG;
        return false;
    }
    // Written beside the file and renamed over it: a write cut short leaves the old list whole.
    plat::TempFile file(textmode::ReplacedFile(path_));
    if (file.File() == nullptr || std::fwrite(text.data(), 1, text.size(), file.File()) != text.size() ||
        std::fwrite(entries.data(), 1, entries.size(), file.File()) != entries.size() || !file.Commit()) {
        const int error = errno;
        plat::DebugOut("player: %s cannot be written now: %s\n", path_.c_str(), std::strerror(error));
        errno = error;
        return false;
    }
    filed_ = true;
    fileBytes_ = text.size() + entries.size();
    return true;
}

bool PlayListStore::Append(const std::string& entries) {
    // Nothing is appended to a file that may not end where the written rows end: a row added after
    // a line cut short, or after rows the list no longer has, would not read back as the list.
    if (!filed_ || fileBytes_ == 0) {
        errno = 0;
        return false;
    }
    const plat::Descriptor fd(
        ::open(textmode::ReplacedFile(path_).c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    char last = 0;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != fileBytes_ ||
        ::pread(fd.Get(), &last, 1, static_cast<off_t>(fileBytes_ - 1)) != 1 || last != '\n') {
        plat::DebugOut("player: %s is not as it was written; it is written whole\n", path_.c_str());
        filed_ = false;
        return false;
    }
    if (entries.empty()) {
        return true;
    }
    if (fileBytes_ + entries.size() > cap_) {
        filed_ = false;
        errno = EFBIG;
        return false;
    }
    if (!plat::WriteAll(fd.Get(), entries) || ::fdatasync(fd.Get()) != 0) {
        const int error = errno;
        // Rows cut short are taken off again, so that the file ends with a whole row.
        if (::ftruncate(fd.Get(), static_cast<off_t>(fileBytes_)) != 0) {
            plat::DebugOut("player: %s keeps a row cut short\n", path_.c_str());
        }
        plat::DebugOut("player: %s cannot be appended to now: %s\n", path_.c_str(), std::strerror(error));
        filed_ = false;
        errno = error;
        return false;
    }
    fileBytes_ += entries.size();
    return true;
}

void PlayListStore::WaitUntilWritten() {
    std::unique_lock<std::mutex> hold(lock_);
    ++waiting_;
    workCame_.notify_one();
    written_.wait(hold, [this] { return !busy_ && !pending_.any; });
    --waiting_;
}

bool PlayListStore::Finish(UISetPlayList& list) {
    if (path_.empty()) {
        return true;
    }
    Update(list, true);
    WaitUntilWritten();
    bool again = false;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        again = needsWhole_;
    }
    if (again) {
        Update(list, true);
        WaitUntilWritten();
    }
    Stop();
    path_.clear();
    const std::lock_guard<std::mutex> hold(lock_);
    return filed_ && !needsWhole_;
}

int PlayListStore::Error() {
    const std::lock_guard<std::mutex> hold(lock_);
    return error_;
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

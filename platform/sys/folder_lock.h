// A lock on a folder itself, held for as long as the object lives: two players that keep their
// settings in one folder would write the same files, so the second to start finds it taken. The lock
// is on the folder, not on a file in it, so that it needs no write access (a read-only folder is
// still some player's settings) and leaves nothing behind; every name of the folder (a link to it
// among them) meets the same lock.
#pragma once

#include <string>

namespace plat {

class FolderLock {
public:
    enum class Result {
        Taken, // this object holds the lock now
        Held,  // another process holds it
        Failed // the folder cannot be opened or locked (`why` says why)
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder` without waiting. A lock this object held before is given up first.
    Result Take(const std::string& folder, std::string* why = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace plat

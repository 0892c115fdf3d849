// The stored play list's file as its writer sees it: the identity of the file it last wrote, and the
// looks it takes before it writes again. Another program may replace "playlist.dat" or rewrite it in
// place while the player runs, or put a link to a FIFO or a device in its place; the writer appends
// only to the very file it wrote, unchanged since, and, like the other settings writers, never
// replaces what it could not read back as a list file.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/base/descriptor.h"

struct StoredFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t size = 0;
    timespec modified{};

    // The identity of a regular file; none for anything else.
    static std::optional<StoredFileIdentity> Of(const struct stat& info);
    bool operator==(const StoredFileIdentity& other) const;
};

// The identity of the regular file a name leads to (links followed); none for anything else.
std::optional<StoredFileIdentity> StoredFileIdentityAt(const std::string& path);

// Opens the file `target` names for appending, only when it is still the regular file `own` (same
// device, inode, size and modification time). Nothing else is ever opened for writing, not even for
// a moment: the name is looked at through a descriptor that reads and writes nothing, and the file
// is opened through that descriptor, so it cannot be swapped in between. A closed descriptor, errno
// 0, when the file is not `own`.
plat::Descriptor OpenOwnFileToAppend(const std::string& target, const StoredFileIdentity& own);

// Whether a whole write may replace what stands under `path` (whose writes replace `target`, the
// file a link leads to): nothing, the file the writer wrote last (`own`), or a regular file that can
// be read and is no larger than `cap`. A FIFO, a device, a folder, a link to nothing or a file past
// the cap is kept.
bool MayReplaceStoredFile(const std::string& path, const std::string& target, std::uint64_t cap,
                          const std::optional<StoredFileIdentity>& own);

// Reader of InFi packages: the directory is read once into an index by entry name, and each opened
// entry gets a stream with a file of its own, so streams never disturb one another. The index and the
// list of open streams are locked, so a package may be read from more than one thread; Open and
// Close must not run while another thread still uses a stream or an entry of the archive.
#pragma once

#include "core/containers/locked_hash_table.h"
#include "core/containers/locked_list.h"
#include "core/containers/short_string.h"
#include "core/infi/infi_format.h"

#include <cstdint>
#include <memory>

struct InFiEntry {
    CShortString name;
    CShortString sourceName;
    std::uint16_t flags = 0;
    unsigned char block[infi::kBlockSize] = {};
    std::uint32_t dataOffset = 0;
    std::uint32_t dataSize = 0;
};

// One open entry, read like a small file. Positions are absolute offsets in the package file. A read
// is all or nothing inside the entry; a refused read or seek leaves the position where it was.
class InFiStream {
public:
    // n bytes and n, or -1: before the entry, past its end, or the file itself ended early.
    int Read(void* buffer, unsigned n);
    // origin 0: 0 <= offset < size from the start; 1: from here to anywhere from the start to the end
    // inclusive; 2: -size <= offset <= -1 from the end. 1 when moved, 0 when refused, -1 when the
    // position cannot be told.
    int Seek(int origin, int offset);
    unsigned GetSize() const { return entry_->dataSize; }

private:
    friend class CInFiArchive;
    InFiStream(infi::FileHandle file, const InFiEntry* entry) : file_(std::move(file)), entry_(entry) {}

    infi::FileHandle file_;
    const InFiEntry* entry_;
};

class CInFiArchive : public CLockedHashTable<InFiEntry> {
public:
    CInFiArchive() = default;
    ~CInFiArchive() override { Close(); }

    // 1 when the package is open. Any failure leaves the archive closed, except a null path, which
    // changes nothing.
    int Open(const char* path);
    // Closes every stream still open and empties the index.
    void Close();

    // Null when closed, for an unknown name, or when the package file cannot be opened again. The
    // stream belongs to the archive: give it back with CloseEntry, or it goes with Close.
    InFiStream* OpenEntry(const char* name);
    // 1 when the stream was one of this archive's and is now closed; 0 otherwise.
    int CloseEntry(InFiStream* stream);

    const InFiEntry* FindEntry(const char* name) { return Find(name); }
    bool AddEntry(const InFiEntry& entry) { return Insert(entry.name.c_str(), entry); }

    bool IsOpen() const { return isOpen_ != 0; }
    const char* GetPath() const { return path_.c_str() ? path_.c_str() : ""; }

private:
    CLockedList<std::unique_ptr<InFiStream>> openStreams_;
    CShortString path_;
    int isOpen_ = 0;
};

// A file written beside its target and renamed over it only on Commit, so that a failed write never
// leaves a half-written target behind; without Commit the temporary file is removed.
#pragma once

#include "core/infi/infi_format.h"

#include <cstdio>
#include <string>

namespace infi {

class TempFile {
public:
    explicit TempFile(const std::string& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Null when the temporary file could not be made.
    std::FILE* File() const { return file_.get(); }
    // Flushes, syncs and renames over the target; false (and the target untouched) on any failure.
    bool Commit();

private:
    std::string target_;
    std::string path_;
    FileHandle file_;
};

} // namespace infi

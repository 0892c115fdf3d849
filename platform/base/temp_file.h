// A file written beside its target and renamed over it only on Commit, so that a failed write never
// leaves a half-written target behind (or none where the old one was); without Commit the temporary
// file is removed. The new file gets ordinary permissions (0666 less the umask).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// The temporary file of a target is named target + kTempFileMark + the writer's pid + "-" + a
// number of that process, so that a later start can tell whose it is (see stale_temp_files.h).
inline constexpr std::string_view kTempFileMark = ".tmp";

class TempFile {
public:
    explicit TempFile(const std::string& target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Null when the temporary file could not be made; errno says why.
    std::FILE* File() const { return file_.get(); }
    // Flushes, syncs and renames over the target; false (and the target untouched) on any failure,
    // with errno saying why. Neither this nor the destructor's clean-up changes errno after a failure,
    // so a caller can still name the reason once the TempFile is gone.
    bool Commit();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::string target_;
    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
};

} // namespace plat

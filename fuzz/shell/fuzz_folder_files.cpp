// Reads arbitrary bytes as "directory.dat" and "musicdirectory.ini" and checks that what was read
// saves and loads back the same (values holding a CR excepted: the reader cuts a line at its last CR).
#include "shell/folder_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scratch_input.h"

namespace {

bool HasCr(const std::string& s) {
    return s.find('\r') != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = fuzzinput::WriteScratch(data, size, "folders-in");
    static const std::string out = fuzzinput::ScratchPath("folders-out");
    std::array<std::string, 4> folders;
    if (LoadDirectoryDat(in, folders)) {
        std::array<std::string, 4> back;
        if (!SaveDirectoryDat(out, folders) || !LoadDirectoryDat(out, back)) {
            std::abort();
        }
        if (std::none_of(folders.begin(), folders.end(), HasCr) && back != folders) {
            std::abort();
        }
    }
    std::vector<std::string> music{"kept"};
    LoadMusicFolders(in, music);
    if (music.empty() || music.front() != "kept") {
        std::abort(); // loading adds to the folders already known
    }
    music.erase(music.begin());
    std::vector<std::string> back;
    if (!SaveMusicFolders(out, music)) {
        std::abort();
    }
    LoadMusicFolders(out, back);
    if (back.size() != music.size() || (std::none_of(music.begin(), music.end(), HasCr) && back != music)) {
        std::abort();
    }
    std::remove(out.c_str());
    return 0;
}

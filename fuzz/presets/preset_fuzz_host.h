// What the preset readers need around them in a fuzz run: an image library, a preset list in
// memory, a chosen music file, and a scratch file for the input (the readers take paths). Every
// run starts from an empty store, library and list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "presets/files/import_images.h"
#include "presets/files/preset_file.h"
#include "presets/files/preset_files_host.h"
#include "presets/files/preset_list_registry.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_options.h"
#include "presets/store/preset_store.h"

namespace presetfuzz {

class Host : public CPresetFilesHost {
public:
    CPresetImageLibrary* ImageLibrary() override { return library; }
    int PresetItemCount() override { return static_cast<int>(names.size()); }
    std::string PresetItemName(int p) override { return names[static_cast<std::size_t>(p)]; }
    int AddPresetItem(const std::string& name, const std::string&, const ImageBytes&) override {
        names.push_back(name);
        return static_cast<int>(names.size()) - 1;
    }
    std::optional<std::string> ChooseMusicFile() override { return std::string("/nonexistent/song.wav"); }

    CPresetImageLibrary* library = nullptr;
    std::vector<std::string> names;
};

// A preset entry is larger than the default input cap of the fuzz runs; lists hold several.
inline void RaiseInputCap(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char cap[] = "-max_len=1048576";
    args.assign(*argv, *argv + *argc);
    args.push_back(cap);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// The scratch file every input is written over.
inline const std::string& WriteInput(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string path = [extension] {
        std::string pattern = std::string("/tmp/kalevo-fuzz-preset-XXXXXX") + extension;
        const int fd = mkstemps(pattern.data(), static_cast<int>(std::strlen(extension)));
        if (fd >= 0) {
            close(fd);
        }
        return pattern;
    }();
    static const bool cleanup = [] {
        std::atexit([] { unlink(path.c_str()); });
        return true;
    }();
    (void)cleanup;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Runs one import against a fresh program state.
template <class Import>
void RunImport(Import import) {
    CPresetImageLibrary library;
    Host host;
    host.library = &library;
    SetPresetFilesHost(&host);
    {
        CPresetFile file;
        import(file);
    }
    SetPresetFilesHost(nullptr);
    PresetStore.FreeAll();
    PresetOptionsMap.clear();
    OpenedPresetLists.Clear();
}

} // namespace presetfuzz

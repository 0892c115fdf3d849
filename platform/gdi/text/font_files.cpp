// FreeType through a counting allocator, and the font files it has open.
#include "platform/gdi/internal/font_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include FT_MODULE_H
#include FT_SIZES_H

#include "platform/gdi/internal/font_memory.h"

namespace gdi {

namespace {

// FreeType's memory may hold this much; open files are closed while it holds more than the first
// figure, so that loading and rendering a glyph has the rest.
constexpr std::size_t kFreeTypeBudget = 16u << 20;
constexpr std::size_t kOpenFilesBytes = 12u << 20;
// Pixel sizes kept set up on one open file.
constexpr std::size_t kSizesPerFile = 8;

// Each block carries its size in front of it: FreeType frees without saying how much.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(FT_Memory, long size) {
    const auto bytes = static_cast<std::size_t>(size);
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + bytes));
    if (!block) {
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof(bytes));
    FontMemory& memory = TheFontMemory();
    memory.freeType += bytes;
    memory.NotePeak();
    return block + kHeader;
}

void Free(FT_Memory, void* data) {
    if (!data) {
        return;
    }
    auto* block = static_cast<unsigned char*>(data) - kHeader;
    std::size_t bytes = 0;
    std::memcpy(&bytes, block, sizeof(bytes));
    TheFontMemory().freeType -= bytes;
    std::free(block);
}

void* Reallocate(FT_Memory memory, long currentSize, long newSize, void* data) {
    void* fresh = Allocate(memory, newSize);
    if (fresh && data) {
        std::memcpy(fresh, data, static_cast<std::size_t>(std::min(currentSize, newSize)));
    }
    if (fresh) {
        Free(memory, data);
    }
    return fresh;
}

FT_Library Library() {
    static FT_MemoryRec_ memory{nullptr, &Allocate, &Free, &Reallocate};
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_New_Library(&memory, &lib) != 0) {
            return static_cast<FT_Library>(nullptr);
        }
        FT_Add_Default_Modules(lib);
        FT_Set_Default_Properties(lib);
        return lib;
    }();
    return library;
}

struct OpenFile {
    FontFileId id = kNoFontFile;
    FT_Face face = nullptr;
    std::vector<std::pair<int, FT_Size>> sizes; // most recently used first
};

struct Files {
    std::map<std::pair<std::string, int>, FontFileId> ids;
    std::vector<std::pair<std::string, int>> names; // by id
    std::vector<bool> broken;                       // by id: FreeType cannot open it
    std::list<OpenFile> open;                       // most recently used first
};

Files& TheFiles() {
    static Files* files = new Files; // faces are only ever closed while the program runs
    return *files;
}

// The open file, now first in the list; null when it cannot be opened.
OpenFile* Touch(FontFileId id) {
    Files& files = TheFiles();
    if (id >= files.names.size() || files.broken[id]) {
        return nullptr;
    }
    const auto it = std::find_if(files.open.begin(), files.open.end(),
                                 [id](const OpenFile& file) { return file.id == id; });
    if (it != files.open.end()) {
        files.open.splice(files.open.begin(), files.open, it);
        return &files.open.front();
    }
    FT_Face face = nullptr;
    const auto& [path, index] = files.names[id];
    if (!Library() || FT_New_Face(Library(), path.c_str(), index, &face) != 0) {
        files.broken[id] = true;
        return nullptr;
    }
    files.open.push_front(OpenFile{id, face, {}});
    return &files.open.front();
}

// Closes the least recently used files, never the first, while FreeType holds more than its share.
void Trim() {
    Files& files = TheFiles();
    while (files.open.size() > 1 && TheFontMemory().freeType.load() > kOpenFilesBytes) {
        FT_Done_Face(files.open.back().face); // its sizes go with it
        files.open.pop_back();
    }
}

} // namespace

FontFileId FontFileOf(const std::string& path, int index) {
    Files& files = TheFiles();
    const auto [it, added] = files.ids.emplace(std::make_pair(path, index), FontFileId(files.names.size()));
    if (added) {
        files.names.emplace_back(path, index);
        files.broken.push_back(false);
    }
    return it->second;
}

FT_Face FontFileFace(FontFileId file) {
    OpenFile* open = Touch(file);
    Trim();
    return open ? open->face : nullptr;
}

FT_Face SizedFontFace(FontFileId file, int pixelSize) {
    OpenFile* open = Touch(file);
    if (!open) {
        return nullptr;
    }
    auto& sizes = open->sizes;
    const auto it = std::find_if(sizes.begin(), sizes.end(),
                                 [pixelSize](const auto& size) { return size.first == pixelSize; });
    if (it != sizes.end()) {
        std::rotate(sizes.begin(), it, it + 1);
        FT_Activate_Size(sizes.front().second);
    } else {
        FT_Size size = nullptr;
        if (FT_New_Size(open->face, &size) != 0) {
            return nullptr;
        }
        FT_Activate_Size(size);
        FT_Set_Pixel_Sizes(open->face, 0, static_cast<FT_UInt>(pixelSize));
        sizes.insert(sizes.begin(), {pixelSize, size});
        if (sizes.size() > kSizesPerFile) {
            FT_Done_Size(sizes.back().second);
            sizes.pop_back();
        }
    }
    Trim();
    return open->face;
}

std::size_t FreeTypeBytes() {
    return TheFontMemory().freeType.load();
}

std::size_t FreeTypeBudget() {
    return kFreeTypeBudget;
}

std::size_t OpenFontFiles() {
    return TheFiles().open.size();
}

} // namespace gdi

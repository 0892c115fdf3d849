/*
 * Keeps image entries in maps by group and file name, with a common map as fallback, and makes
 * their textures on request. Lookup tries the given group and then the common map, and most reads
 * go through it. SetCurrentGroup moves the current group to previous, and texture loading and
 * FindAnyEntry depend on that pair. Textures are built from the bytes kept in each entry, so they
 * can be released and made again.
 */
#include "presets/library/preset_image_library.h"

#include <cstring>

#include "core/image/image_helpers.h"
#include "presets/record/preset_record.h"

namespace {

// A deep copy. Size 0 still allocates one byte, so data is not null in the copy.
std::unique_ptr<ImageBytes> CopyBytes(const ImageBytes* from) {
    if (!from) {
        return nullptr;
    }
    auto copy = std::make_unique<ImageBytes>();
    copy->size = from->size;
    copy->data = std::make_unique<char[]>(static_cast<std::size_t>(from->size > 0 ? from->size : 1));
    if (from->size > 0) {
        std::memcpy(copy->data.get(), from->data.get(), static_cast<std::size_t>(from->size));
    }
    return copy;
}

} // namespace

CPresetImageLibrary* PresetImages = nullptr;

// source_ is already built when the body runs, so the effects can be given it here. A later
// library replaces this one in both places.
CPresetImageLibrary::CPresetImageLibrary() {
    SetEffectTextureSource(&source_);
    PresetImages = this;
}

CPresetImageLibrary::~CPresetImageLibrary() {
    // Destroying an older library must not cut the effects off from a newer one, so only the
    // library still published detaches itself.
    if (PresetImages == this) {
        SetEffectTextureSource(nullptr);
        PresetImages = nullptr;
    }
}

// The bytes move into the entry only after they were decoded. A file that fails still yields a
// non-null entry, so AddImage takes its name and returns true, while GetImageFile gives null for
// it.
CPresetImageLibrary::Entry CPresetImageLibrary::MakeEntry(std::unique_ptr<ImageBytes> bytes, int boxWidth,
                                                          int boxHeight) const {
    auto entry = std::make_shared<PresetImageEntry>();
    std::unique_ptr<YImage> fitted = bytes ? LoadImageFitted(bytes.get(), boxWidth, boxHeight) : nullptr;
    if (!fitted) {
        // Kept without bytes and preview: it never gets a texture.
        return entry;
    }
    entry->preview = fitted->ToBmpMemory();
    entry->bytes = std::move(bytes);
    return entry;
}

bool CPresetImageLibrary::AddImage(std::string group, std::string file, std::unique_ptr<ImageBytes> bytes,
                                   int boxWidth, int boxHeight) {
    // Checked before MakeEntry, so a duplicate costs no decoding; the bytes passed in are then
    // freed.
    auto it = groups_.find(group);
    if (it != groups_.end() && it->second.count(file) != 0) {
        return false;
    }
    return InsertEntry(std::move(group), std::move(file), MakeEntry(std::move(bytes), boxWidth, boxHeight));
}

bool CPresetImageLibrary::AddCommonImage(std::string file, std::unique_ptr<ImageBytes> bytes, int boxWidth,
                                         int boxHeight) {
    if (common_.count(file) != 0) {
        return false;
    }
    common_.emplace(std::move(file), MakeEntry(std::move(bytes), boxWidth, boxHeight));
    return true;
}

// Creates the group if it is new. An entry already under that file name stays, and the result is
// false.
bool CPresetImageLibrary::InsertEntry(std::string group, std::string file, Entry entry) {
    return groups_[group].emplace(std::move(file), std::move(entry)).second;
}

// The source may also be a common image, since FindEntry falls back to those. The copy has its own
// bytes and preview and starts without textures.
bool CPresetImageLibrary::CopyImage(std::string sourceGroup, std::string targetGroup, std::string file) {
    const PresetImageEntry* from = FindEntry(sourceGroup, file);
    if (!from) {
        return false;
    }
    auto entry = std::make_shared<PresetImageEntry>();
    entry->bytes = CopyBytes(from->bytes.get());
    entry->preview = CopyBytes(from->preview.get());
    // InsertEntry would keep an old image, so it is removed first. This must follow the copying:
    // with equal source and target groups it can free the entry that from points to.
    RemoveImage(targetGroup, file);
    return InsertEntry(std::move(targetGroup), std::move(file), std::move(entry));
}

// True means that the group exists, even if it lacked the file. An entry shared with another group
// lives on there.
bool CPresetImageLibrary::RemoveImage(std::string group, std::string file) {
    auto it = groups_.find(group);
    if (it == groups_.end()) {
        return false;
    }
    it->second.erase(file);
    return true;
}

bool CPresetImageLibrary::RemoveGroup(std::string group) {
    return groups_.erase(group) != 0;
}

// With "Rain" and "Rain(2)" present, "Rain" becomes "Rain(3)". Only the shared pointers are
// copied, so a texture made through one group serves both. For an unknown group the free name is
// returned but no group is made.
std::string CPresetImageLibrary::DuplicateGroup(std::string group) {
    std::string name;
    for (int n = 2;; ++n) {
        name = group + "(" + std::to_string(n) + ")";
        if (groups_.count(name) == 0) {
            break;
        }
    }
    auto it = groups_.find(group);
    if (it != groups_.end()) {
        FileMap copy = it->second;
        groups_.emplace(name, std::move(copy));
    }
    return name;
}

bool CPresetImageLibrary::HasImage(std::string file, std::string group) const {
    if (!group.empty()) {
        auto it = groups_.find(group);
        if (it != groups_.end() && it->second.count(file) != 0) {
            return true;
        }
    }
    return common_.count(file) != 0;
}

// After "A" and then "B", current_ is "B" and previous_ is "A"; applying "B" again makes both "B".
int CPresetImageLibrary::SetCurrentGroup(std::string name) {
    previous_ = std::move(current_);
    current_ = std::move(name);
    return 1;
}

// The group comes first, so a preset's own file hides a common one of the same name. The pointer
// leads into the map and is valid only until that file is erased.
const CPresetImageLibrary::Entry* CPresetImageLibrary::Lookup(const std::string& group,
                                                              const std::string& file) const {
    auto it = groups_.find(group);
    if (it != groups_.end()) {
        auto found = it->second.find(file);
        if (found != it->second.end()) {
            return &found->second;
        }
    }
    auto common = common_.find(file);
    return common != common_.end() ? &common->second : nullptr;
}

PresetImageEntry* CPresetImageLibrary::FindEntry(std::string group, std::string file) const {
    const Entry* entry = Lookup(group, file);
    return entry ? entry->get() : nullptr;
}

// The first FindEntry already covers the common images, so they win over the previous group and
// all others. The remaining groups are searched in name order.
PresetImageEntry* CPresetImageLibrary::FindAnyEntry(std::string file) const {
    if (PresetImageEntry* entry = FindEntry(current_, file)) {
        return entry;
    }
    if (PresetImageEntry* entry = FindEntry(previous_, file)) {
        return entry;
    }
    for (const auto& [name, files] : groups_) {
        if (name == current_ || name == previous_) {
            continue;
        }
        auto found = files.find(file);
        if (found != files.end()) {
            return found->second.get();
        }
    }
    return nullptr;
}

ImageBytes* CPresetImageLibrary::GetImageFile(std::string group, std::string file) const {
    PresetImageEntry* entry = FindEntry(std::move(group), std::move(file));
    return entry ? entry->bytes.get() : nullptr;
}

ImageBytes* CPresetImageLibrary::GetPreview(std::string file) const {
    PresetImageEntry* entry = FindAnyEntry(std::move(file));
    return entry ? entry->preview.get() : nullptr;
}

ImageBytes* CPresetImageLibrary::GetGroupPreview(std::string group, std::string file) const {
    PresetImageEntry* entry = FindEntry(std::move(group), std::move(file));
    return entry ? entry->preview.get() : nullptr;
}

// Only looks up: the result is null until a load has made the texture for this screen.
YDXTexture* CPresetImageLibrary::GetTexture(std::string file, int screen) const {
    if (screen < 0 || screen > 1) {
        return nullptr;
    }
    PresetImageEntry* entry = FindAnyEntry(std::move(file));
    return entry ? entry->textures[screen].get() : nullptr;
}

// False can also mean that the texture was already there; it is kept as it is. The slot is filled
// only after the texture was created.
bool CPresetImageLibrary::CreateTexture(PresetImageEntry* entry, std::string file, int filter,
                                        IDirect3DDevice9* device, int screen, int mipLevels) {
    (void)file;
    if (!entry || screen < 0 || screen > 1 || entry->textures[screen] || !entry->bytes) {
        return false;
    }
    auto texture = std::make_unique<YDXTexture>();
    // A negative level count asks for the full chain, as 0 does.
    const unsigned levels = mipLevels < 0 ? 0u : static_cast<unsigned>(mipLevels);
    if (!texture->CreateFromFileInMemory(device, entry->bytes->data.get(),
                                         static_cast<unsigned>(entry->bytes->size),
                                         static_cast<DWORD>(filter), levels)) {
        return false;
    }
    entry->textures[screen] = std::move(texture);
    return true;
}

bool CPresetImageLibrary::LoadTexture(std::string file, int filter, IDirect3DDevice9* device, int screen,
                                      int mipLevels, int usePreviousGroup) {
    const std::string& group = usePreviousGroup == 1 ? previous_ : current_;
    auto it = groups_.find(group);
    // The placeholder iterator is never compared or read, because the test below checks for a
    // missing group first.
    auto found = it == groups_.end() ? FileMap::iterator{} : it->second.find(file);
    if (it == groups_.end() || found == it->second.end()) {
        return LoadCommonTexture(std::move(file), filter, device, screen, mipLevels);
    }
    // A file found in the group does not fall back to the common images, even if its entry has no
    // bytes.
    return CreateTexture(found->second.get(), std::move(file), filter, device, screen, mipLevels);
}

bool CPresetImageLibrary::LoadCommonTexture(std::string file, int filter, IDirect3DDevice9* device,
                                            int screen, int mipLevels) {
    auto it = common_.find(file);
    if (it == common_.end()) {
        return false;
    }
    PresetImageEntry* entry = it->second.get();
    return CreateTexture(entry, std::move(file), filter, device, screen, mipLevels);
}

// Entries keep their bytes and previews. An entry shared by several groups is simply reset again.
int CPresetImageLibrary::ReleaseTextures() {
    auto release = [](FileMap& files) {
        for (auto& [file, entry] : files) {
            entry->textures[0].reset();
            entry->textures[1].reset();
        }
    };
    for (auto& [name, files] : groups_) {
        release(files);
    }
    release(common_);
    return 1;
}

void CPresetImageLibrary::LoadPresetTextures(const PresetData& preset, IDirect3DDevice9* device, int screen,
                                             int usePreviousGroup) {
    // The clamp keeps the index inside the array: a count of -3 loads nothing, and one above
    // kPresetListSlots stops at the last slot.
    const int shapes = std::min(std::max(preset.nShapeCnt, 0), kPresetListSlots);
    for (int i = 0; i < shapes; ++i) {
        LoadTexture(preset.aStrShape[static_cast<std::size_t>(i)], kShapeTextureFilter, device, screen,
                    kShapeTextureLevels, usePreviousGroup);
    }
    const int backgrounds = std::min(std::max(preset.nBgCnt, 0), kPresetListSlots);
    for (int i = 0; i < backgrounds; ++i) {
        LoadTexture(preset.aStrBg[static_cast<std::size_t>(i)], kBackgroundTextureFilter, device, screen,
                    kBackgroundTextureLevels, usePreviousGroup);
    }
}

// Free memory equal to the need counts as enough.
int CPresetImageLibrary::PurgeTextures() {
    if (!host_ || host_->QueryVideoMemory() >= host_->VideoMemoryNeeded()) {
        return 0;
    }
    // Releasing comes first: it frees memory, and CreateTexture refuses a slot that is still
    // filled.
    ReleaseTextures();
    // Capped at 2 because an entry has two texture slots.
    for (int screen = 0; screen < host_->ScreenCount() && screen < 2; ++screen) {
        IDirect3DDevice9* device = host_->ScreenDevice(screen);
        LoadPresetTextures(host_->CurrentPreset(), device, screen, 0);
        // The last argument 1 takes the images from previous_, the group that belongs to the
        // preset fading out.
        LoadPresetTextures(host_->PreviousPreset(), device, screen, 1);
        // The fills are loaded by name because the presets' lists need not contain them.
        for (const char* fill : {"51b-w-b.bmp", "51w-b.bmp"}) {
            LoadCommonTexture(fill, kShapeTextureFilter, device, screen, kShapeTextureLevels);
        }
    }
    return 1;
}

// Every image file the presets use, grouped by preset name, beside a common group of built-in
// shapes that every preset may use. Each image keeps its file bytes, a small BMP preview and, made
// on demand, one texture per screen, which is how the effects reach their images.
//
// All changes run on the user-interface thread; the engine thread only looks textures up, every
// frame. Callers that change what the preset on screen shows hold the engine in the render pause.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/d3d/dx_resources.h"
#include "core/image/image_bytes.h"
#include "engine/effects/effect_host.h"

struct PresetData;

struct PresetImageEntry {
    std::unique_ptr<ImageBytes> bytes;   // null for a file that could not be decoded
    std::unique_ptr<ImageBytes> preview; // a BMP file of the image fitted into the caller's box
    std::unique_ptr<YDXTexture> textures[2];
};

// What a purge needs of the display outputs.
class CImageLibraryHost {
public:
    virtual ~CImageLibraryHost() = default;
    // Free video memory now, and what the current output mode needs (bytes).
    virtual unsigned long long QueryVideoMemory() = 0;
    virtual unsigned long long VideoMemoryNeeded() = 0;
    // Screens drawn, and each one's device.
    virtual int ScreenCount() = 0;
    virtual IDirect3DDevice9* ScreenDevice(int screen) = 0;
    // The preset on screen and the one fading out.
    virtual const PresetData& CurrentPreset() = 0;
    virtual const PresetData& PreviousPreset() = 0;
};

class CPresetImageLibrary {
public:
    using Entry = std::shared_ptr<PresetImageEntry>;
    using FileMap = std::map<std::string, Entry>;

    // The box of the previews that start-up makes of the built-in shapes.
    static constexpr int kCommonPreviewWidth = 79;
    static constexpr int kCommonPreviewHeight = 59;

    CPresetImageLibrary();
    virtual ~CPresetImageLibrary();
    CPresetImageLibrary(const CPresetImageLibrary&) = delete;
    CPresetImageLibrary& operator=(const CPresetImageLibrary&) = delete;

    // The library takes over the bytes; false (the old image kept) when the group has the file.
    bool AddImage(std::string group, std::string file, std::unique_ptr<ImageBytes> bytes, int boxWidth,
                  int boxHeight);
    bool AddCommonImage(std::string file, std::unique_ptr<ImageBytes> bytes, int boxWidth, int boxHeight);
    bool InsertEntry(std::string group, std::string file, Entry entry);
    // An entry of the bytes with its preview, not yet in any group; one entry may go into several
    // groups (InsertEntry), which then share its bytes and textures.
    Entry MakeEntry(std::unique_ptr<ImageBytes> bytes, int boxWidth, int boxHeight) const;
    bool CopyImage(std::string sourceGroup, std::string targetGroup, std::string file);
    bool RemoveImage(std::string group, std::string file);
    bool RemoveGroup(std::string group);
    // The first free name "group(n)", n from 2; the copy shares the group's entries.
    std::string DuplicateGroup(std::string group);
    bool HasImage(std::string file, std::string group) const;
    int SetCurrentGroup(std::string name);

    PresetImageEntry* FindEntry(std::string group, std::string file) const;
    PresetImageEntry* FindAnyEntry(std::string file) const;
    ImageBytes* GetImageFile(std::string group, std::string file) const;
    ImageBytes* GetPreview(std::string file) const;
    ImageBytes* GetGroupPreview(std::string group, std::string file) const;
    YDXTexture* GetTexture(std::string file, int screen) const;

    bool CreateTexture(PresetImageEntry* entry, std::string file, int filter, IDirect3DDevice9* device,
                       int screen, int mipLevels);
    bool LoadTexture(std::string file, int filter, IDirect3DDevice9* device, int screen, int mipLevels,
                     int usePreviousGroup);
    bool LoadCommonTexture(std::string file, int filter, IDirect3DDevice9* device, int screen, int mipLevels);
    // 1 when free video memory fell below the need and the textures of the presets on screen were
    // made again; 0 otherwise (also without a host).
    int PurgeTextures();
    int ReleaseTextures();

    void SetHost(CImageLibraryHost* host) { host_ = host; }
    // The group of the preset applied last.
    std::string GetCurrentGroup() const { return current_; }
    const std::string& CurrentGroup() const { return current_; }
    const std::string& PreviousGroup() const { return previous_; }

private:
    // The effects find their textures through the library while it lives.
    class TextureSource : public CEffectTextureSource {
    public:
        explicit TextureSource(const CPresetImageLibrary& library) : library_(library) {}
        YDXTexture* GetTexture(const std::string& name, int screen) override {
            return library_.GetTexture(name, screen);
        }

    private:
        const CPresetImageLibrary& library_;
    };

    const Entry* Lookup(const std::string& group, const std::string& file) const;
    void LoadPresetTextures(const PresetData& preset, IDirect3DDevice9* device, int screen,
                            int usePreviousGroup);

    std::map<std::string, FileMap> groups_;
    FileMap common_;
    std::string current_;
    std::string previous_;
    CImageLibraryHost* host_ = nullptr;
    TextureSource source_{*this};
};

// The program's one library: the last one made, while it lives (the main window makes it at start-up
// and deletes it after the devices' textures are released). Null before and after.
extern CPresetImageLibrary* PresetImages;

// Texture filters and mipmap chains the callers use: point sampling with dithering and a full chain
// for shapes and the outline fills, no filtering and one level for backgrounds.
inline constexpr int kShapeTextureFilter = 2 | 0x00080000; // point | dither
inline constexpr int kShapeTextureLevels = 0;
inline constexpr int kBackgroundTextureFilter = 1; // none
inline constexpr int kBackgroundTextureLevels = 1;

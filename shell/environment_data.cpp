// Loading the data the rest of the player reads: analysis tables, settings texts, skin bitmaps, the
// built-in options blocks; cutting the skin's small state images and the player background strips.
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/infi/infi_archive.h"
#include "core/thread/nthread.h"
#include "engine/analysis/analysis_tables.h"
#include "engine/engine_globals.h"
#include "engine/outputs/output_globals.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "presets/library/preset_image_library.h"
#include "presets/store/preset_options_text.h"
#include "presets/store/preset_store.h"
#include "shell/folder_files.h"
#include "shell/info_settings.h"
#include "shell/main_window.h"
#include "shell/package_entry.h"
#include "shell/shell_globals.h"
#include "shell/shipped_settings.h"

namespace {

// Something at the path that is no regular file: a folder, a FIFO (which a read would wait on), a
// device, a link that leads to none (dangling, or in a loop). Unlike a missing or damaged settings
// file it says nothing of the install.
bool IsThereButNoFile(const std::string& path) {
    // lstat looks at the entry itself, so a link counts as present even when its target does not.
    // Failure here means that nothing can be found under the name.
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        return false;
    }
    // stat follows links. If it fails after lstat succeeded, the link leads nowhere; a link to a
    // regular file is an ordinary settings file and gives false.
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode);
}

// The settings file, or the shipped settings where its name is taken by something that is no file:
// the player starts on them, and the close says that it could not save them there.
bool LoadSettingsFile(CIniFile& store, const std::string& path) {
    // Loading is tried first, so the shipped settings never replace a file that can be read. A
    // missing or damaged file gives false, which makes LoadEnvironmentData give up.
    if (store.Load(path.c_str(), 0)) {
        return true;
    }
    if (!IsThereButNoFile(path)) {
        return false;
    }
    plat::DebugOut("shell: %s is no file: the shipped settings are used\n", path.c_str());
    const std::string_view shipped = ShippedSettingsText();
    return store.LoadFromMemory(shipped.data(), static_cast<unsigned>(shipped.size()), 0) != 0;
}

// False covers both an entry that cannot be read and one that does not parse; only a load result
// of exactly 1 counts as success.
bool LoadStore(CInFiArchive& archive, const char* name, CIniFile& store) {
    std::vector<BYTE> bytes;
    if (!ReadPackageEntry(archive, name, bytes)) {
        return false;
    }
    if (store.LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                             0) != 1) {
        plat::DebugOut("shell: %s does not parse\n", name);
        return false;
    }
    return true;
}

// The bitmap is decoded from memory, so the entry's bytes are needed only during this call.
bool LoadSkin(CInFiArchive& archive, const char* name, YImage& image) {
    std::vector<BYTE> bytes;
    if (!ReadPackageEntry(archive, name, bytes)) {
        return false;
    }
    if (!image.LoadBmpFromMemory(bytes.data(), bytes.size())) {
        plat::DebugOut("shell: %s is no bitmap\n", name);
        return false;
    }
    return true;
}

// An entry of another type comes back as a zero rectangle. Both cutting methods below test for a
// positive width and height, so they skip it without a separate error path.
RECT StoredRect(CIniFile& store, const char* section, const char* key) {
    const PropValue v = store.GetEntry(section, key);
    return v.GetType() == PROP_RECT ? v.AsRect() : RECT{};
}

// Names the skin picture a piece is cut from; CutSkinImages maps Control to ControlSkin and
// SoundControl to SoundControlSkin.
enum class Sheet { Control, SoundControl };

// Section and key locate the piece's rectangle in ControlImageStore. The entry's position in the
// table is also its index in SkinStateImages, so moving an entry moves its image.
struct StateImage {
    const char* section;
    const char* key;
    Sheet sheet;
};

// The 41 slider, player-slider and choose-button pieces, by index.
constexpr std::array<StateImage, 41> kStateImages = {{
    {"Slider", "SliderChannel_Inact_11", Sheet::Control},
    {"Slider", "SliderChannel_Inact_12", Sheet::Control},
    {"Slider", "SliderChannel_Inact_13", Sheet::Control},
    {"Slider", "SliderThumb_Act_11", Sheet::Control},
    {"Slider", "SliderThumb_Act_12", Sheet::Control},
    {"Slider", "SliderThumb_Act_13", Sheet::Control},
    {"Slider", "SliderThumb_Act_21", Sheet::Control},
    {"Slider", "SliderThumb_Act_22", Sheet::Control},
    {"Slider", "SliderThumb_Act_23", Sheet::Control},
    {"Slider", "SliderThumb_Act_31", Sheet::Control},
    {"Slider", "SliderThumb_Act_32", Sheet::Control},
    {"Slider", "SliderThumb_Act_33", Sheet::Control},
    {"Slider", "SliderThumb_Dis_11", Sheet::Control},
    {"Slider", "SliderThumb_Dis_12", Sheet::Control},
    {"Slider", "SliderThumb_Dis_13", Sheet::Control},
    {"Slider", "SliderThumb_Dis_21", Sheet::Control},
    {"Slider", "SliderThumb_Dis_22", Sheet::Control},
    {"Slider", "SliderThumb_Dis_23", Sheet::Control},
    {"Slider", "SliderThumb_Dis_31", Sheet::Control},
    {"Slider", "SliderThumb_Dis_32", Sheet::Control},
    {"Slider", "SliderThumb_Dis_33", Sheet::Control},
    {"PlayerSlider", "PlayerSliderChannel_Inact_11", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderChannel_Inact_12", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderChannel_Inact_13", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_11", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_12", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_13", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_21", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_22", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_23", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_31", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_32", Sheet::SoundControl},
    {"PlayerSlider", "PlayerSliderThumb_Act_33", Sheet::SoundControl},
    {"Combo", "ComboBtn_Act_13", Sheet::Control},
    {"Combo", "ComboBtn_Act_23", Sheet::Control},
    {"Combo", "ComboBtn_Act_33", Sheet::Control},
    {"Combo", "ComboBtn_Dis_13", Sheet::Control},
    {"Combo", "ComboBtn_Dis_23", Sheet::Control},
    {"Combo", "ComboBtn_Dis_33", Sheet::Control},
    {"Combo", "ComboBtn_Dis", Sheet::Control},
    {"Combo", "ComboBtn_Act", Sheet::Control},
}};

// The built-in images every preset may use: the firework shapes, then the basic shapes.
const std::array<const char*, 49> kCommonImages = {
    "A-FireWorks02.bmp", "A-FireWorks04.bmp", "A-FireWorks06.bmp", "A-FireWorks08.bmp", "A-FireWorks10.bmp",
    "A-FireWorks12.bmp", "A-FireWorks14.bmp", "A-FireWorks16.bmp", "A-FireWorks18.bmp", "A-FireWorks20.bmp",
    "A-FireWorks21.bmp", "A-FireWorks22.bmp", "A-FireWorks24.bmp", "A-FireWorks26.bmp", "A-FireWorks28.bmp",
    "A-FireWorks30.bmp", "A-FireWorks32.bmp", "A-FireWorks34.bmp", "A-FireWorks36.bmp", "A-FireWorks38.bmp",
    "A-FireWorks40.bmp", "A-FireWorks42.bmp", "A-FireWorks44.bmp", "A-FireWorks46.bmp", "A-FireWorks47.bmp",
    "A-FireWorks48.bmp", "A-FireWorks50.bmp", "A-FireWorks51.bmp", "A-FireWorks52.bmp", "Basic01.bmp",
    "Basic02.bmp",       "Basic03.bmp",       "Basic04.bmp",       "Basic05.bmp",       "Basic06.bmp",
    "Basic07.bmp",       "Basic08.bmp",       "Basic09.bmp",       "Basic10.bmp",       "Basic11.bmp",
    "Basic12.bmp",       "Basic13.bmp",       "Basic14.bmp",       "Basic15.bmp",       "Basic16.bmp",
    "Basic17.bmp",       "Basic18.bmp",       "Basic19.bmp",       "Basic20.bmp",
};

} // namespace

// Gives the index under which CutSkinImages stores the piece: "SliderChannel_Inact_11" is 0,
// "PlayerSliderChannel_Inact_11" is 21 and "ComboBtn_Act" is 40. The section is not compared, so
// keys must be unique across sections. An unknown key gives -1, which must not be used as an
// index.
int SkinStateImageIndex(const char* key) {
    for (std::size_t i = 0; i < kStateImages.size(); ++i) {
        if (std::strcmp(kStateImages[i].key, key) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An unsupported size is not rounded to the nearest one: 600, 3000 and 8192 all become 1024.
int ClampFftSize(int size) {
    return (size == 512 || size == 1024 || size == 2048 || size == 4096) ? size : 1024;
}

// Returns 0 at the first required piece that fails, leaving what was loaded before it in place.
// The order matters: the settings must be read before InfoSettings is filled, and the image
// archive must be open before the skins are taken from it. LoadResources, CutSkinImages and
// LoadPlayerBackgrounds work on the stores and skins filled here.
int CKLV::LoadEnvironmentData() {
    NtFamilyFlag = GetWindowsVersion() <= 2 ? 0 : 1;
    if (!LoadAnalysisTables(DataFolder.c_str())) {
        plat::DebugOut("shell: the analysis tables are missing or short\n");
        return 0;
    }
    if (!LoadSettingsFile(ConfigStore, SettingsPath("config.ini"))) {
        plat::DebugOut("shell: cannot read %s\n", SettingsPath("config.ini").c_str());
        return 0;
    }
    CInFiArchive config;
    // A config.dat that cannot be opened is tolerated, but one that opens must deliver all five of
    // its entries, or the start fails.
    if (config.Open(plat::JoinPath(DataFolder, "config.dat").c_str())) {
        std::vector<BYTE> presets;
        // The chain stops at the first failure. Its outcome is kept in a variable so that the
        // archive is closed on both paths before the method returns. The preset text must give a
        // positive parse result; zero counts as a failure.
        const bool ok = LoadStore(config, "UILayOut-config.ini", LayoutStore) &&
                        LoadStore(config, "UIControl-Image-config.ini", ControlImageStore) &&
                        LoadStore(config, "uipresetimage_config.ini", PresetImageLayoutStore) &&
                        ReadPackageEntry(config, "preset_config.ini", presets) &&
                        PresetStore.Parse(reinterpret_cast<const char*>(presets.data()),
                                          static_cast<unsigned>(presets.size())) > 0 &&
                        LoadStore(config, "preset_extraConfig.ini", PresetOptionsStore);
        config.Close();
        if (!ok) {
            return 0;
        }
    } else {
        plat::DebugOut("shell: no config.dat: the layout and preset stores stay empty\n");
    }
    if (!ImageArchive.Open(plat::JoinPath(DataFolder, "image.dat").c_str())) {
        plat::DebugOut("shell: cannot open image.dat\n");
        return 0;
    }
    // All six skins are required, and loading stops at the first that is missing or is no bitmap.
    if (!LoadSkin(ImageArchive, "uicontrol_image.bmp", ControlSkin) ||
        !LoadSkin(ImageArchive, "uiaddon_image.bmp", AddonSkin) ||
        !LoadSkin(ImageArchive, "KLV-player.bmp", PlayerSkin) ||
        !LoadSkin(ImageArchive, "KLV-std.bmp", StdSkin) ||
        !LoadSkin(ImageArchive, "uipreset_image.bmp", PresetSkin) ||
        !LoadSkin(ImageArchive, "Sndcontrol-image.bmp", SoundControlSkin)) {
        return 0;
    }
    InfoSettings = ReadInfoSettings(ConfigStore);
    // The stored size is the engine's from here on; the panels are built after it.
    InfoSettings.FFT = ClampFftSize(InfoSettings.FFT);
    // Set from the clamped value, so the settings, the engine's size and the table agree: a stored
    // 3000 becomes 1024 in InfoSettings.FFT and FftSize, and the table is the one for 1024. The
    // table lookup must come after this line.
    FftSize = InfoSettings.FFT;
    CurrentAthTable = AthTableFor(FftSize);
    CPanelHost& panels = Panels();
    // The panels get their starting state from the settings just read, so this has to follow
    // ReadInfoSettings.
    panels.InfoStatus = InfoSettings.Status;
    panels.InfoTime = InfoSettings.Time;
    panels.InfoMute = InfoSettings.Mute;
    panels.InfoRepeat = InfoSettings.Repeat;
    panels.InfoShuffle = InfoSettings.SFL;
    std::array<std::string, 4> folders;
    // The four folders are taken together or not at all, and their order here is fixed by position
    // in the array. Neither this file nor the music folders can make the start fail.
    if (::LoadDirectoryDat(SettingsPath("directory.dat"), folders)) {
        LastPresetFolder = folders[0];
        LastShapeFolder = folders[1];
        LastBackgroundFolder = folders[2];
        LastMediaFolder = folders[3];
    }
    ::LoadMusicFolders(SettingsPath("musicdirectory.ini"), MusicFolders);
    return 1;
}

// Fills the image library from the shape archive and passes on the built-in presets' options. It
// needs ConfigStore, PresetStore and PresetOptionsStore loaded already, and uses screen 0's device
// for the mask textures. Only a shape archive that cannot be opened makes it return 0; single
// missing images do not.
int CKLV::LoadResources() {
    const int shapeSize = InfoAsInt(ConfigStore, "ShapeSize");
    // With any other size no archive is opened here. AddShapeImage then returns early while the
    // archive is closed, so the start goes on without these images.
    if (shapeSize == 64 || shapeSize == 128 || shapeSize == 256) {
        char name[32];
        // A size of 128 opens "Shape128.dat".
        std::snprintf(name, sizeof(name), "Shape%d.dat", shapeSize);
        if (!ShapeArchive.Open(plat::JoinPath(DataFolder, name).c_str())) {
            plat::DebugOut("shell: cannot open %s\n", name);
            return 0;
        }
    }
    // The shape and background images the built-in presets name, each read once.
    const int presets = StoreAsInt(PresetStore, "Base", "nValidCnt");
    // Preset names count from 1, so a count of 3 looks for Preset1 to Preset3. A number without a
    // preset is skipped and does not end the loop.
    for (int i = 1; i <= presets; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Preset%d", i);
        const PresetData* preset = PresetStore.FindPreset(name);
        if (!preset) {
            continue;
        }
        const auto addBoxes = [this](const PresetNameList& names, int count) {
            // The count comes from the preset data, so the second test keeps a count above the
            // number of slots from indexing past the list.
            for (int k = 0; k < count && k < kPresetListSlots; ++k) {
                const std::string& file = names[static_cast<std::size_t>(k)];
                // Several presets may name the same file; this test spares reading and adding it
                // again.
                if (!ImageLibrary.HasImage(file, "")) {
                    AddShapeImage(file.c_str());
                }
            }
        };
        addBoxes(preset->aStrShapeBox, preset->nShapeBoxCnt);
        // Backgrounds go through the same helper and into the same library as shapes, so a file
        // named in both lists is read once.
        addBoxes(preset->aStrBgBox, preset->nBgBoxCnt);
    }
    // The options blocks of the built-in presets, through the reader the tools and the fuzzer share.
    PutPresetOptionsFromText(PresetOptionsStore);
    for (const char* file : kCommonImages) {
        AddShapeImage(file);
    }
    // The two transition masks, and their textures on screen 0.
    for (const char* mask : {"51b-w-b.bmp", "51w-b.bmp"}) {
        AddShapeImage(mask);
        // The mask's image has to be in the library before its texture is asked for by name, hence
        // the order of these two calls.
        ImageLibrary.LoadCommonTexture(mask, kShapeTextureFilter, ScreenDevices[0].GetDevice(), 0, -1);
    }
    return 1;
}

// Adds one file of the shape archive to the library's common images. It does nothing when the
// archive is closed, the entry is absent or its bytes cannot be read, so callers may pass names
// without checking them. The tests run in that order, and an entry is read only once it has been
// found.
void CKLV::AddShapeImage(const char* file) {
    std::vector<BYTE> bytes;
    if (!ShapeArchive.IsOpen() || !ShapeArchive.FindEntry(file) ||
        !ReadPackageEntry(ShapeArchive, file, bytes)) {
        return;
    }
    // The library takes over this object through the move below, while `bytes` is gone when the
    // method returns. The data is therefore copied into a buffer that the image owns.
    auto image = std::make_unique<ImageBytes>();
    image->size = static_cast<int>(bytes.size());
    image->data = std::make_unique<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), image->data.get());
    ImageLibrary.AddCommonImage(file, std::move(image), CPresetImageLibrary::kCommonPreviewWidth,
                                CPresetImageLibrary::kCommonPreviewHeight);
}

// Cuts each small piece out of its skin picture. It must run after LoadEnvironmentData has filled
// the skins and ControlImageStore. The result is 1 even when pieces were skipped, so it does not
// tell whether they were all cut.
int CKLV::CutSkinImages() {
    for (std::size_t i = 0; i < kStateImages.size(); ++i) {
        const StateImage& s = kStateImages[i];
        YImage& sheet = s.sheet == Sheet::Control ? ControlSkin : SoundControlSkin;
        const RECT r = StoredRect(ControlImageStore, s.section, s.key);
        // Right and bottom are compared strictly, so an empty or reversed rectangle is skipped and
        // SkinStateImages[i] stays as it was. A rectangle from (10, 0) to (18, 6) passes as 8 wide
        // and 6 high.
        if (sheet.HasPicture() && r.right > r.left && r.bottom > r.top) {
            SkinStateImages[i].CreateFromImage(sheet, r);
        }
    }
    return 1;
}

// Cuts ten player backgrounds of three parts each from PlayerSkin, which must be loaded first
// along with ControlImageStore.
void CKLV::LoadPlayerBackgrounds() {
    static constexpr std::array<const char*, 3> kParts = {"Left", "Middle", "Right"};
    for (int n = 1; n <= 10; ++n) {
        for (int k = 0; k < 3; ++k) {
            char key[32];
            // The number and part name form the key: n = 1, k = 0 gives "bg_1Left", and n = 10, k
            // = 2 gives "bg_10Right".
            std::snprintf(key, sizeof(key), "bg_%d%s", n, kParts[k]);
            const RECT r = StoredRect(ControlImageStore, "NewPlayer", key);
            auto strip = std::make_unique<YImage>();
            if (PlayerSkin.HasPicture() && r.right > r.left && r.bottom > r.top &&
                strip->CreateFromImage(PlayerSkin, r)) {
                // The strips lie in threes, one group per background: bg_1Left goes to 0, bg_2Left
                // to 3 and bg_10Right to 3 * 9 + 2 = 29. A strip is stored only after a successful
                // cut; otherwise the slot keeps what it held, so a reader must allow for an empty
                // one.
                BackgroundStrips[static_cast<std::size_t>(3 * (n - 1) + k)] = std::move(strip);
            }
        }
    }
}

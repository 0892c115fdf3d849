// Ctrl+F1 in the whole player started headless, the keys going in through the window layer's input
// as a user's do: after a song has played, with the view shown and with the help pages over it, the
// picture goes to the file the on-screen text names, in a Capture folder the capture makes, and it is
// the picture the live effect drew for that frame; a program folder the user cannot write gives
// "Capture failed" and no file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/d3d/dx_device.h"
#include "core/d3d/target_grab.h"
#include "core/image/yimage.h"
#include "engine/engine_globals.h"
#include "engine/osd/osd_codes.h"
#include "engine/osd/osd_globals.h"
#include "engine/osd/osd_text.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "panels/player/player_panels.h"
#include "platform/win/present.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "presets/record/preset_options.h"
#include "presets/record/preset_record.h"
#include "shell/main_window.h"
#include "shell/quick_capture.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "tests/panels/player/whole_player.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "widgets/intro_wnd.h"

namespace {

namespace fs = std::filesystem;
using wholeplayer::PumpUntil;

constexpr const char* kSavedText = "Now Capture the current Image\n - ";

// The text of the code set last, as the compositor draws it in help mode.
std::string OsdShown() {
    OsdValues values;
    values.captureFileName = CaptureFileName();
    return OsdText(GetOsdCode(), CurrentPreset, CurrentPresetOptions, values);
}

// What the quick capture takes of screen 0 as its target holds it now, the engine held meanwhile.
std::unique_ptr<YImage> LivePicture() {
    const CRenderPause pause("test: the live effect's picture");
    return GrabRenderTarget(ScreenDevices[0].GetDevice(), CurrentTargets[0].GetInterface(),
                            ScreenPictureGrab(0));
}

bool AllBlack(const YImage& picture) {
    const BYTE* bits = picture.Bits();
    const std::size_t bytes = static_cast<std::size_t>(picture.Width()) * picture.Height() * 4;
    for (std::size_t i = 0; i < bytes; i += 4) {
        if (bits[i] != 0 || bits[i + 1] != 0 || bits[i + 2] != 0) {
            return false;
        }
    }
    return true;
}

// The BMP file the picture makes: what a capture of it writes.
std::string BmpOf(const YImage& picture) {
    const auto memory = picture.ToBmpMemory();
    return memory ? std::string(memory->data.get(), static_cast<std::size_t>(memory->size)) : std::string();
}

// A start-up that fails says why in the test's output instead of waiting on its message box.
void FailStart(const char* text) {
    ADD_FAILURE() << text;
}

// A key held down until the player has acted on it, as a user holds it (the shortcuts read the key
// state while they handle a key), then let go.
void Press(UINT vk, const std::function<bool()>& acted) {
    plat::win::InjectKey(vk, true);
    EXPECT_TRUE(PumpUntil(acted)) << "key " << vk << " did nothing";
    plat::win::InjectKey(vk, false);
    wholeplayer::Pump();
}

class QuickCaptureTest : public wholeplayer::WholePlayer {
protected:
    void SetUp() override {
        WholePlayer::SetUp();
        SetStartupErrorSink(&FailStart);
    }
    void TearDown() override { SetStartupErrorSink(nullptr); }

    // Starts the player with a long song listed, takes the keyboard as a user's click would and plays
    // the song with Space until its frames are drawn.
    void StartPlaying(CKLV& main) {
        const std::string song = (media / "song.wav").string();
        ASSERT_TRUE(wavtest::WriteFile(song, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 * 60))));
        ASSERT_TRUE(Start(main, "\"" + song + "\""));
        SetForegroundWindow(main.Window());
        SetFocus(main.Window());
        ASSERT_TRUE(PumpUntil([&main] { return GetFocus() == main.Window(); }))
            << "the player's window never had the keyboard";
        Press(VK_SPACE, [] { return PlayState.load() == Playing; });
        ASSERT_TRUE(PumpUntil([] {
            const auto picture = LivePicture();
            return picture && !AllBlack(*picture);
        })) << "the song's frames never showed";
    }

    // Ctrl+F1 as the user types it; the on-screen text it gives.
    static std::string QuickCapture() {
        SetOsdCode(kOsdNone);
        // Each key's message is handled before the next key goes down, as a user's hand does it.
        plat::win::InjectKey(VK_CONTROL, true);
        wholeplayer::Pump();
        Press(VK_F1, [] {
            const int code = GetOsdCode();
            return code == kOsdCapture || code == kOsdCaptureFailed;
        });
        plat::win::InjectKey(VK_CONTROL, false);
        return OsdShown();
    }

    // The file the text names; fails the test when it names none.
    static std::string NamedFile(const std::string& text) {
        EXPECT_EQ(text.rfind(kSavedText, 0), 0u) << text;
        return text.rfind(kSavedText, 0) == 0 ? text.substr(std::string(kSavedText).size()) : std::string();
    }

    fs::path CaptureFolder() const { return fs::path(folder.Path()) / "Kalevo" / "Capture"; }
};

TEST_F(QuickCaptureTest, TheShownViewIsSavedWhereTheTextSays) {
    CKLV main;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(main));
    ASSERT_FALSE(fs::exists(CaptureFolder()));
    ASSERT_TRUE(plat::win::ShowsPixels(RenderSurfaceWindow->Window()));
    // Paused after playing: the frames the view shows stay the same, so the picture can be compared.
    Press(VK_SPACE, [] { return PlayState.load() == Paused; });

    const std::string file = NamedFile(QuickCapture());
    EXPECT_EQ(file, (CaptureFolder() / "00000.bmp").string());
    const std::string saved = ReadText(file);
    const auto live = LivePicture();
    ASSERT_TRUE(live);
    EXPECT_FALSE(AllBlack(*live));
    EXPECT_EQ(live->Width(), static_cast<int>(ScreenViewWidth[0]));
    EXPECT_TRUE(saved == BmpOf(*live)) << "the file is not the live effect's picture";
    Close(main);
}

TEST_F(QuickCaptureTest, AViewUnderTheHelpIsDrawnForTheCapture) {
    CKLV main;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(main));
    Press(VK_F1, [&main] { return main.HelpWindow && IsWindowVisible(main.HelpWindow->m_hWnd); });
    ASSERT_FALSE(plat::win::ShowsPixels(RenderSurfaceWindow->Window()));
    // The covered view is not drawn while the song plays on: blanked now, its target stays black
    // unless the capture draws it.
    {
        const CRenderPause pause("test: blanks the covered view");
        IDirect3DDevice9* device = ScreenDevices[0].GetDevice();
        RenderTargetState state;
        ASSERT_TRUE(BeginRenderToTexture(device, CurrentTargets[0].GetInterface(), nullptr, &state));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 0.0f, 0);
        EndRenderToTexture(device, &state);
    }
    ASSERT_TRUE(AllBlack(*LivePicture()));

    const std::string file = NamedFile(QuickCapture());
    EXPECT_EQ(fs::path(file).parent_path(), CaptureFolder());
    const std::string saved = ReadText(file);
    // Nothing has drawn the covered view since: its target holds the capture's frame.
    EXPECT_TRUE(IsWindowVisible(main.HelpWindow->m_hWnd));
    const auto live = LivePicture();
    ASSERT_TRUE(live);
    EXPECT_FALSE(AllBlack(*live)) << "the capture did not draw the covered view";
    EXPECT_TRUE(saved == BmpOf(*live)) << "the file is not the live effect's picture";
    Close(main);
}

// The program folder read-only to the user who runs the player; root writes anywhere, so a test run
// as root acts as "nobody" for as long as it stands.
class ReadOnlyProgramFolder {
public:
    explicit ReadOnlyProgramFolder(const fs::path& folder) : folder_(folder) {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (geteuid() == 0) {
            asNobody_ = seteuid(kNobody) == 0;
        }
    }
    ~ReadOnlyProgramFolder() {
        if (asNobody_) {
            EXPECT_EQ(seteuid(0), 0);
        }
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    }
    ReadOnlyProgramFolder(const ReadOnlyProgramFolder&) = delete;
    ReadOnlyProgramFolder& operator=(const ReadOnlyProgramFolder&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    fs::path folder_;
    bool asNobody_ = false;
};

TEST_F(QuickCaptureTest, AReadOnlyProgramFolderGivesCaptureFailed) {
    CKLV main;
    ASSERT_NO_FATAL_FAILURE(StartPlaying(main));
    std::string text;
    {
        // The folders above the program's stay open to the user, as an installed copy's are.
        fs::permissions(folder.Path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
        const ReadOnlyProgramFolder readOnly(fs::path(folder.Path()) / "Kalevo");
        text = QuickCapture();
    }
    EXPECT_EQ(text, "Capture failed");
    EXPECT_EQ(CaptureFileName(), "");
    EXPECT_EQ(main.LastCaptureFile, "");
    EXPECT_FALSE(fs::exists(CaptureFolder()));
    Close(main);
}

} // namespace

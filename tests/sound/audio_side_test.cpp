#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/paths.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "sound/audio_plugins.h"
#include "tests/plugins/decoders/wav_maker.h"
#include "tests/sound/plugin_folder.h"
#include "tests/support/disk_audio.h"

namespace {

LRESULT BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The player's road on a machine with a recording device: start the audio side with the player bar's
// window, open a file through the playback decoders, hand it to the output stream, and wait in the
// message loop for its end.
TEST(AudioSide, StartsAsThePlayerDoesAndPlaysAFileToItsEnd) {
    const testsupport::DiskAudio recording;
    plat::OverrideProgramFolder(AppFolder());
    WNDCLASS wc;
    wc.lpfnWndProc = BarProc;
    wc.lpszClassName = "KalevoTestPlayerBar";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND bar =
        CreateWindowEx(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);

    ASSERT_EQ(InitAudioPlugins(bar, nullptr), 1);
    ASSERT_NE(CurrentAudioIn, nullptr);
    EXPECT_EQ(CurrentAudioIn->isStart(), 1u) << "capture runs after the start-up";

    const std::string path =
        (std::filesystem::temp_directory_path() / ("kalevo-side-" + std::to_string(::getpid()) + ".wav"))
            .string();
    ASSERT_TRUE(wavtest::WriteFile(path, wavtest::MakeWav(2, 16, 44100, wavtest::Tone(44100 / 5))));
    quor::IManageFile* decoder = PlaybackDecoders.FindFileDecoder(MakeUpperCopy(plat::ExtensionOf(path)));
    ASSERT_NE(decoder, nullptr);
    ASSERT_EQ(decoder->openFile(path.c_str()), 1u);
    CurrentAudioOut->stop();
    CurrentAudioOut->setDataBuffer(decoder);
    ASSERT_EQ(CurrentAudioOut->init(0), 1u);
    ASSERT_EQ(CurrentAudioOut->start(), 1u);

    SetTimer(bar, 1, 10000, nullptr); // a watchdog, should the end never come
    MSG msg;
    bool ended = false;
    while (!ended && GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER)
            break;
        ended = msg.message == WM_STREAM_END && msg.hwnd == bar;
        DispatchMessage(&msg);
    }
    EXPECT_TRUE(ended);
    KillTimer(bar, 1);

    ReleaseAudioPlugins();
    EXPECT_EQ(CurrentAudioIn->isStart(), 0u);
    EXPECT_EQ(CurrentAudioOut->getLength_Time(nullptr), 0u);
    // As the player's close does: SDL's audio is let go, and with it the driver this test chose.
    ShutDownAudioStreams();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    DestroyWindow(bar);
    std::filesystem::remove(path);
    plat::OverrideProgramFolder("");
}

} // namespace

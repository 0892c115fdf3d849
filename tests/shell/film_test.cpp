// The intro film: the generated film plays every frame into its window; a damaged or missing film
// shows nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/media/avi_film.h"
#include "platform/media/film_player.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "tests/shell/app_folder.h"

namespace {

// The film is read in two ways: ReadAviFilm lists its frames as offsets into the caller's bytes,
// and CAviPlayer opens a path and draws into a rectangle of a window. The good film comes from the
// folder named in KALEVO_APP_DIR, which must be set, and the failure cases cut or alter a copy of
// its bytes. Playing runs on after Play returns, so a test calls WaitDone and then pumps messages
// before it reads pixels.
std::string FilmPath() {
    return std::string(std::getenv("KALEVO_APP_DIR")) + "/introreel.dll";
}

std::vector<std::uint8_t> FilmBytes() {
    std::ifstream in(FilmPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

LRESULT Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND FilmWindow() {
    WNDCLASS wc;
    // A window class lasts as long as the process, so it is registered once and found again by
    // later tests.
    if (!GetClassInfo(nullptr, "FilmTestWindow", &wc)) {
        wc.lpfnWndProc = &Plain;
        wc.lpszClassName = "FilmTestWindow";
        RegisterClass(&wc);
    }
    return CreateWindowEx(0, "FilmTestWindow", "film", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr,
                          nullptr, nullptr, nullptr);
}

TEST(FilmTest, TheGeneratedFilmIsAMotionJpegAvi) {
    const std::vector<std::uint8_t> bytes = FilmBytes();
    plat::media::AviFilm film;
    ASSERT_TRUE(plat::media::ReadAviFilm(bytes.data(), bytes.size(), &film));
    EXPECT_EQ(film.width, 400);
    EXPECT_EQ(film.height, 300);
    EXPECT_EQ(film.microsPerFrame, 40000u);
    // 75 frames of 40000 microseconds each make a film of 3 seconds.
    EXPECT_EQ(film.frames.size(), 75u);
    // Every frame is a whole JPEG picture.
    for (const plat::media::AviFrame& f : film.frames) {
        // Four bytes is the least that can hold both the opening mark FF D8 and the closing mark
        // FF D9 checked below.
        ASSERT_GE(f.size, 4u);
        EXPECT_EQ(bytes[f.offset], 0xFF);
        EXPECT_EQ(bytes[f.offset + 1], 0xD8);
        EXPECT_EQ(bytes[f.offset + f.size - 2], 0xFF);
        EXPECT_EQ(bytes[f.offset + f.size - 1], 0xD9);
    }
}

TEST(FilmTest, DamagedFilmsAreRefused) {
    std::vector<std::uint8_t> bytes = FilmBytes();
    plat::media::AviFilm film;
    // Cut inside a frame; a chunk that claims more than the file holds; another kind of RIFF file.
    EXPECT_FALSE(plat::media::ReadAviFilm(bytes.data(), bytes.size() / 2, &film));
    std::vector<std::uint8_t> lying = bytes;
    // In a RIFF file the first chunk's size stands at bytes 16 to 19, lowest byte first, so these
    // four make 0x7FFFFFFF.
    lying[16] = 0xFF;
    lying[17] = 0xFF;
    lying[18] = 0xFF;
    lying[19] = 0x7F;
    EXPECT_FALSE(plat::media::ReadAviFilm(lying.data(), lying.size(), &film));
    std::vector<std::uint8_t> wave = bytes;
    // The kind of RIFF file is named at byte 8, so "AVI " becomes "WVI " while everything else
    // stays valid.
    wave[8] = 'W';
    EXPECT_FALSE(plat::media::ReadAviFilm(wave.data(), wave.size(), &film));
    EXPECT_FALSE(plat::media::ReadAviFilm(nullptr, 0, &film));
}

TEST(FilmTest, PlaysEveryFrameIntoItsRectangleAndAgainAfterARewind) {
    HWND window = FilmWindow();
    ASSERT_NE(window, nullptr);
    plat::media::CAviPlayer player(10, 20, 100, 75, FilmPath(), window);
    ASSERT_TRUE(player.Opened());
    // The rectangle starts at 10, 20 and measures 100 by 75, so its centre is 60, 57. The colour
    // is taken before playing to have something to compare with.
    const COLORREF before = plat::win::GetComposedPixel(window, 60, 57);
    player.Play();
    ASSERT_TRUE(player.WaitDone(30000));
    EXPECT_EQ(player.FramesShown(), 75);
    plat::win::PumpPending();
    // The logo's grey-white core lies at the rectangle's centre; outside the rectangle nothing changed.
    const COLORREF centre = plat::win::GetComposedPixel(window, 60, 57);
    EXPECT_NE(centre, before);
    EXPECT_GT(GetRValue(centre), 80);
    EXPECT_NEAR(GetRValue(centre), GetBValue(centre), 30);
    // The rectangle ends at 110, 95, so one point lies past its lower right corner and the other
    // before its upper left.
    EXPECT_EQ(plat::win::GetComposedPixel(window, 150, 120), plat::win::GetComposedPixel(window, 5, 5));
    player.Play();
    player.Close();
    // The count stood at 75 after the first run, so a lower number shows that Play starts counting
    // afresh and Close stops the film early.
    EXPECT_LT(player.FramesShown(), 75);
    DestroyWindow(window);
}

TEST(FilmTest, AMissingOrDamagedFileShowsNothing) {
    HWND window = FilmWindow();
    AppFolderParts parts;
    parts.imagePackage = false;
    parts.configIni = false;
    AppFolder folder(parts);
    std::vector<std::uint8_t> bytes = FilmBytes();
    bytes.resize(bytes.size() / 3);
    WriteText(folder.Path() + "/cut.avi", std::string(bytes.begin(), bytes.end()));
    for (const std::string& file :
         {folder.Path() + "/missing.avi", folder.Path() + "/cut.avi", std::string()}) {
        plat::media::CAviPlayer player(0, 0, 100, 75, file, window);
        EXPECT_FALSE(player.Opened());
        EXPECT_EQ(player.Play(), 1);
        // With no film open there is nothing to wait for, so the wait must report done instead of
        // running into its limit.
        EXPECT_TRUE(player.WaitDone(1000));
        EXPECT_EQ(player.FramesShown(), 0);
    }
    DestroyWindow(window);
}

} // namespace

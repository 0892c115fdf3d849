// The intro film player: a motion-JPEG AVI file played once into a rectangle of a window's client
// area, on a thread of its own. A missing or damaged file shows nothing and reports nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/handles.h"
#include "platform/base/thread.h"
#include "platform/media/avi_film.h"

namespace plat::media {

class CAviPlayer {
public:
    // Reads the file at once; the picture goes to (x, y, width, height) of the window's client area.
    CAviPlayer(int x, int y, int width, int height, const std::string& file, HWND window);
    ~CAviPlayer();
    CAviPlayer(const CAviPlayer&) = delete;
    CAviPlayer& operator=(const CAviPlayer&) = delete;

    // Rewinds and plays from the first frame; 1.
    int Play();
    // Stops a running film (also done by the destructor).
    void Close();
    // Waits until a started film has shown its last frame (or was closed); true when it ended in time.
    bool WaitDone(std::uint32_t ms);
    // Frames shown since the last Play.
    int FramesShown() const { return shown_.load(); }
    bool Opened() const { return !film_.frames.empty(); }

private:
    void Run();

    int x_, y_, width_, height_;
    HWND window_;
    std::vector<std::uint8_t> bytes_;
    AviFilm film_;
    Event stop_{true};
    std::atomic<int> shown_{0};
    Thread thread_;
};

} // namespace plat::media

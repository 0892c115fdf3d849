// A private X desktop for the benchmarks that click a real player's window: Xvfb with the openbox window
// manager, started for the benchmark and stopped with it, and a connection of the benchmark's own that
// clicks as a user's mouse does (XTest) and reads the window's pixels back (XGetImage). Xlib stays
// inside x_desktop.cpp: its macros clash with the window layer's names.
//
//   bench_x::Desktop desktop;                 // desktop.Why() says why not, when !desktop.Ok()
//   PlayerProcess player(folder, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + desktop.Name()}, {});
//   bench_x::Window window = desktop.WindowOf(player.Pid());
//   desktop.Click(window, x, y); desktop.Pixel(window, x, y);
//   bench_x::Hand hand(desktop); hand.MoveTo(window, x, y); hand.Notch(true);   // on any thread
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench_x {

using Window = unsigned long;

// Polls `done` every 10 ms for up to `limit`, running `between` meanwhile: false when it never held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
             const std::function<void()>& between = {});

// A window's pixels as 0xRRGGBB, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class Desktop {
public:
    // On the lowest free display (Xvfb's choice), or with `firstDisplay` >= 0 on the first free one from
    // :firstDisplay up.
    explicit Desktop(int firstDisplay = -1);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Ok() const { return display_ != nullptr; }
    // Why the desktop could not start (no Xvfb, no openbox, no connection).
    const std::string& Why() const { return why_; }
    // The display's name (":N"), for the DISPLAY of the programs that are to show on it.
    const std::string& Name() const { return name_; }

    // The top-level window the window manager lists for process `pid` (by _NET_WM_PID), once it is
    // mapped, the largest where there are several but `except`; 0 when none shows within `limit`.
    Window WindowOf(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(30), Window except = 0);
    // True while the window exists (shown or minimised); false once its program closed or lost it.
    bool Exists(Window window);
    // True while the window is shown (mapped, not minimised).
    bool Shown(Window window);
    // The window's size, or 0 x 0 when it is gone.
    void Size(Window window, int* width, int* height);
    // Asks the window manager to minimise the window, as its title bar's menu or a task bar does; true
    // once it is hidden within `limit`.
    bool Minimise(Window window, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Asks the window manager to show a minimised window again and give it the focus, as a task bar
    // does; true once it shows within `limit`.
    bool Restore(Window window, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The window's pixels (an empty picture when it cannot be read), or one pixel of it (0xFF000000
    // when it cannot be read).
    Picture Pixels(Window window);
    std::uint32_t Pixel(Window window, int x, int y);
    // Moves the pointer to a point of the window and clicks the left button there; the events have
    // reached the server when it returns. False when the window is gone.
    bool Click(Window window, int x, int y);
    // The pixels of a part of the window (an empty picture when they cannot be read).
    Picture Pixels(Window window, int x, int y, int width, int height);
    // Gives the window the keyboard's focus and presses the keys of `chord` ("x", "Right", "Alt_L+F4":
    // key names as X names them, held in order and let go in reverse), as a user's keyboard does;
    // the events have reached the server when it returns. False for a name X does not know, and when
    // the window is gone before the keys are pressed: they reached no window then.
    bool Keys(Window window, const std::string& chord);

private:
    void* display_ = nullptr; // the benchmark's own connection
    pid_t server_ = 0;
    pid_t manager_ = 0;
    std::string name_;
    std::string why_;
};

// A user's hand on the desktop's pointer, on a connection of its own, so that it can move on a thread
// of its own while the benchmark reads the window's pixels on another. Each call has reached the
// server when it returns.
class Hand {
public:
    explicit Hand(const Desktop& desktop);
    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    bool Ok() const { return display_ != nullptr; }
    // Moves the pointer to a point of the window.
    bool MoveTo(Window window, int x, int y);
    // Turns the wheel by one notch where the pointer is, towards the user (down the page) or away.
    bool Notch(bool down);
    // Presses or lets go of the left button where the pointer is.
    bool Button(bool down);

private:
    void* display_ = nullptr;
};

} // namespace bench_x

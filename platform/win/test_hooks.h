// Entry points for tests (and the display back end): input goes through the same path as the
// platform's events, without a display; composed pixels are read back from the window surfaces.
#pragma once

#include <string>
#include <vector>

#include "platform/win/window.h"

namespace plat::win {

enum class MouseButton { Left, Right, Middle };

// Screen coordinates. `time` 0 stamps the current tick (give times to test double clicks).
void InjectMouseMove(int x, int y, DWORD time = 0);
void InjectMouseButton(MouseButton button, bool down, int x, int y, DWORD time = 0);
// Notches times WHEEL_DELTA (120).
void InjectMouseWheel(int delta, int x, int y);
// The pointer left every window of the program.
void InjectPointerLeft();
void InjectKey(UINT vk, bool down);
void InjectDropFiles(int x, int y, const std::vector<std::string>& paths);

// Handles every message waiting for the calling thread (sent, posted, input, paint; not timers that
// are not due) and returns.
void PumpPending();

// The exit status of an unattended process that met a message box nobody answers: distinct from the
// player's own failures (1, 2) and from an end by a signal (128 + n).
inline constexpr int kUnansweredBoxStatus = 97;

// A test that answers message boxes itself (with input from a timer that ticks inside the box's own
// loop) holds one of these while it does. Without one, a process run unattended (KALEVO_UNATTENDED=1,
// which the tests set) does not wait on a box: the box's text goes to standard error and the process
// ends with kUnansweredBoxStatus.
class AnsweringBoxes {
public:
    AnsweringBoxes();
    ~AnsweringBoxes();
    AnsweringBoxes(const AnsweringBoxes&) = delete;
    AnsweringBoxes& operator=(const AnsweringBoxes&) = delete;
};

// The composed colour (0x00BBGGRR) at a client point of a window, as its top-level surface holds it;
// CLR_INVALID outside the surface.
COLORREF GetComposedPixel(HWND hwnd, int x, int y);
// Whether the top-level window's surface shows on the display (a shaped SDL window when it has a
// region and the display supports shapes).
bool IsShapedOnDisplay(HWND topLevel);

} // namespace plat::win

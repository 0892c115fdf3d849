/*
 * Runs a private X desktop for a benchmark: a virtual X server with openbox on it, then finds
 * windows, reads their pixels and feeds them synthetic pointer and key input through XTest. The
 * Desktop constructor brings the parts up in order and keeps its connection only once all of them
 * answer; the methods after it use that connection and return a failure value when there is none.
 * Changes that openbox carries out come later than the request, so the code polls for their effect
 * with WaitFor. A Hand opens a second connection to the same server, which lets another thread
 * move the pointer without sharing the Desktop's.
 */
#include "bench/support/x_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/support/xvfb.h"

extern char** environ;

namespace bench_x {
namespace {

using Clock = std::chrono::steady_clock;

::Display* X(void* display) {
    return static_cast<::Display*>(display);
}

// Windows come and go while the benchmark looks at them: a request on one that has just gone is not
// an error of the benchmark's.
int IgnoreErrors(::Display*, XErrorEvent*) {
    return 0;
}

// Starts a program of the desktop on `display`, its output dropped.
pid_t Spawn(std::vector<const char*> argv, const std::string& display) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    argv.push_back(nullptr);
    std::vector<std::string> vars;
    for (char** v = environ; *v; ++v) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (std::string(*v).rfind("DISPLAY=", 0) != 0) {
            vars.emplace_back(*v);
        }
    }
    vars.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    // The pointers lead into the strings of vars, so vars has to be complete before the first is
    // taken: a later push_back could move the strings.
    for (std::string& v : vars) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Does not block: WNOHANG gives 0 while the child runs. The call that finds the child ended also
// reaps it. A pid of 0, from a failed Spawn, counts as ended.
bool Ended(pid_t pid) {
    return pid <= 0 || waitpid(pid, nullptr, WNOHANG) == pid;
}

// Moves the pointer to a point of a window, on the connection `d`.
bool MovePointer(::Display* d, ::Window window, int x, int y) {
    int screenX = 0, screenY = 0;
    ::Window child;
    // Window coordinates are turned into root coordinates, which XTest needs. The call waits for
    // the server's answer and fails if the window has gone.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &screenX, &screenY, &child)) {
        return false;
    }
    // Only queued here; the callers send it with XSync. Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(d, -1, screenX, screenY, CurrentTime);
    return true;
}

Atom AtomOf(::Display* x, const char* name) {
    return XInternAtom(x, name, False);
}

// A property of 32-bit items of a window (a list of windows, a process id).
std::vector<unsigned long> Property(::Display* x, ::Window window, const char* name, Atom type) {
    Atom actual;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(x, window, AtomOf(x, name), 0, 4096, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // Xlib hands out items of format 32 as longs, even where a long has 64 bits, so reading
        // them as 32-bit integers would be wrong there.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return items;
}

// Openbox names its check window before its first pass over its event queue: a map request that comes
// in between can wait there until another event wakes it. It is ready once it has mapped a window of
// ours; a change of a root property, which it listens to, wakes it meanwhile.
bool ManagerTakesWindows(::Display* x) {
    const ::Window root = DefaultRootWindow(x);
    // An ordinary window without override-redirect, so its map request is passed to the manager.
    // With no manager redirecting requests, the server would map it at once and the probe would
    // prove nothing.
    const ::Window probe = XCreateSimpleWindow(x, root, 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(x, probe);
    const Atom nudge = AtomOf(x, "_KALEVO_BENCH_NUDGE");
    const bool taken = WaitFor(
        [x, probe] {
            XWindowAttributes a;
            return XGetWindowAttributes(x, probe, &a) && a.map_state == IsViewable;
        },
        std::chrono::seconds(10),
        [x, root, nudge] {
            const long value = 1;
            XChangeProperty(x, root, nudge, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
            XSync(x, False);
        });
    XDestroyWindow(x, probe);
    XDeleteProperty(x, root, nudge);
    XSync(x, False);
    return taken;
}

} // namespace

// Tests done before the deadline, so it runs at least once even with a limit of zero. With quick
// callbacks and a limit of 25 ms, it is tested at about 0, 10, 20 and 30 ms, and the last miss
// returns false.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit,
             const std::function<void()>& between) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) {
            return false;
        }
        if (between) {
            between();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

Desktop::Desktop(int firstDisplay) {
    // The hands move the pointer on threads of their own, each on its connection.
    XInitThreads();
    name_ = firstDisplay >= 0 ? testsupport::StartXvfbFrom("1600x1000x24", firstDisplay, &server_)
                              : testsupport::StartXvfb("1600x1000x24", &server_);
    if (name_.empty()) {
        why_ = firstDisplay >= 0
                   ? "Xvfb did not start on a free display from :" + std::to_string(firstDisplay) +
                         " up (scripts/setup-deps installs it)"
                   : "Xvfb did not start (scripts/setup-deps installs it)";
        return;
    }
    ::Display* x = XOpenDisplay(name_.c_str());
    int event, error, major, minor;
    if (!x || !XTestQueryExtension(x, &event, &error, &major, &minor)) {
        why_ = "no XTest on Xvfb's display " + name_;
        if (x) {
            XCloseDisplay(x);
        }
        return;
    }
    // The handler is process-wide, so it also covers the connections that Hand objects open later.
    XSetErrorHandler(IgnoreErrors);
    manager_ = Spawn({"openbox", "--sm-disable"}, name_);
    const bool named = WaitFor(
        [this, x] {
            // Ending the wait on Ended too means that a failed Spawn is noticed at once, not after
            // ten seconds.
            return Ended(manager_) ||
                   !Property(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
        },
        std::chrono::seconds(10));
    if (!named || Ended(manager_) || !ManagerTakesWindows(x)) {
        why_ = "openbox did not start on " + name_ + " (scripts/setup-deps installs it)";
        XCloseDisplay(x);
        return;
    }
    // Stored last, after the server, XTest and the manager have all answered. The failure paths
    // above close x themselves and leave why_ set.
    display_ = x;
}

// The connection is closed first and the server stopped last: Xlib ends the process when it finds
// its connection broken. Each waitpid blocks until that child is gone.
Desktop::~Desktop() {
    if (display_) {
        XCloseDisplay(X(display_));
    }
    for (const pid_t pid : {manager_, server_}) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

// Polls until the process has a viewable window in the manager's client list and returns the
// largest by area, or 0 at the limit. Windows that do not state their process id are passed over.
Window Desktop::WindowOf(pid_t pid, std::chrono::milliseconds limit, Window except) {
    if (!display_) {
        return 0;
    }
    ::Display* x = X(display_);
    ::Window found = 0;
    WaitFor(
        [&] {
            // Starts again at 0 on each poll. Of a 200x100 window (20000) and a 1280x720 one
            // (921600) seen in the same poll, the second wins whatever their order in the list.
            long largest = 0;
            for (const unsigned long client :
                 Property(x, DefaultRootWindow(x), "_NET_CLIENT_LIST", XA_WINDOW)) {
                const std::vector<unsigned long> owner = Property(x, client, "_NET_WM_PID", XA_CARDINAL);
                XWindowAttributes a;
                if (client != except && owner.size() == 1 && static_cast<pid_t>(owner[0]) == pid &&
                    XGetWindowAttributes(x, client, &a) && a.map_state == IsViewable &&
                    static_cast<long>(a.width) * a.height > largest) {
                    largest = static_cast<long>(a.width) * a.height;
                    found = client;
                }
            }
            return found != 0;
        },
        limit);
    return found;
}

bool Desktop::Exists(Window window) {
    XWindowAttributes a;
    return display_ && window != 0 && XGetWindowAttributes(X(display_), window, &a);
}

bool Desktop::Shown(Window window) {
    XWindowAttributes a;
    // Viewable means that the window and all its ancestors are mapped; one merely covered by
    // another still counts.
    return display_ && window != 0 && XGetWindowAttributes(X(display_), window, &a) &&
           a.map_state == IsViewable;
}

void Desktop::Size(Window window, int* width, int* height) {
    XWindowAttributes a;
    const bool known = display_ && window != 0 && XGetWindowAttributes(X(display_), window, &a);
    *width = known ? a.width : 0;
    *height = known ? a.height : 0;
}

bool Desktop::Minimise(Window window, std::chrono::milliseconds limit) {
    if (!Exists(window)) {
        return false;
    }
    ::Display* d = X(display_);
    // This only sends the manager a request, so the result has to be waited for.
    XIconifyWindow(d, window, DefaultScreen(d));
    XSync(d, False);
    return WaitFor([this, window] { return !Shown(window); }, limit);
}

bool Desktop::Restore(Window window, std::chrono::milliseconds limit) {
    if (!Exists(window)) {
        return false;
    }
    ::Display* d = X(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = AtomOf(d, "_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager or task bar: the manager does as asked
    event.xclient.data.l[1] = CurrentTime;
    // A client message to the root reaches the manager through these masks, since it is the
    // manager that selects those events there.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(d, False);
    return WaitFor([this, window] { return Shown(window); }, limit);
}

Picture Desktop::Pixels(Window window) {
    XWindowAttributes a;
    if (!display_ || !XGetWindowAttributes(X(display_), window, &a)) {
        return {};
    }
    return Pixels(window, 0, 0, a.width, a.height);
}

Picture Desktop::Pixels(Window window, int x, int y, int width, int height) {
    Picture picture;
    if (!display_ || width <= 0 || height <= 0) {
        return picture;
    }
    // Gives null when the window has gone or the rectangle reaches outside it, and the picture
    // then stays empty.
    XImage* image = XGetImage(X(display_), window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        return picture;
    }
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Rows follow each other without padding: at width 100, row 2, column 5 is item 205.
            // The mask keeps the low 24 bits.
            picture.pixels[static_cast<std::size_t>(row) * width + column] =
                static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return picture;
}

std::uint32_t Desktop::Pixel(Window window, int x, int y) {
    if (!display_) {
        // Real pixels are masked to 24 bits, so this value cannot be mistaken for one, not even
        // for black, which is 0.
        return 0xFF000000;
    }
    XImage* image = XGetImage(X(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return 0xFF000000;
    }
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

bool Desktop::Click(Window window, int x, int y) {
    if (!Exists(window)) {
        return false;
    }
    ::Display* d = X(display_);
    if (!MovePointer(d, window, x, y)) {
        return false;
    }
    // Button events carry no position and act where the pointer is, so the move has to be queued
    // before them.
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
}

// The chord is key names joined by '+', pressed in order and released in reverse. All names are
// resolved before any input is sent, so an unknown one returns false with nothing pressed.
bool Desktop::Keys(Window window, const std::string& chord) {
    if (!display_) {
        return false;
    }
    ::Display* d = X(display_);
    std::vector<KeyCode> codes;
    for (std::size_t from = 0; from <= chord.size();) {
        // For "Control_L+q" the first '+' is at 9, giving "Control_L"; from becomes 10, no further
        // '+' is found, so plus is the length 11 and the rest is "q". An empty chord yields one
        // empty name and fails.
        const std::size_t plus = std::min(chord.find('+', from), chord.size());
        const KeySym sym = XStringToKeysym(chord.substr(from, plus - from).c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0) {
            return false;
        }
        codes.push_back(code);
        from = plus + 1;
    }
    // A window the manager has just mapped may not have the focus yet: the keys go where it is.
    XRaiseWindow(d, window);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    // As a hand types: the window takes the focus first, and each key is held a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Keys pressed after the window went reach whatever has the focus then: not the player's.
    if (!Exists(window)) {
        return false;
    }
    for (const KeyCode code : codes) {
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        // Sent key by key: left in Xlib's buffer, the events could reach the server together and
        // the pauses would be lost.
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // Released last to first, so a modifier named first is still down when the other keys come up.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        XTestFakeKeyEvent(d, *code, False, CurrentTime);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return true;
}

// Stays without a connection if the desktop is not up or cannot be reached; the methods then
// return false. The Hand should be destroyed before its Desktop, which stops the server this
// connection needs.
Hand::Hand(const Desktop& desktop) {
    if (desktop.Ok()) {
        display_ = XOpenDisplay(desktop.Name().c_str());
    }
}

Hand::~Hand() {
    if (display_) {
        XCloseDisplay(X(display_));
    }
}

bool Hand::MoveTo(Window window, int x, int y) {
    if (!display_) {
        return false;
    }
    ::Display* d = X(display_);
    if (!MovePointer(d, window, x, y)) {
        return false;
    }
    // Waits until the server has processed the motion, so a caller's next step finds the pointer
    // moved.
    XSync(d, False);
    return true;
}

bool Hand::Notch(bool down) {
    if (!display_) {
        return false;
    }
    // The wheel's notches are the buttons 4 (away) and 5 (towards the user).
    const unsigned button = down ? 5 : 4;
    XTestFakeButtonEvent(X(display_), button, True, CurrentTime);
    XTestFakeButtonEvent(X(display_), button, False, CurrentTime);
    XSync(X(display_), False);
    return true;
}

// Press and release are separate calls, so a drag is Button(true), some MoveTo calls, then
// Button(false). The button stays down until that last call.
bool Hand::Button(bool down) {
    if (!display_) {
        return false;
    }
    XTestFakeButtonEvent(X(display_), 1, down ? True : False, CurrentTime);
    XSync(X(display_), False);
    return true;
}

} // namespace bench_x

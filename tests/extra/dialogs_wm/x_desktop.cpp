#include "tests/extra/dialogs_wm/x_desktop.h"

// Before SDL's window-manager header, which brings Xlib's macros in.
#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/support/xvfb.h"

extern char** environ;

namespace wmtest {
namespace {

// Read by the stall watch's thread too.
std::atomic<pid_t> g_server{0};
std::atomic<pid_t> g_manager{0};
::Display* g_x = nullptr;
XErrorHandler g_previousHandler = nullptr;

// Windows of the program come and go while the test looks at them: errors on the test's own
// connection are expected; anyone else's go to the handler that was there before.
int IgnoreOwnErrors(::Display* display, XErrorEvent* error) {
    if (display == g_x || !g_previousHandler)
        return 0;
    return g_previousHandler(display, error);
}

pid_t Spawn(std::vector<const char*> argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Asks the window manager, then the server, to end; the processes it asked, to wait for.
std::vector<pid_t> SignalEnd() {
    std::vector<pid_t> asked;
    for (std::atomic<pid_t>* p : {&g_manager, &g_server})
        if (const pid_t pid = p->exchange(0); pid > 0 && kill(pid, SIGTERM) == 0)
            asked.push_back(pid);
    return asked;
}

void StopAll() {
    if (g_x)
        XCloseDisplay(g_x);
    g_x = nullptr;
    for (const pid_t pid : SignalEnd())
        waitpid(pid, nullptr, 0);
}

std::string StartServer() {
    pid_t server = 0;
    const std::string display = testsupport::StartXvfb("1024x768x24", &server);
    g_server = server;
    return display;
}

Atom AtomOf(const char* name) {
    return XInternAtom(g_x, name, False);
}

// The window manager is up once it names its check window on the root window.
bool ManagerRunning() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(g_x, DefaultRootWindow(g_x), AtomOf("_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1;
    if (data)
        XFree(data);
    return found;
}

// How many windows the manager lists as its clients.
unsigned long ManagedCount() {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_x, DefaultRootWindow(g_x), AtomOf("_NET_CLIENT_LIST"), 0, 1024, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) != Success)
        count = 0;
    if (data)
        XFree(data);
    return count;
}

bool ManagerGone() {
    if (const pid_t pid = g_manager; pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid)
        g_manager = 0;
    return g_manager <= 0;
}

// Waits until `done` holds (false after 30 s): the test's connection wakes the wait for every event
// it selected, and at the latest every 50 ms, when `between` runs.
bool WaitOnX(const std::function<bool()>& done, const std::function<void()>& between) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (between)
            between();
        XFlush(g_x);
        pollfd fd{ConnectionNumber(g_x), POLLIN, 0};
        poll(&fd, 1, 50);
        while (XPending(g_x) > 0) {
            XEvent e;
            XNextEvent(g_x, &e);
        }
    }
    return true;
}

// Openbox names its check window early in its start, before its first pass over its event queue: a
// map request that reaches it in between can stay in its queue, unread, until some other event wakes
// it, while SDL waits for the window's map without a limit. The desktop is ready once openbox has
// taken a window of the test's own; a change of a root property, which openbox listens to, wakes it
// meanwhile. The window then goes, and the first test finds an empty desktop.
bool ManagerTakesWindows() {
    const ::Window root = DefaultRootWindow(g_x);
    const ::Window probe = XCreateSimpleWindow(g_x, root, 0, 0, 16, 16, 0, 0, 0);
    XSelectInput(g_x, probe, StructureNotifyMask);
    XMapWindow(g_x, probe);
    const Atom nudge = AtomOf("_KALEVO_TEST_NUDGE");
    const bool taken = WaitOnX(
        [probe] {
            XWindowAttributes a;
            return XGetWindowAttributes(g_x, probe, &a) && a.map_state != IsUnmapped;
        },
        [root, nudge] {
            const long value = 1;
            XChangeProperty(g_x, root, nudge, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        });
    XDestroyWindow(g_x, probe);
    XDeleteProperty(g_x, root, nudge);
    return taken && WaitOnX([] { return ManagedCount() == 0; }, nullptr);
}

KeyCode CodeOf(const char* keysym) {
    return XKeysymToKeycode(g_x, XStringToKeysym(keysym));
}

void Key(KeyCode code, bool down) {
    XTestFakeKeyEvent(g_x, code, down ? True : False, CurrentTime);
}

} // namespace

bool StartDesktop(std::string* why) {
    static bool started = false;
    static std::string failure;
    if (started || !failure.empty()) {
        *why = failure;
        return started;
    }
    const std::string display = StartServer();
    if (display.empty()) {
        failure = "Xvfb did not start (scripts/setup-deps installs it)";
        StopAll();
        *why = failure;
        return false;
    }
    std::atexit(StopAll);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    g_x = XOpenDisplay(display.c_str());
    int event, error, major, minor;
    if (!g_x || !XTestQueryExtension(g_x, &event, &error, &major, &minor)) {
        failure = "no XTest on " + display;
        *why = failure;
        return false;
    }
    g_previousHandler = XSetErrorHandler(IgnoreOwnErrors);
    // Each change of a root property wakes the wait for the manager's check window.
    XSelectInput(g_x, DefaultRootWindow(g_x), PropertyChangeMask);
    g_manager = Spawn({"openbox", "--sm-disable"});
    const bool named = WaitOnX([] { return ManagerGone() || ManagerRunning(); }, nullptr);
    XSelectInput(g_x, DefaultRootWindow(g_x), NoEventMask);
    if (!named || ManagerGone()) {
        failure = "openbox did not start on " + display + " (scripts/setup-deps installs it)";
        *why = failure;
        return false;
    }
    if (!ManagerTakesWindows()) {
        failure = "openbox on " + display + " did not take a window";
        *why = failure;
        return false;
    }
    started = true;
    return true;
}

namespace {

// The desktop is the process's, as the display connection SDL opens on it is: it starts before the
// first test, so that DISPLAY and SDL_VIDEODRIVER pointing at it belong to every test's environment
// rather than to the test that happened to run first. A desktop that cannot start is reported by each
// test, through StartDesktop's answer.
class DesktopForTheProcess : public ::testing::Environment {
    void SetUp() override {
        std::string why;
        StartDesktop(&why);
    }
};

[[maybe_unused]] ::testing::Environment* const kDesktop =
    ::testing::AddGlobalTestEnvironment(new DesktopForTheProcess);

} // namespace

void EndDesktopNow() {
    SignalEnd();
}

XId XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

XId KeyboardFocus() {
    ::Window focus = None;
    int revert;
    XGetInputFocus(g_x, &focus, &revert);
    return focus == PointerRoot || focus == DefaultRootWindow(g_x) ? 0 : focus;
}

bool ScreenOrigin(XId window, int* x, int* y) {
    ::Window child;
    return XTranslateCoordinates(g_x, window, DefaultRootWindow(g_x), 0, 0, x, y, &child) != 0;
}

XId TransientFor(XId window) {
    ::Window owner = None;
    return XGetTransientForHint(g_x, window, &owner) ? owner : 0;
}

bool IsModal(XId window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool modal = false;
    if (XGetWindowProperty(g_x, window, AtomOf("_NET_WM_STATE"), 0, 32, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            modal = modal || atoms[i] == AtomOf("_NET_WM_STATE_MODAL");
    }
    if (data)
        XFree(data);
    return modal;
}

void PressKey(const char* keysym) {
    const KeyCode code = CodeOf(keysym);
    Key(code, true);
    Key(code, false);
    XSync(g_x, False);
}

void PressKeyWith(const char* modifier, const char* keysym) {
    const KeyCode mod = CodeOf(modifier);
    Key(mod, true);
    PressKey(keysym);
    Key(mod, false);
    XSync(g_x, False);
}

void TypeText(const char* text) {
    for (const char* c = text; *c; ++c) {
        const char name[2] = {*c, '\0'};
        PressKey(*c == '.' ? "period" : *c == ' ' ? "space" : name);
    }
}

void Click(int x, int y) {
    XTestFakeMotionEvent(g_x, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(g_x, 1, True, CurrentTime);
    XTestFakeButtonEvent(g_x, 1, False, CurrentTime);
    XSync(g_x, False);
}

void RequestActivation(XId window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = AtomOf("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager or task bar: the user asked for it
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(g_x, DefaultRootWindow(g_x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(g_x, False);
}

} // namespace wmtest

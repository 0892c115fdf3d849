#include "tests/extra/dialogs_wm/x_desktop.h"

// Before SDL's window-manager header, which brings Xlib's macros in.
#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace wmtest {
namespace {

pid_t g_server = 0;
pid_t g_manager = 0;
::Display* g_x = nullptr;
XErrorHandler g_previousHandler = nullptr;

// Windows of the program come and go while the test looks at them: errors on the test's own
// connection are expected; anyone else's go to the handler that was there before.
int IgnoreOwnErrors(::Display* display, XErrorEvent* error) {
    if (display == g_x || !g_previousHandler)
        return 0;
    return g_previousHandler(display, error);
}

pid_t Spawn(std::vector<const char*> argv, int displayFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (displayFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

void StopAll() {
    if (g_x)
        XCloseDisplay(g_x);
    g_x = nullptr;
    for (pid_t* p : {&g_manager, &g_server}) {
        if (*p > 0) {
            kill(*p, SIGTERM);
            waitpid(*p, nullptr, 0);
        }
        *p = 0;
    }
}

std::string StartServer() {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    g_server = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (g_server > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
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
    g_manager = Spawn({"openbox", "--sm-disable"}, -1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_manager > 0 && !ManagerRunning() && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(g_manager, nullptr, WNOHANG) == g_manager) {
            g_manager = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (g_manager <= 0 || !ManagerRunning()) {
        failure = "openbox did not start on " + display + " (scripts/setup-deps installs it)";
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

// Input rules through injected input: capture, leave tracking, double clicks, wheel, keys, disabled
// windows, dropped files, and coordinates computed when a message is taken.
#include <gtest/gtest.h>

#include "tests/platform/win/visual_fixture.h"

using namespace wintest;
using plat::win::InjectKey;
using plat::win::InjectMouseButton;
using plat::win::InjectMouseMove;
using plat::win::MouseButton;

namespace {

// The macros read signed halves, so a point left of or above the window stays negative.
POINT PointOf(const Received& r) {
    return POINT{GET_X_LPARAM(r.lParam), GET_Y_LPARAM(r.lParam)};
}

struct Input : ::testing::Test {
    Recorder topRec, aRec, bRec, otherRec;
    HWND top = nullptr, a = nullptr, b = nullptr, other = nullptr;
    void SetUp() override {
        // The children cover the upper 100 of its 150 rows; screen rows 200 to 249 belong to `top`
        // itself, where the drag test presses.
        top = MakePopup(&topRec, {100, 100, 300, 250}); // children cover its upper part
        a = MakeChild(&aRec, top, {0, 0, 100, 100});
        b = MakeChild(&bRec, top, {100, 0, 200, 100});
        other = MakePopup(&otherRec, {400, 100, 500, 200});
        Pump();
        // Drops the messages of creation and first painting, so that the tests count what their
        // own input causes.
        for (Recorder* r : {&topRec, &aRec, &bRec, &otherRec})
            r->log.clear();
    }
    void TearDown() override {
        // Capture outlives a failed assertion, so it is released here before the next test.
        // Destroying `top` takes both children with it.
        ReleaseCapture();
        DestroyWindow(top);
        DestroyWindow(other);
    }
};

TEST_F(Input, CaptureWithoutButtonTakesMovesOverAnyWindowInItsCoordinates) {
    SetCapture(a);
    InjectMouseMove(450, 150); // over the other top-level window
    InjectMouseMove(250, 150); // over b
    Pump();
    auto moves = Only(aRec, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    // Client x is the screen x less the window's left edge at 100: 450 becomes 350 and 250 becomes
    // 150, both beyond the holder's own width of 100.
    EXPECT_EQ(PointOf(moves[0]).x, 350);
    EXPECT_EQ(PointOf(moves[1]).x, 150);
    EXPECT_TRUE(Only(otherRec, WM_MOUSEMOVE).empty());
    EXPECT_TRUE(Only(bRec, WM_MOUSEMOVE).empty());
    EXPECT_TRUE(Only(aRec, WM_SETCURSOR).empty()) << "no WM_SETCURSOR while captured";
    ReleaseCapture();
    // The same point as before, now without capture: the window under the pointer gets the move,
    // preceded by its cursor query.
    InjectMouseMove(250, 150);
    Pump();
    EXPECT_EQ(Only(bRec, WM_SETCURSOR).size(), 1u);
    EXPECT_EQ(Only(bRec, WM_MOUSEMOVE).size(), 1u);
}

TEST_F(Input, WindowGoingOutOfSightTakesTheCaptureOfItsTreeWithIt) {
    struct Case {
        const char* what;
        HWND* window;
        int command;
        bool dropped;
    };
    const Case cases[] = {
        {"minimising the top-level window", &top, SW_MINIMIZE, true},
        {"hiding the top-level window", &top, SW_HIDE, true},
        {"hiding the holder", &a, SW_HIDE, true},
        {"hiding a sibling", &b, SW_HIDE, false},
        {"minimising another window", &other, SW_MINIMIZE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCapture(a);
        // Cleared after taking the capture, so that a WM_CAPTURECHANGED found below comes from the
        // ShowWindow call.
        aRec.log.clear();
        ShowWindow(*c.window, c.command);
        EXPECT_EQ(GetCapture(), c.dropped ? nullptr : a);
        EXPECT_EQ(Only(aRec, WM_CAPTURECHANGED).size(), c.dropped ? 1u : 0u);
        // Brings the window back for the next case; a minimised one needs SW_RESTORE. Releasing
        // afterwards covers the cases in which the capture survived.
        ShowWindow(*c.window, c.command == SW_MINIMIZE ? SW_RESTORE : SW_SHOW);
        ReleaseCapture();
        Pump();
    }
}

// With the press at client x = 150, each move finds the window already shifted by the one before,
// so the offsets are 10, 10 and 10 and the left edge ends at 130. Coordinates fixed at injection
// would give 10, 20 and 30 and end at 160.
TEST_F(Input, CoordinatesAreTakenWhenTheMessageIsTakenSoDragsDoNotOvershoot) {
    // The window moves itself by the pointer's offset from the press point on every move.
    POINT press{};
    bool down = false;
    topRec.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lp, bool*) -> LRESULT {
        if (msg == WM_LBUTTONDOWN) {
            press = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            down = true;
            // Capture keeps the moves coming to this window wherever the pointer is during the
            // drag.
            SetCapture(hwnd);
        } else if (msg == WM_MOUSEMOVE && down) {
            RECT rc;
            GetWindowRect(hwnd, &rc);
            const int dx = GET_X_LPARAM(lp) - press.x, dy = GET_Y_LPARAM(lp) - press.y;
            if (dx || dy)
                SetWindowPos(hwnd, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        return 0;
    };
    InjectMouseButton(MouseButton::Left, true, 250, 220);
    InjectMouseMove(260, 220);
    InjectMouseMove(270, 225);
    InjectMouseMove(280, 230);
    Pump();
    RECT rc;
    GetWindowRect(top, &rc);
    EXPECT_EQ(rc.left, 130);
    EXPECT_EQ(rc.top, 110);
    InjectMouseButton(MouseButton::Left, false, 280, 230);
    Pump();
}

TEST_F(Input, MouseLeaveOnceAndHeldBackFromCaptureWhileButtonDown) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = a;
    InjectMouseMove(120, 120);
    Pump();
    // A request lasts for one leave, so two moves outside the window still bring a single
    // WM_MOUSELEAVE.
    TrackMouseEvent(&tme);
    InjectMouseMove(250, 120); // onto b
    InjectMouseMove(260, 120);
    Pump();
    EXPECT_EQ(Only(aRec, WM_MOUSELEAVE).size(), 1u);

    // Hover capture plus a pressed button: the leave waits for the capture to end.
    aRec.log.clear();
    InjectMouseMove(120, 120);
    Pump();
    SetCapture(a);
    TrackMouseEvent(&tme);
    InjectMouseButton(MouseButton::Left, true, 120, 120);
    InjectMouseMove(450, 150);
    Pump();
    EXPECT_TRUE(Only(aRec, WM_MOUSELEAVE).empty());
    // Letting go of the button is not enough while the capture is held; the leave comes after
    // ReleaseCapture.
    InjectMouseButton(MouseButton::Left, false, 450, 150);
    Pump();
    EXPECT_TRUE(Only(aRec, WM_MOUSELEAVE).empty());
    ReleaseCapture();
    Pump();
    EXPECT_EQ(Only(aRec, WM_MOUSELEAVE).size(), 1u);

    // Asked for while the pointer is already outside: at once.
    aRec.log.clear();
    // The pointer still rests at (450, 150), well outside `a`.
    TrackMouseEvent(&tme);
    Pump();
    EXPECT_EQ(Only(aRec, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(Input, QuickSecondPressIsADoubleClick) {
    struct Case {
        DWORD secondAt;
        int dx;
        UINT expected;
    };
    const Case cases[] = {
        {1100, 0, WM_LBUTTONDBLCLK},
        {1600, 0, WM_LBUTTONDOWN}, // too slow
        {1100, 5, WM_LBUTTONDOWN}, // moved too far
    };
    for (const Case& c : cases) {
        aRec.log.clear();
        // The last argument is the input's time in milliseconds. From press to press, 1100 is 100
        // ms later and within the usual double-click time of 500, while 1600 is 600 ms later and
        // too slow.
        InjectMouseButton(MouseButton::Left, true, 120, 120, 1000);
        InjectMouseButton(MouseButton::Left, false, 120, 120, 1050);
        InjectMouseButton(MouseButton::Left, true, 120 + c.dx, 120, c.secondAt);
        InjectMouseButton(MouseButton::Left, false, 120 + c.dx, 120, c.secondAt + 50);
        Pump();
        std::vector<UINT> presses = aRec.Messages(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK);
        // The range from WM_LBUTTONDOWN to WM_LBUTTONDBLCLK also contains WM_LBUTTONUP, which lies
        // between them.
        std::erase(presses, WM_LBUTTONUP);
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_EQ(presses[0], WM_LBUTTONDOWN);
        EXPECT_EQ(presses[1], c.expected) << c.secondAt << " " << c.dx;
        // Separate the cases in time.
        InjectMouseButton(MouseButton::Left, true, 10, 10, 5000);
        InjectMouseButton(MouseButton::Left, false, 10, 10, 5001);
        Pump();
    }
    // A class without CS_DBLCLKS never gets one.
    WNDCLASS wc;
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "KalevoTestNoDouble";
    RegisterClass(&wc);
    Recorder plainRec;
    HWND plain = CreateWindowEx(0, "KalevoTestNoDouble", "", WS_POPUP | WS_VISIBLE, 600, 100, 50, 50, nullptr,
                                nullptr, nullptr, &plainRec);
    InjectMouseButton(MouseButton::Left, true, 610, 110, 8000);
    InjectMouseButton(MouseButton::Left, false, 610, 110, 8010);
    // 20 ms after the first press at the same point: for a class with CS_DBLCLKS this would be a
    // double click.
    InjectMouseButton(MouseButton::Left, true, 610, 110, 8020);
    Pump();
    EXPECT_EQ(Only(plainRec, WM_LBUTTONDOWN).size(), 2u);
    EXPECT_TRUE(Only(plainRec, WM_LBUTTONDBLCLK).empty());
    DestroyWindow(plain);
}

TEST_F(Input, WheelGoesToTheFocusWindowWithDeltaAndScreenPoint) {
    SetFocus(a);
    plat::win::InjectMouseWheel(-120, 250, 150); // the pointer is over b
    Pump();
    auto wheels = Only(aRec, WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    // The delta is the signed high word; without the cast, -120 would read as 65416.
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[0].wParam)), -120);
    // Unlike the button and move messages, the wheel carries screen coordinates: (250, 150), not
    // the client point (150, 50).
    EXPECT_EQ(PointOf(wheels[0]).x, 250);
    EXPECT_EQ(PointOf(wheels[0]).y, 150);
    EXPECT_TRUE(Only(bRec, WM_MOUSEWHEEL).empty());
    // Unhandled, it climbs to the parent.
    EXPECT_EQ(Only(topRec, WM_MOUSEWHEEL).size(), 1u);
}

TEST_F(Input, DisabledWindowsGetNoMouseInput) {
    EnableWindow(a, FALSE);
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_TRUE(GetWindowLong(a, GWL_STYLE) & WS_DISABLED);
    InjectMouseButton(MouseButton::Left, true, 120, 120);
    InjectMouseButton(MouseButton::Left, false, 120, 120);
    Pump();
    EXPECT_TRUE(Only(aRec, WM_LBUTTONDOWN).empty());
    EXPECT_EQ(Only(topRec, WM_LBUTTONDOWN).size(), 1u) << "a disabled child's clicks reach its parent";
    // `b` is still enabled itself, but a disabled parent blocks its children too, so a click over
    // `b` reaches neither window.
    EnableWindow(top, FALSE);
    topRec.log.clear();
    InjectMouseButton(MouseButton::Left, true, 250, 120);
    Pump();
    EXPECT_TRUE(Only(topRec, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Only(bRec, WM_LBUTTONDOWN).empty());
}

TEST_F(Input, KeysAltChordsAndCharacters) {
    SetFocus(a);
    aRec.log.clear();
    struct Case {
        std::vector<UINT> held;
        UINT key;
        UINT expected;
    };
    // Alt turns a key into a system key and F10 is one by itself, while Ctrl leaves it an ordinary
    // key.
    const Case cases[] = {
        {{}, 'A', WM_KEYDOWN},
        {{VK_MENU}, 'X', WM_SYSKEYDOWN},
        {{}, VK_F10, WM_SYSKEYDOWN},
        {{VK_CONTROL}, 'C', WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        for (UINT k : c.held)
            InjectKey(k, true);
        InjectKey(c.key, true);
        InjectKey(c.key, false);
        for (UINT k : c.held)
            InjectKey(k, false);
        aRec.log.clear();
        MSG m;
        // Dispatched without TranslateMessage, so the log shows the raw key messages and no
        // characters.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        bool found = false;
        // The held keys and the releases are in the log as well, so the expected message is
        // searched for instead of compared by position.
        for (auto& r : aRec.log)
            found = found || (r.msg == c.expected && r.wParam == c.key);
        EXPECT_TRUE(found) << "key " << c.key;
    }
    // TranslateMessage turns a plain letter into WM_CHAR.
    InjectKey('A', true);
    InjectKey('A', false);
    aRec.log.clear();
    Pump();
    auto chars = Only(aRec, WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    // The key code is the capital letter, but without Shift the character is the small one.
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
}

TEST_F(Input, KeyStateFollowsMessagesAndAsyncStateRemembersPresses) {
    SetFocus(a);
    Pump();
    // The left Shift key is pressed and the general VK_SHIFT is queried, so both kinds of state
    // have to fold the side into the general code.
    InjectKey(VK_LSHIFT, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "async state: as input arrives";
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "sync state: not until the message is taken";
    Pump();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    InjectKey(VK_LSHIFT, false);
    Pump();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    (void)GetAsyncKeyState('Q');
    InjectKey('Q', true);
    InjectKey('Q', false);
    // The query before the press cleared what was remembered. The key is up again by now, so the
    // high bit is clear and the low bit alone tells of the press; reading it clears it, as the
    // next query shows.
    const short first = GetAsyncKeyState('Q');
    EXPECT_FALSE(first & 0x8000);
    EXPECT_TRUE(first & 1) << "pressed since the last query";
    EXPECT_FALSE(GetAsyncKeyState('Q') & 1);
    // Takes the queued Q messages, which no check above has pumped.
    Pump();
}

TEST_F(Input, DroppedFilesGoToTheAcceptingWindowWithTheirPaths) {
    DragAcceptFiles(top, TRUE);
    HDROP drop = nullptr;
    topRec.handler = [&](HWND, UINT msg, WPARAM wp, LPARAM, bool* handled) -> LRESULT {
        if (msg == WM_DROPFILES) {
            drop = reinterpret_cast<HDROP>(wp);
            *handled = true;
        }
        return 0;
    };
    // The point lies over the child `a`, which has not asked for files, so the drop has to climb
    // to `top`.
    plat::win::InjectDropFiles(130, 140, {"/music/a.mp3", "/presets/longer name.KLV"});
    Pump();
    ASSERT_TRUE(drop) << "dropped on a child, taken by the accepting parent";
    // The index 0xFFFFFFFF asks for the number of files. With a real index and no buffer, the call
    // returns the path's length without the terminator.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 24u);
    char buffer[8];
    // Eight bytes hold seven characters and the terminator, so the longer path is cut to
    // "/music/".
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "/music/");
    POINT pt;
    ASSERT_TRUE(DragQueryPoint(drop, &pt));
    // The point is in the client area of the accepting window: 130 - 100 and 140 - 100.
    EXPECT_EQ(pt.x, 30);
    EXPECT_EQ(pt.y, 40);
    // Frees the drop, so the queries above have to come first.
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

} // namespace

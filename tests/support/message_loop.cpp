#include "tests/support/message_loop.h"

#include <gtest/gtest.h>

#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace testsupport {

bool RunUntilQuit() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            return true;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return false;
}

void ForgetKeyPresses() {
    for (int vk = 1; vk < 256; ++vk) {
        GetAsyncKeyState(vk);
    }
}

void CloseMainWindow(HWND main) {
    SendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(RunUntilQuit()) << "the close ends the message loop";
    // What still waits behind the quit (the key-up of a key that closed a dialog, say) would be
    // dropped with the process; here it is handled now, so that no key stays down into the next test.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message != WM_QUIT) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    ForgetKeyPresses();
}

} // namespace testsupport

#include "tests/support/modal_steps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/message.h"
#include "platform/win/test_hooks.h"
#include "tests/support/message_loop.h"

namespace testsupport {

namespace {

struct Player {
    Steps* steps = nullptr;
    std::size_t next = 0;
    std::size_t idle = 0;
    UINT_PTR timer = 0;
};

Player& Playing() {
    static Player player;
    return player;
}

// While steps play they answer the boxes that come up, and the boxes wait for them.
std::optional<plat::win::AnsweringBoxes>& Answering() {
    static std::optional<plat::win::AnsweringBoxes> answering;
    return answering;
}

void Tick(HWND, UINT, UINT_PTR, DWORD) {
    Player& p = Playing();
    if (p.steps && p.next < p.steps->size()) {
        (*p.steps)[p.next++]();
    } else if (++p.idle > 200) {
        PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
    }
}

} // namespace

void Press(UINT vk) {
    plat::win::InjectKey(vk, true);
    plat::win::InjectKey(vk, false);
}

void PressShifted(UINT vk) {
    plat::win::InjectKey(VK_SHIFT, true);
    Press(vk);
    plat::win::InjectKey(VK_SHIFT, false);
}

void PressWithControl(UINT vk) {
    plat::win::InjectKey(VK_CONTROL, true);
    plat::win::PumpPending();
    plat::win::InjectKey(vk, true);
    plat::win::PumpPending();
    plat::win::InjectKey(vk, false);
    plat::win::InjectKey(VK_CONTROL, false);
    plat::win::PumpPending();
}

void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
        Press(*c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(std::toupper(static_cast<unsigned char>(*c))));
    }
}

void StartSteps(Steps& steps) {
    Player& p = Playing();
    p = Player{.steps = &steps};
    Answering().emplace();
    p.timer = SetTimer(nullptr, 0, 5, Tick);
}

void FinishSteps() {
    Player& p = Playing();
    KillTimer(nullptr, p.timer);
    // A key that closed the dialog leaves its key-up waiting: it reaches the windows now, as it would
    // the moment the dialog closed, so that no key stays down into what the test (or the next) does.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    ForgetKeyPresses();
    EXPECT_EQ(p.next, p.steps ? p.steps->size() : 0) << "every step ran while the dialog was open";
    p = Player{};
    Answering().reset();
}

} // namespace testsupport

// A box that waits for an answer nobody will give would hold a test until its time limit, and a
// player under test would hide why it stopped: the box says what it says on standard error and the
// process ends at once, with a status of its own so that the test can tell it from other failures.
#include "platform/win/internal/unanswered_box.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/test_hooks.h"

namespace {

// AnsweringBoxes objects alive; a test thread makes them while boxes run on that same thread.
std::atomic<int> g_answering{0};

bool Unattended() {
    const char* value = std::getenv("KALEVO_UNATTENDED");
    return value && std::strcmp(value, "1") == 0;
}

} // namespace

namespace plat::win {

AnsweringBoxes::AnsweringBoxes() {
    g_answering.fetch_add(1);
}

AnsweringBoxes::~AnsweringBoxes() {
    g_answering.fetch_sub(1);
}

} // namespace plat::win

namespace win {

void EndIfUnanswered(const char* caption, const char* text) {
    if (g_answering.load() > 0 || !Unattended()) {
        return;
    }
    std::fprintf(stderr, "kalevo: a message box that nobody answers: [%s] %s\n", caption ? caption : "",
                 text ? text : "");
    std::fflush(stderr);
    // No destructors and no exit handlers: the box may come from inside any of them, and the state
    // it reports may be what they would trip over.
    std::_Exit(plat::win::kUnansweredBoxStatus);
}

} // namespace win

// The thread's message loop as the program's own loop runs it: a main window's close posts WM_QUIT,
// which ends the program's loop. A test that closes a main window ends its loop the same way; a quit
// left in the queue would end the next modal dialog of its program at once (dialogs hand a quit on
// to the loop outside them).
#pragma once

#include "platform/base/handles.h"

namespace testsupport {

// Handles every waiting message up to the WM_QUIT and takes it; false (and nothing left behind) when
// the queue held no quit.
bool RunUntilQuit();

// The keyboard remembers, per key, whether it was pressed since the program last asked (the
// shortcuts read chords so); keys typed into one test's dialogs would be "struck" in the next. This
// asks once for every key, as a fresh process starts.
void ForgetKeyPresses();

// Closes a main window as the user does and ends the loop with it, handling what waits behind the
// quit too, as if the process ended there. Expects the close to quit.
void CloseMainWindow(HWND main);

} // namespace testsupport

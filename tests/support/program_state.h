// What a start of the whole player in the test's process changes of the program's own state: the
// shell's globals, the engine's, the preset state and the preset lists opened. A test that starts the player
// (or builds its panels over the engine) holds a ProgramState, so that the next test finds the process as
// fresh as the first one did.
#pragma once

#include "tests/support/engine_state.h"
#include "tests/support/opened_lists_state.h"
#include "tests/support/preset_state.h"
#include "tests/support/shell_state.h"

namespace testsupport {

struct ProgramState {
    ShellState shell;
    EngineState engine;
    PresetState presets;
    OpenedListsState openedLists;
};

} // namespace testsupport

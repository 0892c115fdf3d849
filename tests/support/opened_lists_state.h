// The preset lists opened in this run, as a fresh process has them: none, and no member marked as
// applied. A test that opens or applies preset lists holds an OpenedListsState. Header only: for
// programs that link the preset files.
#pragma once

#include "presets/files/preset_list_registry.h"

namespace testsupport {

inline void ForgetOpenedLists() {
    OpenedPresetLists.Clear();
    OpenedPresetLists.ClearActiveMarks();
}

class OpenedListsState {
public:
    OpenedListsState() { ForgetOpenedLists(); }
    ~OpenedListsState() { ForgetOpenedLists(); }
    OpenedListsState(const OpenedListsState&) = delete;
    OpenedListsState& operator=(const OpenedListsState&) = delete;
};

} // namespace testsupport

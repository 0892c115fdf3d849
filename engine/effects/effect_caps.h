// The control-enable columns of the effects: every effect writes entries 0 to 23, 25 to 27 and 30
// and leaves 24, 28, kEnablePresetApplied (29) and 31 to the preset code.
#pragma once

#include <initializer_list>

#include "engine/effects/visual_effect.h"

// Clears the entries an effect owns and sets `enabled` to 1.
ControlEnableRecord* WriteCaps(ControlEnableRecord* rec, std::initializer_list<int> enabled);

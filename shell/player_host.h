// The engine's host in the player: ties the engine to the MIDI note state, input and player and to
// the live presets. Installed with SetEngineHost at start-up, while the engine thread is stopped.
#pragma once

#include "engine/engine_host.h"

CEngineHost& PlayerEngineHost();

// The graphics version check of the start-up. This system's graphics layer is always present, so the
// probe answers 0x900; tests inject other codes to reach every start-up text.
#pragma once

#include <string>

unsigned ProbeDirectXVersion();
// Null restores the real probe.
void SetDirectXProbe(unsigned (*probe)());
// The start-up's text for a version code below 0x900.
std::string DirectXVersionText(unsigned code);

// The "Environment" dialog, the one editor of the start options: each ticked option is written into
// the options map on OK, an unticked one is left out; a few settings are always written.
#pragma once

#include <map>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "shell/options.h"

// What the dialog shows: which option check boxes are ticked, the value of each radio group (empty:
// none checked), the text of each edit by control id, and the settings written on every OK.
struct EnvironmentValues {
    std::map<std::string, bool> ticked;
    std::map<std::string, std::string> radio;
    std::map<int, std::string> edits;
    bool shapeInclude = true;
    bool bgInclude = true;
    std::string bgType = "SAME";
    std::string midiPort = "0";
};

// The dialog filled from the map.
EnvironmentValues EnvironmentFromOptions(const OptionsMapType& map);
// Reads every field; 0 and the rebuilt map when all read, else the id of the first refused field
// (out of its range, or not a number) and the map untouched.
int OptionsFromEnvironment(const EnvironmentValues& values, OptionsMapType& map);
// The Reset button: every option unticked and cleared, the always-written settings at their defaults.
EnvironmentValues ResetEnvironment();

// Runs dialog 140 over `owner` on `map`; IDOK when the map was rebuilt.
INT_PTR RunEnvironmentDialog(HWND owner, OptionsMapType& map, const std::string& midiDevices);

// The settings file "config.ini" as the player ships it, built into the program: the start goes on
// with it where the settings folder holds something at that name that is no file.
#pragma once

#include <string_view>

std::string_view ShippedSettingsText();

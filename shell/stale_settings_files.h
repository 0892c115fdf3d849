// The temporary files a player killed while it wrote its settings left in the folders it keeps them
// in: the next player to start removes them.
#pragma once

#include <string>

// Removes, from the shipped data folder and the user's settings folder of the program in
// `programFolder` (and from the folder of any settings file that is a link to a file elsewhere), the
// temporary files of the settings files whose writer runs no more. Called only by the player that
// holds the single instance, so that a later start which hands over and ends touches nothing. The
// number of files removed.
int RemoveStaleSettingsFiles(const std::string& programFolder);

// A test whose thread hangs outside its message loop (in a wait of the window layer, an X round trip)
// can end no dialog, and a CTest timeout tells nothing of where it stood. While armed, a watch thread
// ends the program with the test's name and what its thread was doing once that thread gave no sign of
// life for a minute.
#pragma once

#include <string>

namespace wmtest {

// Arms the watch with what the test's thread does now; a sign of life too.
void Doing(std::string what);
// A sign of life from the test's thread.
void Alive();
// Disarms the watch: the test is over.
void Idle();

} // namespace wmtest

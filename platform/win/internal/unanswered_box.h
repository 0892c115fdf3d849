// What a message box does in a process that nobody attends (a player or a test program under test).
#pragma once

namespace win {

// Under KALEVO_UNATTENDED=1, unless a test answers boxes itself (plat::win::AnsweringBoxes): writes the
// box's caption and text to standard error and ends the process with plat::win::kUnansweredBoxStatus. Returns
// otherwise, and the box waits for its answer as usual.
void EndIfUnanswered(const char* caption, const char* text);

} // namespace win

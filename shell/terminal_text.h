// Text from outside the program (an argument, a file name) made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

// `text` with every byte a terminal could act on written as "\xNN": the C0 controls (escape, bell,
// line ends among them), DEL, the C1 controls in their UTF-8 form, the bidirectional embeddings,
// overrides and isolates (which reorder the line as shown), and every byte that is not part of
// well-formed UTF-8. Printable ASCII and the other characters of well-formed UTF-8 stay as they are.
std::string TerminalSafeText(std::string_view text);

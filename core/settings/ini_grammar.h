// The grammar of settings texts: one line at a time (section headers, key lines, comments), and the
// typed reading of a value text. Plain ASCII classification: bytes of 128 and above are neither
// letters nor digits.
#pragma once

#include "core/settings/prop_value.h"

#include <string_view>

namespace ini {

enum class LineKind {
    Blank,         // only blanks and tabs before the line end
    Comment,       // "//" first
    Header,        // "[name]"; `name` set
    Pair,          // key "=" value; `key` and `value` set
    KeyWithoutSet, // a key not followed by "=": skipped
    Malformed,     // a syntax error
};

struct Line {
    LineKind kind = LineKind::Malformed;
    std::string_view name;
    std::string_view key;
    std::string_view value;
};

// Classifies one line as split by the text file (normally ending with CR LF).
Line ParseLine(std::string_view line);

// Reads a value text as bool, int, float, double, point, rectangle or string. False for text that
// starts like a number, point or rectangle but is malformed; `out` is then left unchanged.
bool ParseTypedText(std::string_view text, PropValue& out);

} // namespace ini

// Numbers to and from settings text, the same whatever locale the process runs in: the decimal
// separator is always '.', so stored files read back anywhere.
#pragma once

#include <string>
#include <string_view>

namespace numtext {

// Six decimals, as "%lf" in the C locale ("1.500000"); grows as long as the number needs.
std::string FormatFixed(double value);
// Like "%d".
std::string FormatInt(int value);

// The leading decimal number of the text, as strtod reads it in the C locale (sign, digits,
// fraction, exponent); 0.0 when there is none.
double ParseDouble(std::string_view text);
// The leading integer of the text (optional sign, then digits up to the first non-digit), held at
// the int range; 0 when there is none.
int ParseInt(std::string_view text);

} // namespace numtext

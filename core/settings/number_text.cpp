#include "core/settings/number_text.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace numtext {
namespace {

// The C locale, made once; strtod_l reads with it whatever setlocale the program made.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

std::string FormatFixed(double value) {
    // A double in fixed notation has at most 309 integer digits.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string FormatInt(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double ParseDouble(std::string_view text) {
    const std::string copy(text); // strtod needs a terminated string
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

int ParseInt(std::string_view text) {
    // from_chars takes a leading '-' but not a '+'; "+-1" has no number after its sign.
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        if (++first != last && *first == '-') {
            return 0;
        }
    }
    int value = 0;
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range) {
        return *first == '-' ? INT_MIN : INT_MAX;
    }
    return value;
}

} // namespace numtext

/*
 * Recognises one line of settings text and, separately, turns a value text into a bool, number,
 * point, rectangle or string. Both entry points put a Scanner over their text and read forward,
 * choosing the form by its first characters. ParseLine hands out views cut from the text it was
 * given, so that text must outlive the returned Line. ParseTypedText sets its output only after
 * the form it recognised has been read, which keeps the output unchanged on failure.
 */
#include "core/settings/ini_grammar.h"

#include "core/settings/number_text.h"

#include <limits>
#include <string>

namespace ini {
namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsIdentStart(char c) {
    return IsLetter(c) || c == '_';
}
// Printable ASCII other than the blank and the double quote: what a value is made of.
bool IsValueChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    // CR and LF lie below 33, so the line end stops a value without a test of its own.
    return u >= 33 && u <= 126 && c != '"';
}

// A cursor over one line; every read stops at the end.
struct Scanner {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // The zero returned past the end is no digit, sign or value character, so callers can compare
    // the result without checking AtEnd first.
    char Peek(std::size_t ahead = 0) const { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
    bool Take(char c) {
        if (!AtEnd() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text[pos])) {
            ++pos;
        }
    }
    template <typename Pred>
    std::string_view TakeWhile(Pred pred) {
        const std::size_t start = pos;
        while (!AtEnd() && pred(text[pos])) {
            ++pos;
        }
        return text.substr(start, pos - start);
    }
    // An identifier-like run: a letter or underscore, then characters `rest` accepts.
    template <typename Pred>
    std::string_view TakeName(Pred rest) {
        if (AtEnd() || !IsIdentStart(text[pos])) {
            return {};
        }
        const std::size_t start = pos++;
        TakeWhile(rest);
        return text.substr(start, pos - start);
    }
    // An optional sign directly followed by digits, or digits; empty (nothing taken) when absent.
    std::string_view TakeNumberToken() {
        const std::size_t start = pos;
        // The cursor moves only once a digit is known to follow: for "+-1" or a lone "-" nothing
        // is taken.
        const std::size_t digitsAt = (Peek() == '+' || Peek() == '-') ? pos + 1 : pos;
        if (digitsAt >= text.size() || !IsDigit(text[digitsAt])) {
            return {};
        }
        pos = digitsAt;
        TakeWhile(IsDigit);
        return text.substr(start, pos - start);
    }
};

// Expects the cursor just past the '['. "[ a.b ]" gives the name "a.b"; "[a b]" stops at the 'b'
// and keeps the default kind, Malformed. Text after the ']' is not looked at.
Line ParseHeader(Scanner& s) {
    Line line;
    s.SkipBlanks();
    const std::string_view name =
        s.TakeName([](char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.'; });
    s.SkipBlanks();
    if (!name.empty() && s.Take(']')) {
        line.kind = LineKind::Header;
        line.name = name;
    }
    return line;
}

// The opening quote is optional, and a second quote ends the value because it is no value
// character. From "a b" followed by a comment in a quoted line, only the part before the closing
// quote is kept.
std::string_view ParseValue(Scanner& s) {
    s.Take('"');
    const std::size_t start = s.pos;
    std::size_t end = start;
    while (!s.AtEnd() && IsValueChar(s.Peek())) {
        ++s.pos;
        s.SkipBlanks(); // blanks after a value character belong to the value, trailing ones too
        end = s.pos;
    }
    return s.text.substr(start, end - start);
}

bool ParsePointOrRect(Scanner& s, PropValue& out) {
    int parts[4] = {};
    int count = 0;
    for (;;) {
        s.SkipBlanks();
        const std::string_view token = s.TakeNumberToken();
        // The count is tested before the store below, so a fifth number fails here instead of
        // being written past the end of parts.
        if (token.empty() || count == 4) {
            return false;
        }
        parts[count++] = numtext::ParseInt(token);
        s.SkipBlanks();
        if (s.Take(')')) {
            break;
        }
        if (!s.Take(',')) {
            return false;
        }
    }
    // "(1,2)" arrives with count 2 and "(1,2,3,4)" with count 4; one or three numbers fit neither
    // shape and fail.
    if (count == 2) {
        out.SetPoint(POINT{parts[0], parts[1]});
        return true;
    }
    if (count == 4) {
        out.SetRect(RECT{parts[0], parts[1], parts[2], parts[3]});
        return true;
    }
    return false;
}

// Beyond the float range the value becomes an infinity rather than undefined.
float NarrowToFloat(double value) {
    if (value > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -std::numeric_limits<float>::max()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace

Line ParseLine(std::string_view text) {
    Scanner s{text};
    s.SkipBlanks();
    const std::string_view rest = text.substr(s.pos);
    Line line;
    // Relies on the CR LF that the text file puts on each split line; an empty view would fall
    // through and come back Malformed.
    if (rest == "\r\n") {
        line.kind = LineKind::Blank;
        return line;
    }
    if (s.Take('/')) {
        line.kind = s.Take('/') ? LineKind::Comment : LineKind::Malformed;
        return line;
    }
    if (s.Take('[')) {
        return ParseHeader(s);
    }
    // Brackets may follow the first character, so "item[3]" is one key. A dot may not: "a.b = 1"
    // yields the key "a" and then KeyWithoutSet.
    line.key =
        s.TakeName([](char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '[' || c == ']'; });
    if (line.key.empty()) {
        return line;
    }
    s.SkipBlanks();
    if (!s.Take('=')) {
        line.kind = LineKind::KeyWithoutSet;
        return line;
    }
    s.SkipBlanks();
    line.value = ParseValue(s);
    line.kind = LineKind::Pair;
    return line;
}

bool ParseTypedText(std::string_view text, PropValue& out) {
    Scanner s{text};
    // The whole run is compared, so "trueish" stays a string, as does "True".
    const std::string_view word = s.TakeName([](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
    if (word == "false" || word == "FALSE") {
        out.SetBool(false);
        return true;
    }
    if (word == "true" || word == "TRUE") {
        out.SetBool(true);
        return true;
    }
    // Without this rewind, "skin(1,2)" would go on from the bracket and be read as a point instead
    // of a string.
    s.pos = 0;
    if (!s.TakeNumberToken().empty()) {
        if (!s.Take('.')) {
            // Only the leading integer counts: "12px" gives 12, and "3000000000" is held at
            // 2147483647.
            out.SetInt(numtext::ParseInt(text));
            return true;
        }
        if (s.TakeNumberToken().empty()) {
            return false;
        }
        const double value = numtext::ParseDouble(text);
        // The suffix must directly follow the fraction digits: "1.5f" is a float, while "1.5" and
        // "1.5e3" are doubles.
        if (s.Peek() == 'f') {
            out.SetFloat(NarrowToFloat(value));
        } else {
            out.SetDouble(value);
        }
        return true;
    }
    if (s.Take('(')) {
        return ParsePointOrRect(s, out);
    }
    // The copy supplies the terminator that a view lacks. Empty text also ends here, as an empty
    // string and not as type none.
    out.SetString(std::string(text).c_str());
    return true;
}

} // namespace ini

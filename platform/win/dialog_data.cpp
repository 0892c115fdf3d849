/*
 * Moves values between dialog controls and the caller's variables, in the direction fixed by
 * save_. Loading formats a value into its control; saving reads the control's text, parses and
 * checks it, and stores it only if it passes. A refusal goes through Fail, which sets failed_, and
 * each exchange method returns at once when that is set, so one pass shows a single warning.
 * Values stored before the refusal keep their new contents, so a failed save can be partial.
 */
#include "platform/win/dialog_data.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/win/focus.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"

namespace plat::win {
namespace {

std::string ItemText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return {};
    // One extra byte leaves room for the terminating null; the resize to the copied length drops
    // it again.
    std::string text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string Trimmed(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

bool ParseInt(const std::string& text, int* out) {
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    // A nonzero *end means leftover text, as in "12x" or "abc". The bounds matter where long has
    // 64 bits: 3000000000 fits there without ERANGE but not in an int.
    if (*end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool ParseFloat(const std::string& text, float* out) {
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(t.c_str(), &end);
    // strtof accepts "inf" and "nan" without an error. A NaN would also slip through the min and
    // max comparisons of the ranged Float, which rely on this test.
    if (*end || errno == ERANGE || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

} // namespace

void DataExchange::Fail(int id, const std::string& message) {
    failed_ = true;
    MessageBox(dialog_, message.c_str(), "Kalevo", MB_OK | MB_ICONEXCLAMATION);
    if (HWND control = GetDlgItem(dialog_, id)) {
        // The focus moves only after the box has closed, since the box holds it while open.
        SetFocus(control);
        SendMessage(control, EM_SETSEL, 0, -1);
    }
}

void DataExchange::Int(int id, int& value) {
    if (failed_)
        return;
    if (!save_) {
        SetDlgItemText(dialog_, id, std::to_string(value).c_str());
        return;
    }
    int v = 0;
    if (!ParseInt(ItemText(dialog_, id), &v))
        return Fail(id, "Please enter an integer.");
    value = v;
}

void DataExchange::Int(int id, int& value, int min, int max) {
    if (failed_)
        return;
    // Loading does not check the range: a value outside it is shown as it is and refused only on
    // saving.
    if (!save_)
        return Int(id, value);
    int v = 0;
    if (!ParseInt(ItemText(dialog_, id), &v) || v < min || v > max)
        return Fail(id, "Please enter an integer between " + std::to_string(min) + " and " +
                            std::to_string(max) + ".");
    value = v;
}

void DataExchange::Float(int id, float& value) {
    if (failed_)
        return;
    if (!save_) {
        char text[64];
        // "%g" keeps six significant digits, so 1234.567 is shown as "1234.57" and an unedited
        // save stores 1234.57.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        SetDlgItemText(dialog_, id, text);
        return;
    }
    float v = 0;
    if (!ParseFloat(ItemText(dialog_, id), &v))
        return Fail(id, "Please enter a number.");
    value = v;
}

void DataExchange::Float(int id, float& value, float min, float max) {
    if (failed_)
        return;
    if (!save_)
        return Float(id, value);
    float v = 0;
    if (!ParseFloat(ItemText(dialog_, id), &v) || v < min || v > max) {
        char text[128];
        std::snprintf(text, sizeof text, "Please enter a number between %g and %g.", static_cast<double>(min),
                      static_cast<double>(max));
        return Fail(id, text);
    }
    value = v;
}

void DataExchange::Text(int id, std::string& value, int maxBytes) {
    if (failed_)
        return;
    if (!save_) {
        if (maxBytes > 0)
            SendDlgItemMessage(dialog_, id, EM_LIMITTEXT, static_cast<WPARAM>(maxBytes), 0);
        SetDlgItemText(dialog_, id, value.c_str());
        return;
    }
    // Unlike the numbers, the text is kept untrimmed, and an empty one is accepted.
    std::string text = ItemText(dialog_, id);
    if (maxBytes > 0 && text.size() > static_cast<size_t>(maxBytes))
        return Fail(id, "Please enter no more than " + std::to_string(maxBytes) + " characters.");
    value = std::move(text);
}

// Any nonzero value loads as checked, but saving gives only 0 or 1: a 2 comes back as 1.
void DataExchange::Check(int id, int& value) {
    if (failed_)
        return;
    if (!save_)
        CheckDlgButton(dialog_, id, value ? BST_CHECKED : BST_UNCHECKED);
    else
        value = IsDlgButtonChecked(dialog_, id) == BST_CHECKED ? 1 : 0;
}

} // namespace plat::win

/*
 * Turns the start options map into the contents of a modal dialog and back. Two tables tie option
 * keys to control ids, and the conversions, the reset and the control transfer all loop over them.
 * EnvironmentValues is the form in between: EnvironmentFromOptions fills it, ToControls shows it,
 * FromControls reads it back on OK, and OptionsFromEnvironment checks it and replaces the map. The
 * map changes only in that last step, after every number has been read, so a refused field or a
 * cancel leaves it as it was.
 */
#include "shell/environment_dialog.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/focus.h"
#include "platform/win/message_box.h"
#include "platform/win/window_tree.h"
#include "resources/player/player_ids.h"

namespace {

struct Radio {
    int id;
    const char* value;
};

struct RadioOption {
    const char* key;
    int check;
    std::vector<Radio> radios;
};

const std::array<RadioOption, 6> kRadioOptions = {{
    {"PLAYMODE", 1057, {{1016, "FILE"}, {1017, "LINE"}, {1018, "MIC"}, {1019, "MIDI"}}},
    {"REPEAT", 1062, {{1024, "OFF"}, {1025, "ALL"}, {1026, "1"}}},
    {"FFT", 1055, {{1031, "512"}, {1032, "1024"}, {1033, "2048"}, {1034, "4096"}}},
    {"MODE", 1059, {{1020, "PREVIEW"}, {1021, "VOUT"}, {1022, "BOTH"}, {1023, "FULL"}}},
    {"AUTOPLAY", 1063, {{1028, "SEQUENCE"}, {1029, "RANDOM"}, {1030, "BYSONG"}}},
    {"PRESET", 1067, {{1039, "ALL"}, {1040, "ONLYADDED"}, {1042, "BYLIST"}}},
}};

const std::vector<Radio> kBgTypes = {{1073, "SAME"}, {1074, "ENLARGED"}, {1075, "MULTY"}};

enum class Kind { Text, Int, Pair, Float };

// Options with edits: one field, or two for the pairs (first, second, separator).
struct FieldOption {
    const char* key;
    int check;
    Kind kind;
    int first;
    // 0 means there is no second edit; the loops test it before they touch a second control.
    int second;
    char separator;
    int min;
    int max;
};

// Compared with min alone, so a row without limits skips the test of max too.
constexpr int kNoLimit = -1;

constexpr std::array<FieldOption, 9> kFieldOptions = {{
    {"PLAYLIST", 1060, Kind::Text, 1001, 0, 0, kNoLimit, kNoLimit},
    {"PRESETLIST", 1065, Kind::Text, 1043, 0, 0, kNoLimit, kNoLimit},
    {"VOLUME", 1061, Kind::Int, 1038, 0, 0, 0, 100},
    {"FPS", 1058, Kind::Int, 1044, 0, 0, 0, 120},
    {"BYVOLUME", 1069, Kind::Int, 1037, 0, 0, 0, 1000},
    {"RES", 1056, Kind::Pair, 1045, 1046, '*', kNoLimit, kNoLimit},
    {"BYTIME", 1064, Kind::Pair, 1035, 1036, ':', kNoLimit, kNoLimit},
    {"QUITTIME", 1068, Kind::Pair, 1050, 1051, ':', kNoLimit, kNoLimit},
    {"TRANSITION", 1066, Kind::Float, 1048, 0, 0, kNoLimit, kNoLimit},
}};

constexpr int kShapeInclude = 1000;
constexpr int kBgInclude = 1002;
constexpr int kMidiPort = 1070;
constexpr int kMidiDevices = 1071;
constexpr int kReset = 1052;

// An integer field as the dialog reads it: optional blanks and sign, then digits only.
bool ReadInt(const std::string& text, int* value) {
    const char* p = text.c_str();
    while (*p == ' ') {
        ++p;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // Text that holds no number, as in an empty edit, is refused and not taken as zero. ERANGE
    // covers a long of 32 bits, the comparisons one of 64: 3000000000 fits the wider long but is
    // refused here.
    if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    while (*end == ' ') {
        ++end;
    }
    *value = static_cast<int>(v);
    // Trailing blanks were skipped, so "12 " gives 12, while "12a" stops at the letter and is
    // refused. By then the value has been stored, so callers must look at the result first.
    return *end == '\0';
}

bool ReadFloat(const std::string& text, float* value) {
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    while (end && *end == ' ') {
        ++end;
    }
    return end != text.c_str() && end && *end == '\0';
}

std::string Text(const EnvironmentValues& v, int id) {
    const auto it = v.edits.find(id);
    return it == v.edits.end() ? std::string() : it->second;
}

std::string FloatText(float value) {
    char text[32];
    // Drops trailing zeros and keeps six significant digits: 2.5 shows as 2.5, not as the 2.500000
    // that OptionsFromEnvironment writes.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

} // namespace

// Gives every row of both tables an entry even when the map lacks its key, because ToControls
// looks the entries up with at(), which throws on a missing one.
EnvironmentValues EnvironmentFromOptions(const OptionsMapType& map) {
    EnvironmentValues v;
    for (const RadioOption& o : kRadioOptions) {
        const auto it = map.find(o.key);
        v.ticked[o.key] = it != map.end();
        v.radio[o.key] = "";
        if (it != map.end()) {
            for (const Radio& r : o.radios) {
                // The match is exact, so a stored value outside the list leaves the option ticked
                // with no radio chosen, and OptionsFromEnvironment then omits it unless the user
                // picks one.
                if (it->second == r.value) {
                    v.radio[o.key] = r.value;
                }
            }
        }
    }
    for (const FieldOption& o : kFieldOptions) {
        const auto it = map.find(o.key);
        v.ticked[o.key] = it != map.end();
        const std::string value = it == map.end() ? std::string() : it->second;
        switch (o.kind) {
        case Kind::Text:
            v.edits[o.first] = value;
            break;
        case Kind::Int:
            // atoi turns empty text into 0, so an absent option still shows a number. That matters
            // because OptionsFromEnvironment refuses an empty number field even when its box is
            // unticked.
            v.edits[o.first] = std::to_string(std::atoi(value.c_str()));
            break;
        case Kind::Pair: {
            const auto [a, b] = SplitPair(value, o.separator);
            v.edits[o.first] = std::to_string(a);
            v.edits[o.second] = std::to_string(b);
            break;
        }
        case Kind::Float:
            v.edits[o.first] = FloatText(static_cast<float>(std::atof(value.c_str())));
            break;
        }
    }
    const auto shape = map.find("SHAPEINCLUDE");
    // A missing key counts as on; a present one is on only for exactly TRUE.
    v.shapeInclude = shape == map.end() || shape->second == "TRUE";
    const auto bg = map.find("BGINCLUDE");
    v.bgInclude = bg == map.end() || bg->second == "TRUE";
    const auto type = map.find("BGTYPE");
    v.bgType = "";
    // A missing key means SAME, while an unknown value selects none of the three radios.
    if (type == map.end() || type->second == "SAME") {
        v.bgType = "SAME";
    } else if (type->second == "ENLARGED" || type->second == "MULTY") {
        v.bgType = type->second;
    }
    const auto port = map.find("MIDIINPORT");
    v.midiPort = std::to_string(port == map.end() ? 0 : std::atoi(port->second.c_str()));
    return v;
}

int OptionsFromEnvironment(const EnvironmentValues& v, OptionsMapType& map) {
    OptionsMapType out;
    // Every field is read and checked first, ticked or not, as the dialog's data exchange does.
    std::map<std::string, std::string> fieldValues;
    // The results wait in fieldValues until all checks have passed. The first bad field in table
    // order ends the call with its control id; as none of these ids is 0, it can't be mistaken for
    // success.
    for (const FieldOption& o : kFieldOptions) {
        char text[64];
        switch (o.kind) {
        case Kind::Text:
            fieldValues[o.key] = Text(v, o.first);
            break;
        case Kind::Int: {
            int n = 0;
            // Both limits are inclusive: for VOLUME, 100 passes and 101 returns 1038.
            if (!ReadInt(Text(v, o.first), &n) || (o.min != kNoLimit && (n < o.min || n > o.max))) {
                return o.first;
            }
            std::snprintf(text, sizeof(text), "%d", n);
            fieldValues[o.key] = text;
            break;
        }
        case Kind::Pair: {
            int a = 0;
            int b = 0;
            if (!ReadInt(Text(v, o.first), &a)) {
                return o.first;
            }
            if (!ReadInt(Text(v, o.second), &b)) {
                return o.second;
            }
            // The numbers are written anew, not copied: "05" and "7" in the BYTIME edits give
            // "5:7".
            std::snprintf(text, sizeof(text), "%d%c%d", a, o.separator, b);
            fieldValues[o.key] = text;
            break;
        }
        case Kind::Float: {
            float f = 0.0f;
            if (!ReadFloat(Text(v, o.first), &f)) {
                return o.first;
            }
            std::snprintf(text, sizeof(text), "%f", static_cast<double>(f));
            fieldValues[o.key] = text;
            break;
        }
        }
    }
    int port = 0;
    if (!ReadInt(v.midiPort, &port)) {
        return kMidiPort;
    }
    const auto ticked = [&](const char* key) {
        const auto it = v.ticked.find(key);
        return it != v.ticked.end() && it->second;
    };
    for (const RadioOption& o : kRadioOptions) {
        const auto it = v.radio.find(o.key);
        // A ticked group with no radio chosen is dropped, since an empty value would match none of
        // its radios on the next read.
        if (ticked(o.key) && it != v.radio.end() && !it->second.empty()) {
            out[o.key] = it->second;
        }
    }
    for (const FieldOption& o : kFieldOptions) {
        if (ticked(o.key) && !(o.kind == Kind::Text && fieldValues[o.key].empty())) {
            out[o.key] = fieldValues[o.key];
        }
    }
    // With none of the three chosen the key is left out, and EnvironmentFromOptions will read that
    // as SAME.
    if (!v.bgType.empty()) {
        out["BGTYPE"] = v.bgType;
    }
    out["BGINCLUDE"] = v.bgInclude ? "TRUE" : "FALSE";
    out["SHAPEINCLUDE"] = v.shapeInclude ? "TRUE" : "FALSE";
    out["MIDIINPORT"] = std::to_string(port);
    // The map is replaced whole, so an entry under a key that this function doesn't write is
    // dropped.
    map = std::move(out);
    return 0;
}

// Number edits become 0 and not empty, so that OK straight after a reset isn't refused. Members
// not set here keep the defaults from the struct.
EnvironmentValues ResetEnvironment() {
    EnvironmentValues v;
    for (const RadioOption& o : kRadioOptions) {
        v.ticked[o.key] = false;
        v.radio[o.key] = "";
    }
    for (const FieldOption& o : kFieldOptions) {
        v.ticked[o.key] = false;
        const bool number = o.kind != Kind::Text;
        v.edits[o.first] = number ? "0" : "";
        if (o.second) {
            v.edits[o.second] = "0";
        }
    }
    return v;
}

namespace {

// `values` only fills the controls at opening; OK reads the controls afresh and writes through
// `map`.
struct DialogState {
    OptionsMapType* map;
    EnvironmentValues values;
    std::string devices;
};

// Sets each button explicitly, on or off, because CheckDlgButton doesn't clear the other radios of
// a group; a refill after Reset would otherwise leave the old choice checked.
void ToControls(HWND dialog, const EnvironmentValues& v) {
    for (const RadioOption& o : kRadioOptions) {
        CheckDlgButton(dialog, o.check, v.ticked.at(o.key) ? BST_CHECKED : BST_UNCHECKED);
        for (const Radio& r : o.radios) {
            CheckDlgButton(dialog, r.id, v.radio.at(o.key) == r.value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    for (const FieldOption& o : kFieldOptions) {
        CheckDlgButton(dialog, o.check, v.ticked.at(o.key) ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(dialog, o.first, v.edits.at(o.first).c_str());
        if (o.second) {
            SetDlgItemText(dialog, o.second, v.edits.at(o.second).c_str());
        }
    }
    CheckDlgButton(dialog, kShapeInclude, v.shapeInclude ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kBgInclude, v.bgInclude ? BST_CHECKED : BST_UNCHECKED);
    for (const Radio& r : kBgTypes) {
        CheckDlgButton(dialog, r.id, v.bgType == r.value ? BST_CHECKED : BST_UNCHECKED);
    }
    SetDlgItemText(dialog, kMidiPort, v.midiPort.c_str());
}

std::string ItemText(HWND dialog, int id) {
    // Longer text is cut to 4095 characters, which leaves room for the terminating null.
    char text[4096] = {};
    GetDlgItemText(dialog, id, text, sizeof(text));
    return text;
}

EnvironmentValues FromControls(HWND dialog) {
    EnvironmentValues v;
    for (const RadioOption& o : kRadioOptions) {
        v.ticked[o.key] = IsDlgButtonChecked(dialog, o.check) == BST_CHECKED;
        v.radio[o.key] = "";
        for (const Radio& r : o.radios) {
            if (IsDlgButtonChecked(dialog, r.id) == BST_CHECKED) {
                v.radio[o.key] = r.value;
            }
        }
    }
    for (const FieldOption& o : kFieldOptions) {
        v.ticked[o.key] = IsDlgButtonChecked(dialog, o.check) == BST_CHECKED;
        v.edits[o.first] = ItemText(dialog, o.first);
        if (o.second) {
            v.edits[o.second] = ItemText(dialog, o.second);
        }
    }
    v.shapeInclude = IsDlgButtonChecked(dialog, kShapeInclude) == BST_CHECKED;
    v.bgInclude = IsDlgButtonChecked(dialog, kBgInclude) == BST_CHECKED;
    v.bgType = "";
    for (const Radio& r : kBgTypes) {
        if (IsDlgButtonChecked(dialog, r.id) == BST_CHECKED) {
            v.bgType = r.value;
        }
    }
    v.midiPort = ItemText(dialog, kMidiPort);
    return v;
}

INT_PTR EnvironmentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG, which stores the pointer, so code that
    // can run earlier must not use it.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<DialogState*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        ToControls(dialog, state->values);
        SetDlgItemText(dialog, kMidiDevices, state->devices.c_str());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const int refused = OptionsFromEnvironment(FromControls(dialog), *state->map);
            if (refused != 0) {
                MessageBox(dialog, "Please enter a valid number in this field.", "Environment",
                           MB_OK | MB_ICONEXCLAMATION);
                SetFocus(GetDlgItem(dialog, refused));
                return TRUE;
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kReset:
            // Only the controls change; the map keeps its options until OK, so Cancel after Reset
            // still discards the reset.
            ToControls(dialog, ResetEnvironment());
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

INT_PTR RunEnvironmentDialog(HWND owner, OptionsMapType& map, const std::string& midiDevices) {
    // The state can be a local because DialogBoxParam returns only after the dialog has ended. Its
    // result is the id passed to EndDialog.
    DialogState state{&map, EnvironmentFromOptions(map), midiDevices};
    return DialogBoxParam(nullptr, MAKEINTRESOURCE(res::kDialogEnvironment), owner, &EnvironmentProc,
                          reinterpret_cast<LPARAM>(&state));
}

/*
 * Turns a preset record into the keys of a settings-text section and back. One table ties each key
 * name to a kind and to a member of PresetSettings, and the writer and the reader both walk it, so
 * a key added there is handled in both directions. The table's order matters when reading: a list
 * is read up to its count, so the count has to come first. The section directory is read
 * separately, by matching its own keys against the entry form that the lists use too.
 */
#include "presets/store/preset_keys.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

using S = PresetSettings;

// The array index is the value less one: e_zoomout at index 2 is kDelayZoomOut, 3. The order has
// to follow PresetDelayMode, and the flow words below follow PresetFlow in the same way.
constexpr const char* kDelayWords[4] = {"e_stay", "e_zoomin", "e_zoomout", "e_flow"};
constexpr const char* kFlowWords[4] = {"e_dt_left", "e_dt_up", "e_dt_right", "e_dt_down"};

enum class Kind { Int, Count, Float, Text, Enum, Names, Colours };

// One row of the table. The pointers name members, not addresses, so one constant table serves
// every record through p.*k.number; the kind decides which of them are set, and the others stay
// null and must not be followed.
struct Key {
    const char* name; // list keys: the name before "[%d]"
    Kind kind;
    int S::*number = nullptr; // Int, Count, Enum; the count of Names and Colours
    float S::*real = nullptr;
    std::string S::*text = nullptr;
    PresetNameList S::*names = nullptr;
    const char* const* words = nullptr;
};

Key Int(const char* name, int S::*field) {
    return {name, Kind::Int, field};
}
Key Count(const char* name, int S::*field) {
    return {name, Kind::Count, field};
}
Key Float(const char* name, float S::*field) {
    return {name, Kind::Float, nullptr, field};
}
Key Text(const char* name, std::string S::*field) {
    return {name, Kind::Text, nullptr, nullptr, field};
}
Key Enum(const char* name, int S::*field, const char* const* words) {
    return {name, Kind::Enum, field, nullptr, nullptr, nullptr, words};
}
// The count is the same member that the list's Count row fills, so the row of the count has to
// stand above this one in the table.
Key Names(const char* name, int S::*count, PresetNameList S::*list) {
    return {name, Kind::Names, count, nullptr, nullptr, list};
}
// Carries no list pointer: the writer and the reader go straight to aCrBGColor for this kind, so a
// second colour list would need a pointer of its own.
Key Colours(const char* name, int S::*count) {
    return {name, Kind::Colours, count};
}

// The keys in the order they are written and read.
const Key kKeys[] = {
    Text("strEqualizer", &S::strEqualizer),
    Int("bMixShape", &S::bMixShape),
    Int("bInvertColor", &S::bInvertColor),
    Int("nRotateScr", &S::nRotateScr),
    Int("nWidth", &S::nWidth),
    Int("nHeight", &S::nHeight),
    Int("nShapeSize", &S::nShapeSize),
    Int("nShapeNumber", &S::nShapeNumber),
    Int("nSizeContrast", &S::nSizeContrast),
    Float("fTransitionTime", &S::fTransitionTime),
    Int("bImageShape", &S::bImageShape),
    Int("bAnimateShape", &S::bAnimateShape),
    Int("bRandomShape", &S::bRandomShape),
    Int("nShapeChangeSpeed", &S::nShapeChangeSpeed),
    Int("nRespSensitivity", &S::nRespSensitivity),
    Float("fRespFreqMax", &S::fRespFreqMax),
    Float("fRespFreqMin", &S::fRespFreqMin),
    Int("nFoStartValue", &S::nFoStartValue),
    Int("nFoEndValue", &S::nFoEndValue),
    Float("fFoTime", &S::fFoTime),
    Enum("eFoFlow", &S::eFoFlow, kFlowWords),
    Enum("eDelayMode", &S::eDelayMode, kDelayWords),
    Int("nFoSpeed", &S::nFoSpeed),
    Int("bUserPreset", &S::bUserPreset),
    Text("presetFileName", &S::presetFileName),
    Int("nPanningx", &S::nPanningx),
    Int("nPanningy", &S::nPanningy),
    Int("bAlphaBlend", &S::bAlphaBlend),
    Int("nShapeIndex", &S::nShapeIndex),
    Count("nShapeCnt", &S::nShapeCnt),
    Text("StrShapeDir", &S::StrShapeDir),
    Names("aStrShape", &S::nShapeCnt, &S::aStrShape),
    Int("nBgType", &S::nBgType),
    Int("nBgIndex", &S::nBgIndex),
    Count("nBgCnt", &S::nBgCnt),
    Names("aStrBg", &S::nBgCnt, &S::aStrBg),
    Count("nColorCnt", &S::nColorCnt),
    Int("nColorIndex", &S::nColorIndex),
    Colours("aCrBGColor", &S::nColorCnt),
    Int("nBgRed", &S::nBgRed),
    Int("nBgGreen", &S::nBgGreen),
    Int("nBgBlue", &S::nBgBlue),
    Count("nShapeRootBoxCnt", &S::nShapeRootBoxCnt),
    Names("aStrShapeRootBox", &S::nShapeRootBoxCnt, &S::aStrShapeRootBox),
    Int("nShapeBoxIndex", &S::nShapeBoxIndex),
    Count("nShapeBoxCnt", &S::nShapeBoxCnt),
    Text("StrShapeBoxDir", &S::StrShapeBoxDir),
    Names("aStrShapeBox", &S::nShapeBoxCnt, &S::aStrShapeBox),
    Int("nBgBoxIndex", &S::nBgBoxIndex),
    Count("nBgBoxCnt", &S::nBgBoxCnt),
    Names("aStrBgBox", &S::nBgBoxCnt, &S::aStrBgBox),
};
// Stops the build when a row is dropped or added without the number being changed on purpose.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 51);

// Keeps list loops inside the arrays whatever the record says: -3 gives 0, 40 stays 40 and 500
// gives 128.
int SlotsUsed(int count) {
    return std::clamp(count, 0, kPresetListSlots);
}

std::string EntryKey(const char* list, int i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// A colour stored as a number, cut toward zero; out of the int range it has no colour.
int ColourOf(double value) {
    // Asked as "not inside" so that a NaN, which fails both comparisons, gives 0 as well. The
    // lower bound is one below the smallest int because -2147483648.5 still cuts to a valid value;
    // converting anything further out would be undefined.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return 0;
    }
    return static_cast<int>(std::trunc(value));
}

// The number of a list entry key ("strValid[7]" gives 7) when the key is exactly what EntryKey forms
// for it; otherwise -1.
int EntryNumber(const std::string& key, const char* list) {
    const std::string prefix = std::string(list) + "[";
    // The 2 stands for at least one digit and the closing bracket: "strValid[7]" has 11
    // characters, 9 of them prefix. A shorter key is refused before substr works out its length.
    if (key.size() < prefix.size() + 2 || key.compare(0, prefix.size(), prefix) != 0 || key.back() != ']') {
        return -1;
    }
    const std::string digits = key.substr(prefix.size(), key.size() - prefix.size() - 1);
    // Nine digits reach 999999999 at most, which fits an int, so stoi below cannot throw; signs
    // and blanks are refused as well.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int number = std::stoi(digits);
    // Formatting the number again rejects leading zeros: "07" gives 7, then "7", which differs
    // from the key's digits.
    return std::to_string(number) == digits ? number : -1;
}

const char* WordOf(const char* const* words, int value) {
    return value >= 1 && value <= 4 ? words[value - 1] : nullptr;
}

} // namespace

std::vector<std::string> ListedPresetSections(CIniFile& text) {
    int count = 0;
    // The count starts at 0, and a count of 0 or less lists nothing, because no entry number is
    // below it.
    text.GetInt("Base", "nValidCnt", count);
    // Walks the directory's own keys rather than counting up to "nValidCnt": the count may be
    // anything, and the names it allows may sit at any number below it, gaps included.
    std::map<int, std::string> byNumber;
    const auto& sections = text.GetSections();
    const auto base = sections.find("Base");
    if (base != sections.end()) {
        for (const auto& [key, value] : base->second) {
            const int i = EntryNumber(key, "strValid");
            if (i >= 0 && i < count) {
                byNumber.try_emplace(i, value); // the first key of a number counts
            }
        }
    }
    std::vector<std::string> names;
    names.reserve(byNumber.size());
    for (auto& [i, name] : byNumber) {
        names.push_back(std::move(name));
    }
    return names;
}

const char* DelayModeWord(int value) {
    return WordOf(kDelayWords, value);
}

const char* FlowWord(int value) {
    return WordOf(kFlowWords, value);
}

int WritePresetKeys(CIniFile& text, const char* section, const PresetSettings& p) {
    for (const Key& k : kKeys) {
        switch (k.kind) {
        case Kind::Int:
        case Kind::Count:
            text.SetInt(section, k.name, p.*k.number);
            break;
        case Kind::Float:
            text.SetFloat(section, k.name, p.*k.real);
            break;
        case Kind::Text:
            text.SetString(section, k.name, p.*k.text);
            break;
        case Kind::Enum: {
            // A value without a word is written as an empty text and reads back as 0, so 0
            // survives the round trip while 7 turns into 0.
            const char* word = WordOf(k.words, p.*k.number);
            text.SetText(section, k.name, word ? word : "");
            break;
        }
        case Kind::Names:
            // The count key holds the member as it is and only the entries are limited: a count of
            // 200 is written as 200 with entries 0 to 127. Entries left in the section by an
            // earlier, longer list are not removed; the count keeps the reader from them.
            for (int i = 0; i < SlotsUsed(p.*k.number); ++i) {
                text.SetString(section, EntryKey(k.name, i).c_str(), (p.*k.names)[i]);
            }
            break;
        case Kind::Colours:
            for (int i = 0; i < SlotsUsed(p.*k.number); ++i) {
                // A double holds every int exactly, so the colour loses nothing on its way through
                // ColourOf.
                text.SetDouble(section, EntryKey(k.name, i).c_str(), p.aCrBGColor[i]);
            }
            break;
        }
    }
    return 1;
}

int ReadPresetKeys(CIniFile& text, const char* section, PresetSettings& p) {
    for (const Key& k : kKeys) {
        switch (k.kind) {
        case Kind::Int:
            text.GetInt(section, k.name, p.*k.number);
            break;
        case Kind::Count:
            // A text may name more entries than a list holds: the slots are filled and the rest left.
            text.GetInt(section, k.name, p.*k.number);
            // Clamped in the record itself, so that later users of the count can index the lists
            // with it.
            p.*k.number = SlotsUsed(p.*k.number);
            break;
        case Kind::Float:
            text.GetFloat(section, k.name, p.*k.real);
            break;
        case Kind::Text:
            text.GetString(section, k.name, p.*k.text);
            break;
        case Kind::Enum: {
            std::string word;
            text.GetString(section, k.name, word);
            // Set before the search, so a missing or unknown word gives 0 even when the record
            // held another value; the other kinds keep theirs.
            p.*k.number = 0;
            for (int v = 1; v <= 4; ++v) {
                if (word == k.words[v - 1]) {
                    p.*k.number = v;
                }
            }
            break;
        }
        case Kind::Names:
            for (int i = 0; i < SlotsUsed(p.*k.number); ++i) {
                text.GetString(section, EntryKey(k.name, i).c_str(), (p.*k.names)[i]);
            }
            break;
        case Kind::Colours:
            for (int i = 0; i < SlotsUsed(p.*k.number); ++i) {
                double value = 0.0;
                // A colour that cannot be read leaves its slot untouched instead of turning it
                // black.
                if (text.GetDouble(section, EntryKey(k.name, i).c_str(), value)) {
                    p.aCrBGColor[i] = ColourOf(value);
                }
            }
            break;
        }
    }
    return 1;
}

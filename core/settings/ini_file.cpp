/*
 * Holds settings as sections of key and text pairs and loads, queries, changes and saves them.
 * Loading splits the text into lines, and ParseLines sorts them into sections_; Save writes
 * sections_ back out, not the lines that were read. Values are kept as text: typed getters parse
 * it anew on each call through Lookup, and typed setters format it through SetEntry before
 * SetString stores it.
 */
#include "core/settings/ini_file.h"

#include "core/settings/ini_grammar.h"
#include "core/settings/number_text.h"
#include "core/text/text_mode.h"

namespace {

std::string_view Str(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// A stored text never spans lines: anything from a line end on would be read back as lines of its
// own (and could forge keys), while the reader stops a value there anyway.
std::string_view OneLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

// With merge 1 the sections already held stay, but a header in the new text empties its section
// first, so a section is replaced as a whole and not key by key. For the same reason a header
// repeated within one text keeps only the pairs after its last occurrence. A malformed line stops
// with -1, and what was read before it remains.
int CIniFile::ParseLines(int merge) {
    if (merge != 1) {
        sections_.clear();
    }
    std::string current;
    for (const std::string& text : Lines()) {
        const ini::Line line = ini::ParseLine(text);
        switch (line.kind) {
        case ini::LineKind::Blank:
        case ini::LineKind::Comment:
        case ini::LineKind::KeyWithoutSet:
            break;
        case ini::LineKind::Header:
            current.assign(line.name);
            sections_[current].clear();
            break;
        case ini::LineKind::Pair:
            // Keys are not checked for repeats. After "a = 1" and "a = 2" in one section both
            // pairs are held, and FindValue returns the first.
            sections_[current].emplace_back(std::string(line.key), std::string(line.value));
            break;
        case ini::LineKind::Malformed:
            return -1;
        }
    }
    return 1;
}

int CIniFile::LoadFromMemory(const char* text, unsigned size, int merge) {
    // Cleared here as well as in ParseLines, because a failed Split returns before ParseLines runs
    // and the old settings must not survive a load that was meant to replace them. The result is 0
    // when the text could not be split, -1 for a malformed line and 1 otherwise.
    if (merge != 1) {
        sections_.clear();
    }
    if (!Split(text, text ? size : 0)) {
        return 0;
    }
    return ParseLines(merge);
}

int CIniFile::Load(const char* path, int merge) {
    if (merge != 1) {
        sections_.clear();
    }
    std::string text;
    // A file that cannot be read gives 0; by then the old sections are gone unless merge is 1.
    if (!textmode::ReadFile(path, text) || !Split(text.data(), text.size())) {
        return 0;
    }
    return ParseLines(merge);
}

int CIniFile::Save(const char* path) {
    std::string text;
    for (const auto& [name, pairs] : sections_) {
        // Keys read before any header belong to the section "", which sorts first: written without a
        // header (a "[]" line would not load again), they read back into it.
        if (!name.empty()) {
            text += '[';
            text += OneLine(name);
            text += "]\n";
        } else if (pairs.empty()) {
            continue;
        }
        // Repeated keys are written in their stored order, so the first one still wins after a
        // reload.
        for (const auto& [key, value] : pairs) {
            text += OneLine(key);
            text += " = ";
            text += OneLine(value);
            text += '\n';
        }
        text += "\n\n";
    }
    return textmode::WriteFile(path, text) ? 1 : 0;
}

void CIniFile::Clear() {
    sections_.clear();
    CTextFile::Clear();
}

// Creates the section when it is missing, and lookups come through here too: asking for a key in
// an unknown section leaves an empty section behind, which Save writes as a bare header. A null
// name means the section "".
CIniFile::Pairs& CIniFile::SectionFor(const char* section) {
    return sections_[std::string(Str(section))];
}

// The result points into the stored pair, so use it before the section is changed or cleared.
const std::string* CIniFile::FindValue(const char* section, const char* key) {
    const std::string_view wanted = Str(key);
    for (const auto& [k, v] : SectionFor(section)) {
        if (k == wanted) {
            return &v;
        }
    }
    return nullptr;
}

// Hands out the stored text unparsed: a string value x set through SetEntry comes back with its
// quotes, as "x".
int CIniFile::GetString(const char* section, const char* key, std::string& out) {
    const std::string* value = FindValue(section, key);
    if (!value) {
        return 0;
    }
    out = *value;
    return 1;
}

bool CIniFile::LookupTyped(const char* section, const char* key, PropValue& out) {
    const std::string* value = FindValue(section, key);
    if (!value) {
        return false;
    }
    ini::ParseTypedText(*value, out);
    return true;
}

int CIniFile::Lookup(const char* section, const char* key, PropValue& out) {
    return LookupTyped(section, key, out) ? 1 : 0;
}

// A missing key gives the bool false, the same as a stored false; callers that must tell them
// apart use Lookup.
PropValue CIniFile::GetEntry(const char* section, const char* key) {
    PropValue value;
    value.SetBool(false);
    LookupTyped(section, key, value);
    return value;
}

namespace {

// A typed read through one of the value's conversions; `out` changes only when the key exists.
template <typename T, typename Convert>
int ReadConverted(CIniFile& store, const char* section, const char* key, T& out, Convert convert) {
    PropValue value;
    if (!store.Lookup(section, key, value)) {
        return 0;
    }
    out = convert(value);
    return 1;
}

} // namespace

int CIniFile::GetInt(const char* section, const char* key, int& out) {
    return ReadConverted(*this, section, key, out, [](const PropValue& v) { return v.AsInt(); });
}

int CIniFile::GetFloat(const char* section, const char* key, float& out) {
    return ReadConverted(*this, section, key, out, [](const PropValue& v) { return v.AsFloat(); });
}

int CIniFile::GetDouble(const char* section, const char* key, double& out) {
    return ReadConverted(*this, section, key, out, [](const PropValue& v) { return v.AsDouble(); });
}

// Replaces the first pair with this key, the one FindValue returns, or appends a new pair at the
// end. The value is stored whole: "a\nb" reads back complete from memory, but Save writes only
// "a".
void CIniFile::SetString(const char* section, const char* key, std::string value) {
    Pairs& pairs = SectionFor(section);
    const std::string_view wanted = Str(key);
    for (auto& [k, v] : pairs) {
        if (k == wanted) {
            v = std::move(value);
            return;
        }
    }
    pairs.emplace_back(std::string(wanted), std::move(value));
}

void CIniFile::SetText(const char* section, const char* key, const char* value) {
    SetString(section, key, std::string(Str(value)));
}

// The form of the text carries the type: a float ends in "f" where a double does not, and a string
// is quoted, so the string 12 becomes "12" in quotes and the int 12 stays bare. A point with x 3
// and y 4 becomes (3, 4); a rectangle lists left, top, right, bottom.
std::string CIniFile::FormatValue(const PropValue& value) {
    using numtext::FormatInt;
    switch (value.GetType()) {
    case PROP_BOOL:
        return value.AsBool() ? "true" : "false";
    case PROP_INT:
        return FormatInt(value.AsInt());
    case PROP_FLOAT:
        return numtext::FormatFixed(value.AsFloat()) + "f";
    case PROP_DOUBLE:
        return numtext::FormatFixed(value.AsDouble());
    case PROP_POINT: {
        const POINT p = value.AsPoint();
        return "(" + FormatInt(p.x) + ", " + FormatInt(p.y) + ")";
    }
    case PROP_RECT: {
        const RECT r = value.AsRect();
        return "(" + FormatInt(r.left) + ", " + FormatInt(r.top) + ", " + FormatInt(r.right) + ", " +
               FormatInt(r.bottom) + ")";
    }
    case PROP_STRING:
        return "\"" + std::string(value.AsString()) + "\"";
    case PROP_NONE:
        break;
    }
    return {};
}

int CIniFile::SetEntry(const char* section, const char* key, const PropValue& value) {
    // Refused before SetString, so an existing value is not overwritten with the empty text
    // FormatValue gives for this type.
    if (value.GetType() == PROP_NONE) {
        return 0;
    }
    SetString(section, key, FormatValue(value));
    return 1;
}

int CIniFile::SetInt(const char* section, const char* key, int value) {
    return SetEntry(section, key, PropValue(value));
}

int CIniFile::SetFloat(const char* section, const char* key, float value) {
    return SetEntry(section, key, PropValue(value));
}

int CIniFile::SetDouble(const char* section, const char* key, double value) {
    return SetEntry(section, key, PropValue(value));
}

// Returns 1 whatever the text is; what was recognised shows only in out.
int CIniFile::ParseTypedValue(const std::string& text, PropValue& out) {
    ini::ParseTypedText(text, out);
    return 1;
}

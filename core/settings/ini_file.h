// The sectioned settings store: "[section]" header lines and "key = value" lines, loaded from a file
// or from a package entry, values kept as text and typed only when read, saved as text again.
// "config.ini", the layout and skin texts and the preset texts are all read through it. It has no
// lock: every store is used on the user-interface thread only.
#pragma once

#include "core/settings/prop_value.h"
#include "core/text/text_file.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CIniFile : public CTextFile {
public:
    using Pair = std::pair<std::string, std::string>;
    using Pairs = std::vector<Pair>;
    // Ordered by the names' bytes as unsigned values: upper-case before lower-case.
    using Sections = std::map<std::string, Pairs>;

    CIniFile() = default;
    ~CIniFile() override = default;

    // Unless merge is 1 the store is emptied first. 1 when every line was accepted; 0 when the text
    // cannot be split into lines; -1 at the first syntax error, keeping what was read before it.
    int LoadFromMemory(const char* text, unsigned size, int merge);
    int Load(const char* path, int merge);
    // Writes every section in name order, its pairs in order, and two line ends after each section.
    // 0 when the file cannot be created or written.
    int Save(const char* path);
    int Write(const char* path) override { return Save(path); }
    // Removes every section (and the lines of the last loaded text).
    void Clear();

    // Every read first adds the section empty when it is missing, so that a later save writes a
    // header for every section ever asked for. Keys are compared exactly; the first one counts.
    int GetString(const char* section, const char* key, std::string& out);
    // 1 when the key exists, with `out` set from its typed value (left unchanged when the text is
    // malformed); 0 when it is missing (out unchanged).
    int Lookup(const char* section, const char* key, PropValue& out);
    // The typed value; a bool false value when the key is missing or its text is malformed.
    PropValue GetEntry(const char* section, const char* key);
    // Typed reads: 1 when the key exists, else 0 with `out` unchanged. A malformed text reads as 0.
    int GetInt(const char* section, const char* key, int& out);
    int GetFloat(const char* section, const char* key, float& out);
    int GetDouble(const char* section, const char* key, double& out);

    // Each replaces the text of the first pair with the key, or appends a pair to the section.
    void SetString(const char* section, const char* key, std::string value);
    void SetText(const char* section, const char* key, const char* value);
    // Formats the value by its type; 0 (nothing stored) for a value of type none, else 1.
    int SetEntry(const char* section, const char* key, const PropValue& value);
    int SetInt(const char* section, const char* key, int value);
    int SetFloat(const char* section, const char* key, float value);
    int SetDouble(const char* section, const char* key, double value);

    // Reads a value text as bool, int, float, double, point, rectangle or string; a malformed number,
    // point or rectangle leaves `out` unchanged. Always 1.
    static int ParseTypedValue(const std::string& text, PropValue& out);
    // The text a typed value is stored as; empty for type none.
    static std::string FormatValue(const PropValue& value);

    const Sections& GetSections() const { return sections_; }

protected:
    // Parses the lines held by the text file into sections.
    int ParseLines(int merge);

private:
    Pairs& SectionFor(const char* section);
    const std::string* FindValue(const char* section, const char* key);
    // Reads the typed value of a key into `out`; false when the key is missing.
    bool LookupTyped(const char* section, const char* key, PropValue& out);

    Sections sections_;
};

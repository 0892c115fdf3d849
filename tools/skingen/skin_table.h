// The skin table: one text that says which piece is drawn how, on which sheet it goes and which key
// names its rectangle, and where every window of the layout stands. The sheets and the layout texts
// are both written from it, so a rectangle and the picture it names cannot disagree.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skin {

// "name=value" words of a table line; a word without "=" is stored with an empty value.
using Params = std::map<std::string, std::string>;

struct SheetDecl {
    std::string file;
    int width = 0;
    int minHeight = 0;
};

struct PieceDecl {
    std::string sheet;
    std::string text; // which layout text receives the rectangle ("control" or "preset")
    std::string section;
    std::string key;   // the key with "{}" replaced by the state name
    std::string state; // the state name ("" when the line had no states)
    int width = 0;
    int height = 0;
    std::string recipe;
    Params params;
    std::optional<std::pair<int, int>> at; // a fixed place on the sheet
    int line = 0;
};

struct WindowDecl {
    std::string section;
    std::string key;
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct ImageDecl {
    std::string file;
    int width = 0;
    int height = 0;
    std::string recipe;
    Params params;
    int line = 0;
};

struct Table {
    std::vector<SheetDecl> sheets;
    std::vector<PieceDecl> pieces;
    std::vector<WindowDecl> windows;
    std::vector<ImageDecl> images;
};

// Reads the table; on a malformed line sets `error` to "line N: why" and returns nothing.
std::optional<Table> ParseTable(const std::string& text, std::string& error);

// Splits a line into words; double quotes group a word with blanks ("a b"), and a word may be
// name="a b". A "#" outside quotes starts a comment.
std::vector<std::string> SplitWords(const std::string& line);

// The value of a parameter, or `fallback` when the line did not give it.
std::string Param(const Params& params, const std::string& name, const std::string& fallback = "");
int IntParam(const Params& params, const std::string& name, int fallback);

} // namespace skin

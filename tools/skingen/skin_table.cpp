/*
 * Turns the skin table's text into lists of sheets, pieces, windows and images, stopping at the
 * first malformed line. ParseTable walks the text line by line, has SplitWords cut each line into
 * words and picks the reading by the first word. Numbers at fixed positions go through ToInt, and
 * for pieces and images the words after those positions become parameters through ReadParams. No
 * state outlives a call; a bad line is reported as a non-empty reason, to which ParseTable adds
 * the line number.
 */
#include "tools/skingen/skin_table.h"

#include <cstdlib>
#include <sstream>

namespace skin {

// Goes through the line once with two flags: quoted suspends the meaning of blanks and "#", and
// inWord tells a word under way from the gap between words. The quotes themselves are dropped and
// may open in mid-word, so title="a b" becomes the single word title=a b.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // Ends the line even inside a word: ab#c leaves ab, which the push after the loop still
        // stores.
        if (c == '#') {
            break;
        }
        if (c == '"') {
            quoted = true;
            // Set here too, so that "" yields an empty word and the positions of the words after
            // it do not shift.
            inWord = true;
            continue;
        }
        // The carriage return counts as a blank, so a table with CRLF line ends does not carry it
        // into the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        word += c;
        inWord = true;
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::string Param(const Params& params, const std::string& name, const std::string& fallback) {
    const auto it = params.find(name);
    return it == params.end() ? fallback : it->second;
}

// The fallback serves only an absent name. Text that does not start with a number reads as 0
// through atoi, and so does a bare word, whose value is empty.
int IntParam(const Params& params, const std::string& name, int fallback) {
    const auto it = params.find(name);
    return it == params.end() ? fallback : std::atoi(it->second.c_str());
}

namespace {

// Accepts a word only when strtol consumes all of it, so 12px is refused while -4 passes; out
// stays untouched on failure.
bool ToInt(const std::string& word, int& out) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0') {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

Params ReadParams(const std::vector<std::string>& words, std::size_t from) {
    Params params;
    for (std::size_t i = from; i < words.size(); ++i) {
        // Only the first "=" divides, so a=b=c gives a the value b=c. A name given twice keeps its
        // last value.
        const std::size_t eq = words[i].find('=');
        if (eq == std::string::npos) {
            params[words[i]] = "";
        } else {
            params[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
    }
    return params;
}

std::vector<std::string> SplitList(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // getline yields no part for empty text or after a trailing separator, but keeps empty parts
    // in between: a,,b gives three.
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    return parts;
}

// "piece SHEET TEXT SECTION KEY W H RECIPE [params]": with states=a,b,c one piece per state, "{}" in
// the key standing for the state's name; with at=X,Y the piece is placed there instead of packed.
bool ReadPiece(const std::vector<std::string>& words, int line, Table& table, std::string& why) {
    if (words.size() < 8) {
        why = "piece needs SHEET TEXT SECTION KEY W H RECIPE";
        return false;
    }
    PieceDecl base;
    base.sheet = words[1];
    base.text = words[2];
    base.section = words[3];
    base.line = line;
    if (!ToInt(words[5], base.width) || !ToInt(words[6], base.height) || base.width <= 0 ||
        base.height <= 0) {
        why = "bad piece size";
        return false;
    }
    base.recipe = words[7];
    base.params = ReadParams(words, 8);
    const std::string at = Param(base.params, "at");
    if (!at.empty()) {
        const auto xy = SplitList(at, ',');
        int x = 0;
        int y = 0;
        if (xy.size() != 2 || !ToInt(xy[0], x) || !ToInt(xy[1], y)) {
            why = "bad at=X,Y";
            return false;
        }
        base.at = std::make_pair(x, y);
    }
    const std::string states = Param(base.params, "states");
    // A line without states still runs the loop once, with an empty name.
    const std::vector<std::string> names =
        states.empty() ? std::vector<std::string>{""} : SplitList(states, ',');
    for (const std::string& state : names) {
        PieceDecl piece = base;
        piece.state = state;
        piece.key = words[4];
        // Only the first {} is replaced: key btn{} with states=up,down gives btnup and btndown.
        // Without a {} the states of one line would all share a key, hence the refusal.
        const std::size_t slot = piece.key.find("{}");
        if (slot != std::string::npos) {
            piece.key.replace(slot, 2, state);
        } else if (!state.empty()) {
            why = "states= needs {} in the key";
            return false;
        }
        table.pieces.push_back(piece);
    }
    return true;
}

} // namespace

std::optional<Table> ParseTable(const std::string& text, std::string& error) {
    Table table;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the text.
        ++line;
        const std::vector<std::string> words = SplitWords(raw);
        if (words.empty()) {
            continue;
        }
        std::string why;
        const std::string& kind = words[0];
        if (kind == "sheet") {
            SheetDecl sheet;
            if (words.size() < 3 || !ToInt(words[2], sheet.width) ||
                (words.size() > 3 && !ToInt(words[3], sheet.minHeight))) {
                why = "sheet needs FILE WIDTH [MINHEIGHT]";
            } else {
                sheet.file = words[1];
                table.sheets.push_back(sheet);
            }
        } else if (kind == "piece") {
            // The returned bool can be dropped because ReadPiece fills why on every failure, and
            // why is what is tested below.
            ReadPiece(words, line, table, why);
        } else if (kind == "win") {
            WindowDecl w;
            int x = 0, y = 0, width = 0, height = 0;
            if (words.size() != 7 || !ToInt(words[3], x) || !ToInt(words[4], y) || !ToInt(words[5], width) ||
                !ToInt(words[6], height)) {
                why = "win needs SECTION KEY X Y W H";
            } else {
                w.section = words[1];
                w.key = words[2];
                w.left = x;
                w.top = y;
                // The table gives a size but the window keeps its edges: X 10 with W 30 becomes
                // left 10, right 40.
                w.right = x + width;
                w.bottom = y + height;
                table.windows.push_back(w);
            }
        } else if (kind == "image") {
            ImageDecl image;
            if (words.size() < 5 || !ToInt(words[2], image.width) || !ToInt(words[3], image.height)) {
                why = "image needs FILE W H RECIPE";
            } else {
                image.file = words[1];
                image.recipe = words[4];
                image.params = ReadParams(words, 5);
                image.line = line;
                table.images.push_back(image);
            }
        } else {
            why = "unknown line kind '" + kind + "'";
        }
        if (!why.empty()) {
            error = "line " + std::to_string(line) + ": " + why;
            return std::nullopt;
        }
    }
    return table;
}

} // namespace skin

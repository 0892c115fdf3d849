// The help pages' words, kept in data/skin/help.txt, one block per page:
//   page
//   title "..."            the heading
//   columns N               items in N columns (1 or 2)
//   text "..."             a paragraph line
//   control GLYPH "Name" "What it does"   a control with its symbol drawn as on the player
//   key "Keys" "What it does"             a shortcut on a key cap
//   footer "..."           the line at the bottom (how to go on)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skin {

struct HelpItem {
    enum class Kind { Text, Control, Key } kind = Kind::Text;
    std::string glyph;
    std::string name;
    std::string text;
};

struct HelpPage {
    std::string title;
    std::string footer;
    int columns = 1;
    std::vector<HelpItem> items;
};

struct HelpPages {
    std::vector<HelpPage> pages;
};

std::optional<HelpPages> ParseHelp(const std::string& text, std::string& error);

} // namespace skin

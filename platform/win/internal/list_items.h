// The items of list boxes and combo boxes: texts with a value each, inserted in order or sorted
// without regard to letter case.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace win {

struct ListItem {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

// Where a sorted list takes `text`: after every item that sorts before or equal to it.
size_t SortedPosition(const std::vector<ListItem>& items, const std::string& text);
// Case-insensitive order of two texts (bytes above ASCII compare as they are).
bool LessNoCase(const std::string& a, const std::string& b);

// Messages between a combo box and its dropped list.
constexpr UINT kComboChosen = 0x7F01;   // wParam: the chosen index, or -1 when the list closed unchosen
constexpr UINT kComboListItem = 0x7F02; // wParam: -1 up, 1 down; the list moves its selection

} // namespace win

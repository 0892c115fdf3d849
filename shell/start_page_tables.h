// The table grids the layout library builds for a start page, counted before it builds them. The
// library gives every table a grid of its rows times its widest row, in which a spanned column and
// the place under a cell that spans rows from above are cells of their own, and it builds that grid
// before any layout: one cell spanning two billion columns, or a few hundred rows spanning a hundred
// thousand columns each, held the player's start for minutes and gigabytes. A page past the table
// limits of start_page_limits.h is refused like a page past the others.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <gumbo.h>

#include "shell/start_page_limits.h"

// The table parts a display value may make of an element.
enum TablePart : unsigned { kTablePart = 1, kGroupPart = 2, kRowPart = 4, kCellPart = 8 };
// Elements and the parts the page's style sheets may make of them.
using RestyledParts = std::unordered_map<const GumboNode*, unsigned>;

// The parts the display values in `declarations` (a rule's block or a style attribute) may make of
// an element, "inherit" all of them.
unsigned DeclaredTableParts(std::string_view declarations);

// True when the tables under `root` stay within the table limits; otherwise false with the reason in
// `why`. Where a style or a part out of its place makes the library add parts of its own, every
// element counts as each part it may be.
bool StartPageTablesWithinLimits(const GumboNode* root, const RestyledParts& restyled, std::string* why);

// The table grids the layout library builds for a start page, counted before it builds them. The
// library gives every table a grid of its rows times its widest row, in which a spanned column and
// the place under a cell that spans rows from above are cells of their own, and it builds that grid
// before any layout: one cell spanning two billion columns, or a few hundred rows spanning a hundred
// thousand columns each, held the player's start for minutes and gigabytes. A page past the table
// limits of start_page_limits.h is refused like a page past the others.
#pragma once

#include <gumbo.h>

#include <string>
#include <string_view>
#include <unordered_set>

#include "shell/start_page_limits.h"

// True when `declarations` (a rule's block or a style attribute) may give an element a table display
// of its own or its parent's.
bool DeclaresTableDisplay(std::string_view declarations);

// True when the tables under `root` stay within the limits above; otherwise false with the reason in
// `why`. `restyled` holds the elements the page's style sheets may give a table display: where they,
// a style attribute or table parts out of their places make the library add parts of its own, every
// element that may be a part counts as each part it may be.
bool StartPageTablesWithinLimits(const GumboNode* root, const std::unordered_set<const GumboNode*>& restyled,
                                 std::string* why);

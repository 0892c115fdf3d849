// What a start page may hold before it reaches the HTML library. The library builds and styles its
// tree recursively and matches selectors by trying every ancestor, so a deep, large or selector-heavy
// page can overflow the stack or hold the window's thread for minutes. A page over any limit is
// refused as a whole (the help pages stand in for it); the limits are far above what a start page
// needs, and a page at the limits lays out in a few tens of milliseconds (bench/shell).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Elements inside one another, the implied html and body included.
inline constexpr int kMaxStartPageDepth = 100;
// Elements plus the words and blank runs of the text, which the library makes a box each, plus the
// boxes the style sheets add: each ::before and ::after part and the words and blanks of its content
// (start_page_generated.h).
inline constexpr std::size_t kMaxStartPageNodes = 4000;
// The library makes a box of every blank and every CJK ideograph of the page's text, blanks between
// elements included: some 5 us and 300 bytes each.
inline constexpr std::size_t kMaxStartPageCharacterBoxes = 20000;
// Characters of text the library holds and measures: the page's own, the content the style sheets
// add to every element they match, and the list markers. Some 100 ns each, a long word as much as
// many short ones.
inline constexpr std::size_t kMaxStartPageCharacters = 512 * 1024;
// The text of the page's own style sheets together.
inline constexpr std::size_t kMaxStartPageSheetBytes = 64 * 1024;
// Selectors of the page's own style sheets (a rule with three selectors counts three).
inline constexpr std::size_t kMaxStartPageStyleRules = 500;
// Compound selectors in one selector ("ul li > a" has three).
inline constexpr std::size_t kMaxStartPageSelectorParts = 8;
// Element visits the selector matching may make, counted as if every attribute and pseudo condition
// held, each weighed by one plus the element's classes (a class condition looks through all of
// them): descendant and sibling combinators try every candidate, so this grows with the depth to
// the power of the number of combinators. A unit costs some 25 ns.
inline constexpr double kMaxStartPageSelectorWork = 1e6;
// Pairs of an element and a rule whose last part names it: each match merges the rule's
// declarations into the element's style, some 400 ns.
inline constexpr double kMaxStartPageStyledPairs = 3e4;
// Columns or rows one table cell may span ("colspan", "rowspan"); it must span at least one.
inline constexpr long kMaxStartPageSpan = 1000;
// Cells of the grids the library builds for all the page's tables together (start_page_tables.h).
inline constexpr double kMaxStartPageGridCells = 1e5;
// Rows and cells one element may be inside: two for each table around it.
inline constexpr int kMaxStartPageTableNesting = 10;
// Rows the library looks through for cells that span down to a place, all tables together: it looks
// from the row above up to the first such cell, once for each cell and each place under one, some
// 50 ns a row. A table at either of these two limits takes up to a second on the window's thread.
inline constexpr double kMaxStartPageSpanChecks = 1e7;

// True when `html` stays within every limit above; otherwise false with the reason in `why`.
bool StartPageWithinLimits(std::string_view html, std::string* why);

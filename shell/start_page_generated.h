// The text the layout library makes of a start page beyond the words it holds, counted before the
// library gets the page. A style rule's "content" on a ::before or ::after part makes a box for every
// word and for every space and tab of it, again for each rule that gives the part a style (the part
// is rebuilt each time) and on every element the rule matches, "attr()" adding the element's
// attribute; a list item's marker is its number, in roman numerals (one letter for every thousand)
// where the page asks for them; and the library makes a box of every blank and every CJK ideograph of
// the page's own text. A 45 KB page of a few thousand words on 1,900 paragraphs took gigabytes and
// never showed; one numbered list starting at two billion held the player's start for minutes.
// "counter()" and the quote keywords make no text in this library, and markers of other styles are a
// few characters each.
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <string_view>

// Boxes the library makes and characters of text it measures.
struct TextCost {
    double boxes = 0;
    double characters = 0;
};

// The parts of an element a selector gives a style to that may hold generated text.
enum PseudoPart : unsigned { kBeforePart = 1, kAfterPart = 2 };

// What the "content" declarations of one rule's block may make for one element: the text written in
// them, plus one of the element's attributes for each function, plus, when the value inherits, the
// largest content of any rule and the element's style.
struct DeclaredContent {
    TextCost written;
    unsigned functions = 0;
    bool inherits = false;
};

// The generated text `text` makes: a box for each word and for each blank, its bytes as characters.
TextCost GeneratedTextCost(std::string_view text);
// The parts a selector may style ("p::before", "a:after"; case and blanks aside).
unsigned PseudoPartsOf(std::string_view selector);
// The "content" declarations of a rule's block; false when it has none. A declaration the library
// could read out of another one's value (a quote it does not pair the same way) counts as one.
bool ContentOf(std::string_view block, DeclaredContent* content);
// The costliest of an element's attributes as generated text, boxes and characters each at their
// largest.
TextCost LargestAttribute(const GumboElement& element);
// The boxes a text node of the page makes one for each of its characters (blanks and CJK
// ideographs) and its characters; `pieces` receives its words and blank runs.
TextCost CharacterBoxes(std::string_view text, std::size_t* pieces);
// The characters of a list item's marker, with the space the library measures beside it: `index` is
// its number, the list's "start" (read as the library reads it) plus the items before it; `roman`
// whether the page may ask for roman numerals.
double MarkerCharacters(long long index, bool roman);
// The "start" attribute of a list as the library reads it.
int ListStart(const GumboElement& list);

#include "bench/shell/start_page_limits_before.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "shell/start_page_limits.h"
#include "shell/start_page_tables.h"

namespace {

// An element as selector matching sees it.
struct PageElement {
    const GumboNode* node = nullptr;
    std::string tag; // lower case
    std::string id;
    std::vector<std::string> classes;
    int parent = -1;    // index of the parent element, -1 for the root
    int previous = -1;  // index of the previous sibling element, -1 for none
    int lastChild = -1; // while walking: the last child element seen
};

struct PageShape {
    int depth = 0;
    std::size_t nodes = 0;
    std::vector<PageElement> elements; // in document order: parents and earlier siblings first
    std::vector<std::string> sheets;   // the text of every style element
    std::size_t sheetBytes = 0;
};

// One compound selector and the combinator that joins it to the one on its left.
struct Compound {
    char combinator = ' '; // ' ' descendant, '>' child, '+' next sibling, '~' any earlier sibling
    std::string tag;       // empty: any element
    std::string id;
    std::vector<std::string> classes;
};
using Selector = std::vector<Compound>;

struct StyleRule {
    Selector selector;
    unsigned tableParts = 0; // the table parts its declarations may make of the elements it matches
};

struct GumboDeleter {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Start tags in the raw bytes: an upper bound of the elements the parser makes from them, counted
// before the parser runs, whose own work grows with the elements open at once.
std::size_t StartTags(std::string_view html) {
    std::size_t tags = 0;
    for (std::size_t i = 0; i + 1 < html.size(); ++i) {
        if (html[i] == '<' && std::isalpha(static_cast<unsigned char>(html[i + 1]))) {
            ++tags;
        }
    }
    return tags;
}

// The words and blank runs of a text, each a box of its own in the library.
std::size_t TextPieces(std::string_view text) {
    std::size_t pieces = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || IsBlank(text[i]) != IsBlank(text[i - 1])) {
            ++pieces;
        }
    }
    return pieces;
}

std::string TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return gumbo_normalized_tagname(element.tag);
    }
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    return Lower(std::string_view(original.data, original.length));
}

PageElement Describe(const GumboElement& element) {
    PageElement out;
    out.tag = TagName(element);
    if (const GumboAttribute* id = gumbo_get_attribute(&element.attributes, "id")) {
        out.id = id->value;
    }
    if (const GumboAttribute* cls = gumbo_get_attribute(&element.attributes, "class")) {
        const std::string_view value = cls->value;
        std::size_t i = 0;
        while (i < value.size()) {
            while (i < value.size() && IsBlank(value[i])) {
                ++i;
            }
            const std::size_t start = i;
            while (i < value.size() && !IsBlank(value[i])) {
                ++i;
            }
            if (i > start) {
                out.classes.emplace_back(value.substr(start, i - start));
            }
        }
    }
    return out;
}

// Walks the parsed tree without recursion; stops counting once a limit is passed.
bool Measure(const GumboNode* root, PageShape& shape, std::string* why) {
    struct Visit {
        const GumboNode* node;
        int depth;
        int parent; // element index of the parent
    };
    std::vector<Visit> stack{{root, 1, -1}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const GumboNode* node = visit.node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
            shape.nodes += TextPieces(node->v.text.text);
        } else if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
            ++shape.nodes;
        } else {
            ++shape.nodes;
            shape.depth = std::max(shape.depth, visit.depth);
            if (visit.depth > kMaxStartPageDepth) {
                *why = "elements nested deeper than " + std::to_string(kMaxStartPageDepth);
                return false;
            }
            const GumboElement& element = node->v.element;
            const int index = static_cast<int>(shape.elements.size());
            shape.elements.push_back(Describe(element));
            PageElement& described = shape.elements.back();
            described.node = node;
            described.parent = visit.parent;
            if (visit.parent >= 0) {
                described.previous = shape.elements[static_cast<std::size_t>(visit.parent)].lastChild;
                shape.elements[static_cast<std::size_t>(visit.parent)].lastChild = index;
            }
            if (element.tag == GUMBO_TAG_STYLE) {
                std::string sheet;
                for (unsigned i = 0; i < element.children.length; ++i) {
                    const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
                    if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE) {
                        sheet += child->v.text.text;
                    }
                }
                shape.sheetBytes += sheet.size();
                if (shape.sheetBytes > kMaxStartPageSheetBytes) {
                    *why = "style sheets of more than " + std::to_string(kMaxStartPageSheetBytes) + " bytes";
                    return false;
                }
                shape.sheets.push_back(std::move(sheet));
                // The sheet's text is read, never laid out: it counts by its size alone.
                continue;
            }
            // Children are pushed last first, so that they are taken in document order.
            for (unsigned i = element.children.length; i-- > 0;) {
                stack.push_back(
                    {static_cast<const GumboNode*>(element.children.data[i]), visit.depth + 1, index});
            }
        }
        if (shape.nodes > kMaxStartPageNodes) {
            *why = "more than " + std::to_string(kMaxStartPageNodes) + " elements and words";
            return false;
        }
    }
    return true;
}

// ---- style sheets ----

std::string WithoutComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size(); ++i) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t end = css.find("*/", i + 2);
            if (end == std::string_view::npos) {
                break;
            }
            i = end + 1;
            out += ' ';
        } else {
            out += css[i];
        }
    }
    return out;
}

// Index just past the bracket that closes the one at `open` (quotes respected), or the end.
std::size_t SkipBlock(std::string_view text, std::size_t open) {
    const char opening = text[open];
    const char closing = opening == '{' ? '}' : (opening == '(' ? ')' : ']');
    int level = 0;
    char quote = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == '\\') {
                ++i;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == opening) {
            ++level;
        } else if (c == closing && --level == 0) {
            return i + 1;
        }
    }
    return text.size();
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::string ReadName(std::string_view text, std::size_t& i) {
    std::string name;
    while (i < text.size() && (IsNameChar(text[i]) || text[i] == '\\')) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        }
        name += text[i++];
    }
    return name;
}

Selector ParseSelector(std::string_view text) {
    Selector parts;
    char combinator = ' ';
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == '>' || c == '+' || c == '~') {
            combinator = c;
            ++i;
        } else {
            Compound part;
            part.combinator = combinator;
            combinator = ' ';
            while (i < text.size() && !IsBlank(text[i]) && text[i] != '>' && text[i] != '+' &&
                   text[i] != '~') {
                const char k = text[i];
                if (k == '*') {
                    ++i;
                } else if (k == '.') {
                    ++i;
                    part.classes.push_back(ReadName(text, i));
                } else if (k == '#') {
                    ++i;
                    part.id = ReadName(text, i);
                } else if (k == '[' || k == '(') {
                    i = SkipBlock(text, i);
                } else if (k == ':') {
                    ++i;
                } else if (IsNameChar(k) || k == '\\') {
                    // A name after ':' is a pseudo class: it is taken as holding.
                    const bool pseudo = i > 0 && text[i - 1] == ':';
                    const std::string name = ReadName(text, i);
                    if (!pseudo) {
                        part.tag = Lower(name);
                    }
                } else {
                    ++i;
                }
            }
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

// Every selector of a sheet's rules, @media blocks looked into and other at-rules skipped.
void CollectSelectors(std::string_view css, std::vector<StyleRule>& selectors) {
    std::size_t i = 0;
    while (i < css.size()) {
        if (IsBlank(css[i]) || css[i] == '}' || css[i] == ';') {
            ++i;
            continue;
        }
        // The prelude: everything up to the block (or the end of an at-statement).
        std::size_t end = i;
        while (end < css.size() && css[end] != '{' && css[end] != ';' && css[end] != '}') {
            end = (css[end] == '(' || css[end] == '[') ? SkipBlock(css, end) : end + 1;
        }
        const std::string_view prelude = css.substr(i, end - i);
        if (end >= css.size() || css[end] != '{') {
            i = end + 1;
            continue;
        }
        if (prelude.front() == '@') {
            // The rules of a media block count like any others.
            i = Lower(prelude.substr(0, 6)) == "@media" ? end + 1 : SkipBlock(css, end);
            continue;
        }
        // The library ends a rule's block at the first closing brace, whatever comes before it.
        const std::size_t close = css.find('}', end);
        const std::size_t blockEnd = close == std::string_view::npos ? css.size() : close + 1;
        const unsigned tableParts = DeclaredTableParts(css.substr(end, blockEnd - end));
        std::size_t start = 0;
        for (std::size_t k = 0; k <= prelude.size(); ++k) {
            if (k == prelude.size() || prelude[k] == ',') {
                selectors.push_back({ParseSelector(prelude.substr(start, k - start)), tableParts});
                start = k + 1;
            } else if (prelude[k] == '(' || prelude[k] == '[') {
                k = SkipBlock(prelude, k) - 1;
            }
        }
        i = blockEnd;
    }
}

bool Matches(const Compound& part, const PageElement& element) {
    if (!part.tag.empty() && part.tag != element.tag) {
        return false;
    }
    if (!part.id.empty() && part.id != element.id) {
        return false;
    }
    for (const std::string& cls : part.classes) {
        if (std::find(element.classes.begin(), element.classes.end(), cls) == element.classes.end()) {
            return false;
        }
    }
    return true;
}

// The element visits matching `selector` against every element may take, and the elements its last
// part matches: visits(e, j), the
// visits of matching parts 0..j at e, is 1, plus, when part j matches e, the visits of parts
// 0..j-1 at every candidate its combinator offers (each ancestor, the parent, the previous
// sibling, each earlier sibling). Sums are carried down the tree, so this takes
// elements x parts steps.
struct MatchWork {
    double visits = 0;
    double styled = 0; // elements the last part matches
};

MatchWork SelectorWork(const Selector& selector, const std::vector<PageElement>& elements) {
    const std::size_t parts = selector.size();
    const std::size_t count = elements.size();
    // Per element and part: its visits, the sum over its ancestors, the sum over its earlier siblings.
    std::vector<double> visits(count * parts), ancestors(count * parts), earlier(count * parts);
    MatchWork work;
    for (std::size_t e = 0; e < count; ++e) {
        const PageElement& element = elements[e];
        const std::size_t row = e * parts;
        for (std::size_t j = 0; j < parts; ++j) {
            if (element.parent >= 0) {
                const std::size_t p = static_cast<std::size_t>(element.parent) * parts + j;
                ancestors[row + j] = ancestors[p] + visits[p];
            }
            if (element.previous >= 0) {
                const std::size_t s = static_cast<std::size_t>(element.previous) * parts + j;
                earlier[row + j] = earlier[s] + visits[s];
            }
            double v = 1 + static_cast<double>(element.classes.size());
            if (j > 0 && Matches(selector[j], element)) {
                const std::size_t before = row + j - 1;
                switch (selector[j].combinator) {
                case '>':
                    v += element.parent >= 0
                             ? visits[static_cast<std::size_t>(element.parent) * parts + j - 1]
                             : 0;
                    break;
                case '+':
                    v += element.previous >= 0
                             ? visits[static_cast<std::size_t>(element.previous) * parts + j - 1]
                             : 0;
                    break;
                case '~':
                    v += earlier[before];
                    break;
                default:
                    v += ancestors[before];
                    break;
                }
            }
            visits[row + j] = v;
        }
        work.visits += visits[row + parts - 1];
        work.styled += Matches(selector.back(), element) ? 1 : 0;
    }
    return work;
}

} // namespace

bool StartPageWithinLimitsBefore(std::string_view html, std::string* why) {
    std::string reason;
    why = why ? why : &reason;
    if (StartTags(html) > kMaxStartPageNodes) {
        *why = "more than " + std::to_string(kMaxStartPageNodes) + " tags";
        return false;
    }
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // the errors are not looked at: keep none
    const std::unique_ptr<GumboOutput, GumboDeleter> output(
        gumbo_parse_with_options(&options, html.data(), html.size()));
    if (!output) {
        *why = "the page cannot be parsed";
        return false;
    }
    PageShape shape;
    if (!Measure(output->root, shape, why)) {
        return false;
    }
    std::vector<StyleRule> selectors;
    for (const std::string& sheet : shape.sheets) {
        CollectSelectors(WithoutComments(sheet), selectors);
        if (selectors.size() > kMaxStartPageStyleRules) {
            *why = "more than " + std::to_string(kMaxStartPageStyleRules) + " style rules";
            return false;
        }
    }
    MatchWork work;
    // Elements a rule may make table parts: its last part matches them, the rest taken as holding.
    RestyledParts restyled;
    for (const auto& [selector, tableParts] : selectors) {
        if (selector.size() > kMaxStartPageSelectorParts) {
            *why = "a selector of more than " + std::to_string(kMaxStartPageSelectorParts) + " parts";
            return false;
        }
        if (selector.empty()) {
            continue;
        }
        const MatchWork one = SelectorWork(selector, shape.elements);
        work.visits += one.visits;
        work.styled += one.styled;
        if (work.visits > kMaxStartPageSelectorWork) {
            *why = "selectors that take too long to match";
            return false;
        }
        if (work.styled > kMaxStartPageStyledPairs) {
            *why = "rules that style too many elements";
            return false;
        }
        for (const PageElement& element : shape.elements) {
            if (tableParts != 0 && Matches(selector.back(), element)) {
                restyled[element.node] |= tableParts;
            }
        }
    }
    return StartPageTablesWithinLimits(output->root, restyled, why);
}

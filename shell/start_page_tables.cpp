#include "shell/start_page_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// What a node is to the library's tables by its tag, as the master style sheet displays it.
enum class Part { Table, Group, Row, Cell, Other, Blank };

Part PartOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_WHITESPACE) {
        return Part::Blank;
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
        return Part::Other;
    }
    switch (node->v.element.tag) {
    case GUMBO_TAG_TABLE:
        return Part::Table;
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
        return Part::Group;
    case GUMBO_TAG_TR:
        return Part::Row;
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
        return Part::Cell;
    default:
        return Part::Other;
    }
}

bool IsElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const GumboVector& Children(const GumboNode* node) {
    return node->v.element.children;
}

const GumboNode* Child(const GumboVector& children, unsigned i) {
    return static_cast<const GumboNode*>(children.data[i]);
}

// The library reads a span with atoi, which glibc makes a strtol converted to int: a value past the
// range of int wraps as that conversion does, so it is read here the same way.
int SpanOf(const GumboNode* node, const char* name) {
    const GumboAttribute* span = gumbo_get_attribute(&node->v.element.attributes, name);
    return span ? static_cast<int>(std::strtol(span->value, nullptr, 10)) : 1;
}

struct Span {
    int columns = 1;
    int rows = 1;
};
using Row = std::vector<Span>;

// The library wraps the children of a row that are not cells, a run at a time (blanks inside a run
// join it, blanks outside are dropped), in a cell of its own; likewise the children of a table or row
// group that are not rows in rows. Those rows' children are no cells: each gets one such cell.
Row CellsOf(const std::vector<const GumboNode*>& children) {
    Row cells;
    bool run = false;
    for (const GumboNode* child : children) {
        const Part part = PartOf(child);
        if (part == Part::Cell) {
            if (run) {
                cells.push_back({});
                run = false;
            }
            cells.push_back({SpanOf(child, "colspan"), SpanOf(child, "rowspan")});
        } else if (part != Part::Blank) {
            run = true;
        }
    }
    if (run) {
        cells.push_back({});
    }
    return cells;
}

std::vector<const GumboNode*> ChildList(const GumboNode* node) {
    const GumboVector& children = Children(node);
    std::vector<const GumboNode*> list;
    list.reserve(children.length);
    for (unsigned i = 0; i < children.length; ++i) {
        list.push_back(Child(children, i));
    }
    return list;
}

void RowsOfGroup(const std::vector<const GumboNode*>& children, std::vector<Row>& rows) {
    bool run = false;
    for (const GumboNode* child : children) {
        const Part part = PartOf(child);
        if (part == Part::Row) {
            if (run) {
                rows.push_back(Row(1));
                run = false;
            }
            rows.push_back(CellsOf(ChildList(child)));
        } else if (part != Part::Blank) {
            run = true;
        }
    }
    if (run) {
        rows.push_back(Row(1));
    }
}

// The table's rows in the order the library takes them: a row group's rows where it stands, other
// children a run at a time in a row group of the library's own.
std::vector<Row> RowsOfTable(const GumboNode* table) {
    std::vector<Row> rows;
    std::vector<const GumboNode*> run;
    for (const GumboNode* child : ChildList(table)) {
        const Part part = PartOf(child);
        if (part == Part::Group) {
            RowsOfGroup(run, rows);
            run.clear();
            RowsOfGroup(ChildList(child), rows);
        } else if (part != Part::Blank || !run.empty()) {
            run.push_back(child);
        }
    }
    RowsOfGroup(run, rows);
    return rows;
}

// What the library's grid of a table costs: its cells, and the earlier rows it looks through for a
// cell spanning down to the place it fills, once for each cell and each place under such a cell.
struct GridCost {
    double cells = 0;
    double checks = 0;
    bool Within() const { return cells <= kMaxStartPageGridCells && checks <= kMaxStartPageSpanChecks; }
    GridCost& operator+=(const GridCost& other) {
        cells += other.cells;
        checks += other.checks;
        return *this;
    }
};

// The grid as the library lays it out: a cell goes to the first place of its row that no cell of an
// earlier row spans down to, and takes as many places as it spans columns; then every row is made as
// wide as the widest. Stops once `spent` and this grid pass the limits.
GridCost GridOf(const std::vector<Row>& rows, const GridCost& spent) {
    // Per column: the last row a cell placed in it spans down to, for cells spanning rows.
    std::map<std::int64_t, std::int64_t> reach;
    std::vector<std::pair<std::int64_t, std::int64_t>> reaching;
    std::int64_t widest = 0;
    GridCost cost;
    for (std::size_t r = 0; r < rows.size() && (GridCost(spent) += cost).Within(); ++r) {
        const auto row = static_cast<std::int64_t>(r);
        std::int64_t place = 0;
        std::int64_t looks = 0;
        reaching.clear();
        for (const Span& cell : rows[r]) {
            for (auto it = reach.find(place); it != reach.end() && it->second >= row;
                 it = reach.find(place)) {
                ++place;
                ++looks;
            }
            ++looks;
            if (cell.rows > 1) {
                reaching.emplace_back(place, row + cell.rows - 1);
            }
            place += cell.columns;
        }
        for (const auto& [column, last] : reaching) {
            std::int64_t& held = reach[column];
            held = std::max(held, last);
        }
        widest = std::max(widest, place);
        cost.cells = static_cast<double>(widest) * static_cast<double>(r + 1);
        cost.checks += static_cast<double>(looks) * static_cast<double>(r);
    }
    cost.cells = static_cast<double>(widest) * static_cast<double>(rows.size());
    return cost;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

} // namespace

unsigned DeclaredTableParts(std::string_view declarations) {
    std::string text(declarations);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    unsigned parts = 0;
    for (std::size_t at = text.find("display"); at != std::string::npos; at = text.find("display", at + 1)) {
        std::size_t i = at + 7;
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        if (i >= text.size() || text[i] != ':') {
            continue;
        }
        const std::size_t end = std::min(text.find(';', i), text.find('}', i));
        // Every word of the value counts, "!important" and all.
        for (++i; i < end && i < text.size();) {
            while (i < end && i < text.size() && (IsBlank(text[i]) || text[i] == '!')) {
                ++i;
            }
            const std::size_t start = i;
            while (i < end && i < text.size() && !IsBlank(text[i]) && text[i] != '!') {
                ++i;
            }
            const std::string_view word = std::string_view(text).substr(start, i - start);
            if (word == "table" || word == "inline-table") {
                parts |= kTablePart;
            } else if (word == "table-row-group" || word == "table-header-group" ||
                       word == "table-footer-group") {
                parts |= kGroupPart;
            } else if (word == "table-row") {
                parts |= kRowPart;
            } else if (word == "table-cell") {
                parts |= kCellPart;
            } else if (word == "inherit") {
                parts |= kTablePart | kGroupPart | kRowPart | kCellPart;
            }
        }
    }
    return parts;
}

bool StartPageTablesWithinLimits(const GumboNode* root, const RestyledParts& restyled, std::string* why) {
    std::vector<const GumboNode*> tables;
    // Whether the library will make parts of its own beyond those RowsOfTable follows: a style may
    // make any element a part, and a part out of its place gets a table, group or row around it.
    bool irregular = false;
    // Bounds of the rows of all tables, of the places of any row, of all cells and of the cells that
    // span rows, whatever the parts turn out to be. Every row is an element or a row the library adds
    // around a run of children, and every cell is an element or a cell it adds around a run of a row's
    // children: each is counted on the element or the first node of the run, and no node begins more
    // than one of either.
    double rowsBound = 0;
    double widthBound = 0;
    double cellsBound = 0;
    double spanningBound = 0;
    struct Visit {
        const GumboNode* node;
        bool holdsRows;  // the parent may be a table or a group
        bool holdsCells; // the parent may be a row, or a table or a group whose rows are its own
        Part above;
        int nesting; // rows and cells the node is in
    };
    std::vector<Visit> stack{{root, false, false, Part::Other, 0}};
    while (!stack.empty()) {
        const Visit visit = stack.back();
        stack.pop_back();
        const GumboNode* node = visit.node;
        if (!IsElement(node)) {
            if (node->type != GUMBO_NODE_WHITESPACE) {
                rowsBound += visit.holdsRows ? 1 : 0;
                widthBound += visit.holdsCells ? 1 : 0;
                cellsBound += visit.holdsCells ? 1 : 0;
            }
            continue;
        }
        const GumboAttribute* style = gumbo_get_attribute(&node->v.element.attributes, "style");
        const auto found = restyled.find(node);
        const unsigned styled =
            (found != restyled.end() ? found->second : 0) | (style ? DeclaredTableParts(style->value) : 0);
        const Part part = PartOf(node);
        irregular = irregular || styled != 0 || (part == Part::Cell && visit.above != Part::Row) ||
                    (part == Part::Row && visit.above != Part::Group && visit.above != Part::Table) ||
                    (part == Part::Group && visit.above != Part::Table);
        if (part == Part::Table) {
            tables.push_back(node);
        }
        const bool mayRow = (styled & kRowPart) || part == Part::Row;
        const bool mayCell = (styled & kCellPart) || part == Part::Cell;
        // Only a cell's spans are read. The library takes a span below 1 as it stands and then reads
        // and writes the columns and rows before the cell's own.
        const int columns = mayCell ? SpanOf(node, "colspan") : 1;
        const int spannedRows = mayCell ? SpanOf(node, "rowspan") : 1;
        if (std::min(columns, spannedRows) < 1 || std::max(columns, spannedRows) > kMaxStartPageSpan) {
            *why = "a table cell spanning fewer than 1 or more than " + std::to_string(kMaxStartPageSpan) +
                   " columns or rows";
            return false;
        }
        rowsBound += mayRow || mayCell || visit.holdsRows ? 1 : 0;
        widthBound += mayCell ? columns + (spannedRows > 1 ? 1 : 0) : (visit.holdsCells ? 1 : 0);
        cellsBound += mayCell || visit.holdsCells ? 1 : 0;
        spanningBound += mayCell && spannedRows > 1 ? 1 : 0;
        const bool holdsRows =
            (styled & (kTablePart | kGroupPart)) || part == Part::Table || part == Part::Group;
        // The library lays out a table's cells several times over for each time the table itself is
        // laid out, so tables in tables cost that many times more with each level.
        const int nesting = visit.nesting + (mayRow ? 1 : 0) + (mayCell ? 1 : 0);
        if (nesting > kMaxStartPageTableNesting) {
            *why = "tables nested deeper than " + std::to_string(kMaxStartPageTableNesting / 2);
            return false;
        }
        const Visit child{nullptr, holdsRows, holdsRows || mayRow, part, nesting};
        const GumboVector& children = Children(node);
        for (unsigned i = children.length; i-- > 0;) {
            stack.push_back(child);
            stack.back().node = Child(children, i);
        }
    }
    GridCost cost;
    if (irregular) {
        // A row looks through no more rows than there are, once for each of its cells and each place
        // under a cell spanning rows, of which it has no more than there are such cells.
        cost.cells = rowsBound * widthBound;
        cost.checks = rowsBound * cellsBound + rowsBound * rowsBound / 2 * spanningBound;
    } else {
        for (std::size_t i = 0; i < tables.size() && cost.Within(); ++i) {
            cost += GridOf(RowsOfTable(tables[i]), cost);
        }
    }
    if (cost.cells > kMaxStartPageGridCells) {
        *why = "tables of more than " + std::to_string(static_cast<long>(kMaxStartPageGridCells)) + " cells";
        return false;
    }
    if (cost.checks > kMaxStartPageSpanChecks) {
        *why = "cells spanning rows over too many rows";
        return false;
    }
    return true;
}

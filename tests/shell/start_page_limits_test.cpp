// The limits a start page must keep before the layout library gets it: pages generated at and past
// each limit, and the view refusing a page the library could not take.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "platform/win/windows.h"
#include "shell/start_page.h"
#include "shell/start_page_limits.h"
#include "shell/start_page_view.h"
#include "tests/shell/loopback_site.h"

namespace {

// Takes the room for the whole text first, so that pages of tens of thousands of elements are
// built without growing the string again and again. A count of 0 gives an empty string, which the
// cases use for "no rows" or "no rules".
std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `levels` nested elements (html and body make two more).
std::string Nested(std::size_t levels) {
    // The one letter sits in the innermost div, so every level has content. The text adds no
    // level: Nested(depth - 2) is html, body and depth - 2 divs, exactly the depth limit, and
    // passes.
    return "<html><body>" + Repeat("<div>", levels) + "x" + Repeat("</div>", levels) + "</body></html>";
}

// Sheet and body go in as they are, unescaped, so a caller may pass broken or unclosed markup. An
// empty sheet still leaves a style element, and two results joined give one page with two sheets.
std::string Styled(const std::string& sheet, const std::string& body) {
    return "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
}

// Each rule has a class of its own (.c0, .c1 and so on), so an element matches at most the one
// rule it names. That lets a case reach the bound on the number of rules without also piling up
// the work of styling elements.
std::string Rules(std::size_t count) {
    std::string sheet;
    for (std::size_t i = 0; i < count; ++i) {
        sheet += ".c" + std::to_string(i) + " { color: red }\n";
    }
    return sheet;
}

// A plain top-level window for the view to belong to; its class goes with it.
class OwnerWindow {
public:
    // A popup has no frame or caption, so its 200 x 100 are all client area, the same size the
    // tests give the view. The class is registered without an instance, and the destructor must
    // unregister it the same way.
    OwnerWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = kClass;
        RegisterClass(&wc);
        hwnd_ =
            CreateWindowEx(0, kClass, "owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    }
    // The window goes first: a class cannot be unregistered while a window of it exists, and one
    // left registered would make the next test's RegisterClass fail.
    ~OwnerWindow() {
        DestroyWindow(hwnd_);
        UnregisterClass(kClass, nullptr);
    }
    // A copy would destroy the same window and unregister the same class a second time.
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    // Registering, creating and unregistering must all use this one name. Two owners alive at once
    // would share the class, so each test makes just one.
    static constexpr const char* kClass = "StartPageLimitsOwner";
    HWND hwnd_ = nullptr;
};

// Most limits are tried in pairs, one page that just passes and one just past it, so that a bound
// that moves or counts something twice shows up on one side or the other.
TEST(StartPageLimitsTest, PagesAtTheLimitsPassAndPagesPastThemAreRefused) {
    const std::size_t depth = static_cast<std::size_t>(kMaxStartPageDepth);
    // Uses a child combinator, a pseudo-class, an id, a selector list and a media block, with
    // quoted and unquoted attributes, so that counting rules and selectors is shown not to trip
    // over everyday syntax.
    const std::string ordinary = Styled(
        "body { margin: 0 } ul li > a:hover, #top .menu a { color: blue } @media screen { p { x: y } }",
        "<div id=top class=\"menu wide\"><ul><li><a href=\"/x\">one</a></li></ul><p>Some words.</p></div>");
    // One page and the verdict expected of it; `what` names the case in a failure, as the pages
    // themselves are far too long to print.
    struct Case {
        const char* what;
        std::string page;
        bool passes;
    };
    // The counts are worked out from the constants, so the cases follow a changed limit. With N
    // nodes allowed, N - 3 paragraphs pass and N - 2 do not: three places go to what surrounds
    // them. "word " repeated N / 2 times makes N pieces of text, since each word brings a blank.
    // The split sheets hold N / 2 + 1 and N / 2 rules, one over an even limit, though each sheet
    // alone is within it. The oversized sheet is N / 2 + 1 times two bytes and has no complete
    // rule, so the rule count cannot be what refuses it.
    const Case cases[] = {
        {"an ordinary page", ordinary, true},
        {"empty", "", true},
        {"nested to the limit", Nested(depth - 2), true},
        {"nested one past it", Nested(depth - 1), false},
        {"nested 20,000 deep", Nested(20000), false},
        {"unclosed tags 10,000 deep", Repeat("<b><i>", 5000), false},
        {"elements at the limit",
         "<html><body>" + Repeat("<p></p>", kMaxStartPageNodes - 3) + "</body></html>", true},
        {"one element more", "<html><body>" + Repeat("<p></p>", kMaxStartPageNodes - 2) + "</body></html>",
         false},
        {"words count as boxes", "<p>" + Repeat("word ", kMaxStartPageNodes / 2) + "</p>", false},
        {"rules at the limit", Styled(Rules(kMaxStartPageStyleRules), "<p class=c1>x</p>"), true},
        {"one rule more", Styled(Rules(kMaxStartPageStyleRules + 1), "<p>x</p>"), false},
        {"rules split over sheets",
         Styled(Rules(kMaxStartPageStyleRules / 2 + 1), "") + Styled(Rules(kMaxStartPageStyleRules / 2), ""),
         false},
        {"rules in a media block", Styled("@media screen {" + Rules(kMaxStartPageStyleRules + 1) + "}", ""),
         false},
        {"commented-out rules do not count", Styled("/*" + Rules(kMaxStartPageStyleRules + 1) + "*/", ""),
         true},
        {"sheets past their size", Styled(Repeat("a ", kMaxStartPageSheetBytes / 2 + 1), ""), false},
        {"25,000 rules over 20,000 elements", Styled(Rules(25000), Repeat("<p>x</p>", 20000)), false},
        {"a selector of too many parts", Styled(Repeat("div ", kMaxStartPageSelectorParts + 1) + "{}", ""),
         false},
        // Matching tries every ancestor for every descendant combinator: a few such rules over a deep
        // chain of matching elements would take hours.
        {"descendant selectors over a deep chain",
         Styled(Repeat("p " + Repeat("div ", 5) + "{ color: red }", 3), Repeat("<div>", 60)), false},
        {"the same selectors over a shallow page",
         Styled(Repeat("p " + Repeat("div ", 5) + "{ color: red }", 3), Repeat("<div></div>", 60)), true},
        {"rules that style every element many times",
         Styled(Repeat("p { color: red }", 100), Repeat("<p></p>", 400)), false},
        {"sibling selectors over many siblings",
         Styled(Repeat("div ~ div ~ div ~ div { color: red }", 3), Repeat("<div></div>", 600)), false},
    };
    for (const Case& c : cases) {
        // A new string for each page: a reason left from a page refused earlier would make the
        // next passing page fail the check that it has none.
        std::string why;
        EXPECT_EQ(StartPageWithinLimits(c.page, &why), c.passes) << c.what << ": " << why;
        // The reason must be there exactly when the page is refused: a refusal without one could
        // not be explained, and a page that passes must not leave one behind.
        EXPECT_EQ(why.empty(), c.passes) << c.what;
    }
}

// The rows are not checked or closed here. The nested cases rely on this: they pass table tags
// left open, and this outer table counts as one level, so four more inside it make five deep.
std::string Table(const std::string& rows) {
    return "<html><body><table>" + rows + "</table></body></html>";
}

// `count` rows of one cell spanning `columns` columns.
std::string SpannedRows(std::size_t count, long columns) {
    // The number is written into the attribute just as given, zero included. It is a long because
    // one case needs 2709551615, which is past a 32-bit int and, kept in one, reads as
    // -1585415681.
    return Table(Repeat("<tr><td colspan=\"" + std::to_string(columns) + "\">a</td></tr>", count));
}

// A first row of `spanning` cells spanning `down` rows, then `rows` rows of `cells` cells.
std::string SpanningFirstRow(std::size_t spanning, int down, std::size_t rows, std::size_t cells) {
    // A rowspan counts the cell's own row, so `down` must be `rows` + 1 to reach the last row.
    // With 990 cells, 101 down, 100 rows and 11 cells, each lower row is 990 + 11 = 1001 wide, and
    // the grid is 1001 x 101 = 101,101 places. With a rowspan of 1 the widest row is 990, and 990
    // x 101 = 99,990 places pass.
    return Table("<tr>" + Repeat("<td rowspan=" + std::to_string(down) + "></td>", spanning) + "</tr>" +
                 Repeat("<tr>" + Repeat("<td></td>", cells) + "</tr>", rows));
}

// The library gives each table a grid of its rows times its widest row, places under cells that span
// rows from above included, and builds it before any layout.
TEST(StartPageLimitsTest, TableSpansAndGridsCountAgainstTheLimits) {
    const long span = kMaxStartPageSpan;
    // The whole grid's bound. Rows of `span` columns fill it after cells / span of them, and one
    // row more is past it whether or not the division is exact; many cases below are built on
    // this.
    const auto cells = static_cast<std::size_t>(kMaxStartPageGridCells);
    // Gives plain elements the displays of a table, a row and a cell, so that the cases show spans
    // being counted by what an element is displayed as and not by its tag.
    const std::string tableCss = ".t { display: table } .r { display: table-row } .c { display: table-cell }";
    struct Case {
        const char* what;
        std::string page;
        bool passes;
    };
    // The wide first row counts among the rows, so cells / span - 1 short rows bring the grid to
    // its limit and cells / span go past it. Fifty cells spanning 1,000 rows make a grid of just
    // 51 x 1000 = 51,000 places, fewer than the 99,990 that pass in another case, so it is the
    // search through the rows above that refuses them. The script case divides by span + 1, as
    // each of its rows is one cell wider than its colspan says.
    const Case cases[] = {
        {"an ordinary table",
         Table("<thead><tr><th colspan=3>Head</th></tr></thead>" +
               Repeat("<tr><td>a</td><td rowspan=2>b</td><td>c</td></tr>", 30)),
         true},
        {"one cell spanning two billion columns", "<table><tr><td colspan=\"2000000000\">a</td></tr></table>",
         false},
        {"a span at the limit", SpannedRows(1, span), true},
        {"a span one past it", SpannedRows(1, span + 1), false},
        // The library reads the columns and rows before a cell that spans none.
        {"a span of none", SpannedRows(1, 0), false},
        {"a span read as a negative number", SpannedRows(1, 2709551615L), false},
        {"rows spanned backwards", Table("<tr><td rowspan=\"-1\">a</td></tr>"), false},
        {"spans of elements that are no cells", "<p colspan=0 rowspan=5000>a</p>", true},
        {"rows spanned past the limit",
         Table("<tr><td rowspan=\"" + std::to_string(span + 1) + "\">a</td></tr>"), false},
        {"300 rows spanning 100,000 columns", SpannedRows(300, 100000), false},
        {"the widest row at the grid's limit",
         Table("<tr><td colspan=\"" + std::to_string(span) + "\"></td></tr>" +
               Repeat("<tr><td></td></tr>", cells / span - 1)),
         true},
        {"one row more",
         Table("<tr><td colspan=\"" + std::to_string(span) + "\"></td></tr>" +
               Repeat("<tr><td></td></tr>", cells / span)),
         false},
        {"spans within the limit over many rows", SpannedRows(cells / span + 1, span), false},
        {"the same rows in tables of their own", Repeat(SpannedRows(1, span), cells / span), true},
        // Cells spanning the rows below push those rows' cells on: 990 places under them and 11 cells
        // make every row 1001 wide.
        {"cells spanning rows push the rows below wider", SpanningFirstRow(990, 101, 100, 11), false},
        {"the same cells spanning one row", SpanningFirstRow(990, 1, 100, 11), true},
        // The library looks through the rows above for each place under such a cell.
        {"a few cells spanning a thousand rows", SpanningFirstRow(50, 1000, 999, 1), false},
        {"fewer of them", SpanningFirstRow(10, 1000, 999, 1), true},
        {"other children of a row take a cell of the library's own",
         Table(Repeat("<tr><td colspan=" + std::to_string(span) + "></td><script></script></tr>",
                      cells / (span + 1) + 1)),
         false},
        // Each table lays out the tables in its cells several times over.
        {"tables nested five deep", Table(Repeat("<tr><td><table>", 4) + "<tr><td>a</td></tr>"), true},
        {"tables nested six deep", Table(Repeat("<tr><td><table>", 5) + "<tr><td>a</td></tr>"), false},
        {"an ordinary table made by style rules",
         Styled(tableCss, "<div class=t>" +
                              Repeat("<div class=r><p class=c>a</p><p class=c>b</p></div>", 10) + "</div>"),
         true},
        {"wide cells made by style rules",
         Styled(tableCss, Repeat("<div class=r><p class=c colspan=" + std::to_string(span) + ">a</p></div>",
                                 cells / span + 1)),
         false},
        {"wide cells made by style attributes",
         "<html><body>" +
             Repeat("<p style=\"display: table-cell\" colspan=" + std::to_string(span) + ">a</p>",
                    cells / span + 1) +
             "</body></html>",
         false},
        {"wide cells that inherit their parent's display",
         Styled("span { display: inherit }",
                "<table><tr><td>" +
                    Repeat("<span colspan=" + std::to_string(span) + ">a</span>", cells / span + 1) +
                    "</td></tr></table>"),
         false},
        {"wide cells out of any table",
         "<html><body><svg>" + Repeat("<td colspan=" + std::to_string(span) + ">a</td>", cells / span + 1) +
             "</svg></body></html>",
         false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(StartPageWithinLimits(c.page, &why), c.passes) << c.what << ": " << why;
        EXPECT_EQ(why.empty(), c.passes) << c.what;
    }
}

// `count` words of one letter.
std::string Words(std::size_t count) {
    // Blanks stand only between words, so n words make n - 1 blanks and 2n - 1 characters:
    // Words(1000) is 1,999 pieces of text. The first word is there from the start, so a count of 0
    // still gives one.
    std::string words = "w";
    for (std::size_t i = 1; i < count; ++i) {
        words += " w";
    }
    return words;
}

// The attributes follow the tag name directly, so a caller must begin them with a blank, as in "
// title=...". Each paragraph has a letter of its own besides what the sheets add.
std::string Paragraphs(std::size_t count, const std::string& attributes = "") {
    return Repeat("<p" + attributes + ">x</p>", count);
}

// A ::before or ::after part is rebuilt from its content for every rule that styles it, on every
// element the rule matches: the text the style sheets add counts like the page's own.
TEST(StartPageLimitsTest, TextTheStyleSheetsAndListsAddCountsAgainstTheLimits) {
    const std::string many = Words(1000);
    // One word without a blank: it adds many characters and hardly any boxes, so it tries the
    // bound on characters apart from the one on boxes.
    const std::string longWord(60000, 'a');
    struct Case {
        const char* what;
        std::string page;
        bool passes;
    };
    // Added text is multiplied by the elements and by the rules that style the part. A hundred
    // rules of 20 words (39 pieces) on 3 paragraphs make 11,700 pieces. One rule of 100 words (199
    // pieces) and 100 rules of colour alone on 2 paragraphs make 199 x 101 x 2 = 40,198, while a
    // single colour rule gives 796 and passes. The long word adds 480,000 characters on 8
    // paragraphs, which pass, and 540,000 on 9. Two billion in Roman numerals, with M the largest,
    // takes two million letters, but ten digits as a plain number.
    const Case cases[] = {
        {"bullets, link targets, counters and quotes",
         Styled(
             "li::before { content: \"\\2022  \"; color: #888 } a::after { content: \" (\" attr(href) \")\" }"
             "q::before { content: open-quote } h2::before { content: counter(part) \". \" }",
             "<ul>" + Repeat("<li><a href=\"/page/one.html\">one</a> <q>two</q></li>", 100) + "</ul>" +
                 Repeat("<h2>Part</h2>", 20)),
         true},
        {"1,000 words on 1,000 paragraphs",
         Styled("p::before { content: \"" + many + "\" }", Paragraphs(1000)), false},
        {"the same in single quotes", Styled("p::after { content: '" + many + "' }", Paragraphs(1000)),
         false},
        {"15,000 words on one paragraph",
         Styled("p::before { content: \"" + Words(15000) + "\" }", Paragraphs(1)), false},
        {"a 60,000-letter word on 1,900 paragraphs",
         Styled("p::before { content: \"" + longWord + "\" }", Paragraphs(1900)), false},
        {"the word on 9 paragraphs: its characters alone are too many",
         Styled("p::before { content: \"" + longWord + "\" }", Paragraphs(9)), false},
        {"the word on 8 paragraphs", Styled("p::before { content: \"" + longWord + "\" }", Paragraphs(8)),
         true},
        {"blanks each make a box",
         Styled("p::before { content: \"" + std::string(4000, ' ') + "\" }", "<p>x</p>"), false},
        {"every element's parts",
         Styled("*::before, *::after { content: \"" + Words(10) + "\" }", Repeat("<div>x</div>", 200)),
         false},
        {"a part in a media block",
         Styled("@media print { p:before { content: \"" + many + "\" } }", Paragraphs(10)), false},
        {"many rules rebuilding one part",
         Styled(Repeat("p::before { content: \"" + Words(20) + "\" }", 100), Paragraphs(3)), false},
        {"rules without content rebuild the content of another",
         Styled("p::before { content: \"" + Words(100) + "\" }" + Repeat("p::before { color: red }", 100),
                Paragraphs(2)),
         false},
        {"one of them",
         Styled("p::before { content: \"" + Words(100) + "\" } p::before { color: red }", Paragraphs(2)),
         true},
        {"the element's attributes",
         Styled("p::before { content: attr(title) attr(title) }",
                Paragraphs(30, " title=\"" + Words(100) + "\"")),
         false},
        {"short attributes", Styled("p::before { content: attr(title) }", Paragraphs(30, " title=\"Note\"")),
         true},
        {"content inherited from the element",
         Styled("p { content: \"" + many + "\" } p::before { content: inherit }", Paragraphs(5)), false},
        {"content hidden behind a quote the library pairs otherwise",
         Styled("p::before { font-family: \"a;b\"; content: \"" + many + "\" }", Paragraphs(5)), false},
        {"a list numbered from two billion",
         "<ol start=\"2000000000\" style=\"list-style-type: upper-roman\">" + Repeat("<li>x</li>", 3) +
             "</ol>",
         false},
        {"the same list asked for by its type",
         "<ol start=\"2000000000\" type=\"I\">" + Repeat("<li>x</li>", 3) + "</ol>", false},
        {"the same list in digits", "<ol start=\"2000000000\">" + Repeat("<li>x</li>", 300) + "</ol>", true},
        {"a list numbered from a thousand", "<ol start=\"1000\">" + Repeat("<li>x</li>", 300) + "</ol>",
         true},
        {"blanks at the limit", "<p>a" + std::string(kMaxStartPageCharacterBoxes - 1, ' ') + "b</p>", true},
        {"a blank more", "<p>a" + std::string(kMaxStartPageCharacterBoxes + 1, ' ') + "b</p>", false},
        {"blanks between elements",
         "<div>a</div>" + std::string(kMaxStartPageCharacterBoxes + 1, '\n') + "<div>b</div>", false},
        {"ideographs each make a box",
         "<p>" + Repeat("\xE4\xB8\x80", kMaxStartPageCharacterBoxes + 1) + "</p>", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(StartPageWithinLimits(c.page, &why), c.passes) << c.what << ": " << why;
        EXPECT_EQ(why.empty(), c.passes) << c.what;
    }
}

// What the library really makes of pages within the limits: its boxes of text and the characters it
// measures stay within what the limits counted, whatever adds them.
TEST(StartPageLimitsTest, TheLayoutOfAPageWithinTheLimitsStaysWithinThem) {
    // Each page comes near a bound by another road: words in one part, two parts on each element
    // (2 x 19 x 90 = 3,420 pieces), rules that rebuild a part (6 x 59 x 10 = 3,540), long words,
    // attributes, inherited content, list numbers, blanks and ideographs. The three numbers from
    // 150,000,000 take some 150,000 letters M each, about 450,000 characters in all.
    const std::string pages[] = {
        Styled("p::before { content: \"" + Words(1000) + "\" }", Paragraphs(1)),
        Styled("p::before, p::after { content: \"" + Words(10) + "\" }", Paragraphs(90)),
        Styled(Repeat("p::before { content: \"" + Words(30) + "\" }", 6), Paragraphs(10)),
        Styled("p::before { content: \"" + std::string(60000, 'a') + "\" }", Paragraphs(8)),
        Styled("p::before { content: \"a\" attr(title) attr(title) }",
               Paragraphs(10, " title=\"" + Words(50) + "\"")),
        Styled("p { content: \"" + Words(300) + "\" } p::before { content: inherit }", Paragraphs(3)),
        Styled("ol { list-style-type: upper-roman }",
               "<ol start=\"150000000\">" + Repeat("<li>x</li>", 3) + "</ol>"),
        "<p>a" + std::string(kMaxStartPageCharacterBoxes - 1, ' ') + "b</p>",
        "<p>" + Repeat("\xE4\xB8\x80", kMaxStartPageCharacterBoxes - 10) + "</p>",
    };
    // The site is given all its pages when it is made, so they are gathered first. A page's index
    // is in its path, and the loop below finds it again by the same number.
    std::map<std::string, std::string> served;
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        served["/p" + std::to_string(i) + ".html"] = pages[i];
    }
    LoopbackSite site(served);
    // Declared before the view so that it is destroyed after it: the view's owner must outlive the
    // view.
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        // Without this, a page that had drifted past a limit would have its layout compared with
        // bounds it was not meant to keep. The reason is not needed here, so null is passed for
        // it.
        ASSERT_TRUE(StartPageWithinLimits(pages[i], nullptr)) << i;
        // Stops the test on failure, as the counts read next mean something only for a page that
        // was laid out.
        ASSERT_TRUE(view.Navigate(site.Address("/p" + std::to_string(i) + ".html"))) << i;
        const CStartPageView::LayoutUse& use = view.Layout();
        // Counts left at zero would meet both upper bounds below without anything having been
        // measured.
        EXPECT_GT(use.textBoxes, 0u) << i;
        // The library has one count for boxes of text, while the limits bound words among the
        // nodes, and blanks and ideographs separately; the layout is therefore held to the sum of
        // the two.
        EXPECT_LE(use.textBoxes, kMaxStartPageNodes + kMaxStartPageCharacterBoxes) << i;
        EXPECT_LE(use.characters, kMaxStartPageCharacters) << i;
    }
}

TEST(StartPageLimitsTest, TheViewRefusesAPageOverTheLimitsAndKeepsItsPage) {
    // One page for each kind of limit, along with a plain green start page. The grid page has one
    // row more than fits at the widest span, the generated text is 399 pieces on each of 100
    // paragraphs, and the numbered list needs two million letters for its single item.
    LoopbackSite site(
        {{"/klv_player/defaultpage.html", "<html><body style=\"background-color:#00ff00\"></body></html>"},
         {"/deep.html", Nested(20000)},
         {"/rules.html", Styled(Rules(25000), Repeat("<p>x</p>", 20000))},
         {"/span.html", "<table><tr><td colspan=\"2000000000\">a</td></tr></table>"},
         {"/rows.html", SpannedRows(300, 100000)},
         {"/grid.html", SpannedRows(static_cast<std::size_t>(kMaxStartPageGridCells) / kMaxStartPageSpan + 1,
                                    kMaxStartPageSpan)},
         {"/generated.html", Styled("p::before { content: \"" + Words(200) + "\" }", Paragraphs(100))},
         {"/numbered.html",
          "<ol start=\"2000000000\" style=\"list-style-type: upper-roman\"><li>x</li></ol>"}});
    const OwnerWindow owner;
    CStartPageView view(site.Address(""), owner.Get());
    ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
    // The green page must be showing before the refusals begin, as the address and the pixel
    // checked after each of them are this page's.
    ASSERT_TRUE(view.Navigate(StartPageAddress(site.Address(""))));
    // All seven are tried on the same view in turn, so a refusal that disturbed the view would
    // also show in the checks after the pages that follow.
    for (const char* path : {"/deep.html", "/rules.html", "/span.html", "/rows.html", "/grid.html",
                             "/generated.html", "/numbered.html"}) {
        EXPECT_FALSE(view.Navigate(site.Address(path))) << path;
        // The address must stay with the picture: a view that took the refused page's address
        // while showing the old one would say it is somewhere it is not.
        EXPECT_EQ(view.Address(), StartPageAddress(site.Address(""))) << path;
        // The middle of the view: row 50 of 200 pixels at 4 bytes each is 40,000, column 100 adds
        // 400, and 1 more is green, as the bytes run blue, green, red. The 200 must match the
        // width given to Create.
        EXPECT_EQ(view.Canvas().Bits()[50 * 200 * 4 + 100 * 4 + 1], 0xFF) << "the green page stays";
    }
}

// Images are fetched while the page is laid out: a host that never answers them holds the window's
// thread for the page's one fetch time, not for that time once per image.
TEST(StartPageLimitsTest, APageAndAllItsImagesShareOneFetchTime) {
    // The images are not among the site's pages, and a path it does not know is held open without
    // an answer instead of being refused at once. A quick "not found" would use up no fetch time
    // and prove nothing.
    LoopbackSite site(
        {{"/klv_player/defaultpage.html",
          "<html><body><img src=\"/a.png\"><img src=\"/b.png\"><img src=\"/c.png\"></body></html>"}},
        LoopbackSite::Unknown::Stalled);
    const OwnerWindow owner;
    {
        // Kept to this block so that the view is gone, and can ask for nothing more, before the
        // site's count is read.
        CStartPageView view(site.Address(), owner.Get());
        ASSERT_TRUE(view.Create(owner.Get(), RECT{0, 0, 200, 100}));
        // Missing images are no reason to refuse a page: the call must return true even though
        // none of the three came.
        EXPECT_TRUE(view.Navigate(StartPageAddress(site.Address()))) << "the page shows without its images";
    }
    // The first image waits until the shared time is gone, so the other two are not even asked
    // for. With a fetch time for each image, all three requests would have reached the site and
    // the count would be 3.
    EXPECT_EQ(site.stalled.load(), 1) << "the images after the first found the time spent";
}

} // namespace

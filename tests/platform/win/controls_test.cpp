// The standard controls through their messages and injected input: the edit control's editing
// (insertion, deletion, selection, clipboard, the text limit, Hangul), the number edits, combo box and
// list box selection, and the progress bar's range.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/input.h"
#include "tests/platform/win/dialog_fixture.h"

using namespace wintest;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The styles decide what the tests can observe: LBS_NOTIFY makes the list box report selection
// changes and double clicks to the dialog, LBS_EXTENDEDSEL gives Shift and Ctrl clicks their
// meaning, and CBS_DROPDOWNLIST gives the combo box no text field to type into.
const DialogItemTemplate kItems[] = {
    {WC_EDIT, "", 10, kChild | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 120, 12},
    {WC_EDIT, "", 11, kChild | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 5, 20, 120, 30},
    {WC_EDIT, "", 12, kChild | WS_BORDER | ES_NUMBER, 5, 55, 40, 12},
    {WC_FLOATEDIT, "", 13, kChild | WS_BORDER, 50, 55, 40, 12},
    {WC_EDIT, "fixed", 14, kChild | WS_BORDER | ES_READONLY, 95, 55, 40, 12},
    {WC_COMBOBOX, "", 20, kChild | CBS_DROPDOWNLIST, 5, 72, 80, 12},
    {WC_LISTBOX, "", 21, kChild | WS_BORDER | LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL, 90, 72, 80, 60},
    {PROGRESS_CLASS, "", 22, WS_CHILD | WS_VISIBLE, 5, 140, 160, 8},
};

// DialogTest keeps a reference to its template, not a copy, so the template has to outlive the
// fixtures; namespace scope sees to that.
const DialogTemplate kDialog{
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT,
    .x = 20,
    .y = 20,
    .cx = 180,
    .cy = 155,
    .caption = "Controls",
    .items = kItems,
};

struct Controls : DialogTest {
    Controls() : DialogTest(kDialog) {}
    // Returns at most 255 bytes plus the terminator; a longer text would come back cut.
    std::string Text(int id) const {
        char buffer[256];
        GetDlgItemText(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    // Reads the selection through the two pointers, because the return value of EM_GETSEL has just
    // 16 bits for each end. The offsets count bytes, so a Hangul syllable in CP949 is two wide.
    std::pair<DWORD, DWORD> Sel(int id) const {
        DWORD a = 0, b = 0;
        SendMessage(Item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    // Counts matching WM_COMMAND notifications since SetUp cleared the log. The count keeps
    // growing through a test, so compare it with an earlier value or with the total expected so
    // far.
    int Count(int id, int code) const {
        int n = 0;
        for (const Command& c : Log().commands)
            n += c.id == id && c.code == code;
        return n;
    }
    // Replaces the selection, or inserts at the caret when nothing is selected. It bypasses the
    // keyboard, so it can put in bytes that TypeText has no key for.
    void Replace(int id, const char* text) {
        SendMessage(Item(id), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    }
};

// The steps form one chain: each starts from the text, selection and clipboard that the steps
// before it left behind. Inserting, removing or reordering a step changes what the later ones must
// expect.
TEST_F(Controls, EditingTable) {
    // Each step acts on the single-line edit 10 and expects its text and selection after it.
    struct Step {
        const char* what;
        std::function<void(Controls&)> act;
        const char* text;
        DWORD selStart, selEnd;
    };
    const Step steps[] = {
        {"type", [](Controls& t) { TypeText(t.dialog, "hello"); }, "hello", 5, 5},
        {"left twice", [](Controls& t) { PressKey(t.dialog, VK_LEFT), PressKey(t.dialog, VK_LEFT); }, "hello",
         3, 3},
        {"insert inside", [](Controls& t) { TypeText(t.dialog, "x"); }, "helxlo", 4, 4},
        {"backspace", [](Controls& t) { PressKey(t.dialog, VK_BACK); }, "hello", 3, 3},
        {"delete", [](Controls& t) { PressKey(t.dialog, VK_DELETE); }, "helo", 3, 3},
        {"shift+home selects back", [](Controls& t) { PressShifted(t.dialog, VK_HOME); }, "helo", 0, 3},
        {"copy then end then paste",
         [](Controls& t) {
             // The step before left bytes 0..3 selected, so "hel" is copied. End then drops the
             // selection and puts the caret at 4; without it the paste would replace "hel" instead
             // of making "helo" + "hel", 7 bytes.
             SendMessage(t.Item(10), WM_COPY, 0, 0);
             PressKey(t.dialog, VK_END);
             SendMessage(t.Item(10), WM_PASTE, 0, 0);
         },
         "helohel", 7, 7},
        {"shift+left twice then cut",
         [](Controls& t) {
             // From the caret at 7, two steps left select bytes 5..7, the "el" at the end. The cut
             // leaves "heloh" with the caret at 5 and "el" on the clipboard for the next step.
             PressShifted(t.dialog, VK_LEFT);
             PressShifted(t.dialog, VK_LEFT);
             SendMessage(t.Item(10), WM_CUT, 0, 0);
         },
         "heloh", 5, 5},
        {"paste the cut text at the start",
         [](Controls& t) {
             // Home moves the caret to 0, so the cut "el" goes in front and the caret ends behind
             // it, at 2.
             PressKey(t.dialog, VK_HOME);
             SendMessage(t.Item(10), WM_PASTE, 0, 0);
         },
         "elheloh", 2, 2},
        {"ctrl+a then type replaces all",
         [](Controls& t) {
             // Ctrl+A reaches an edit as the control character 1, sent here directly instead of
             // through injected keys. With the whole text selected, the first typed letter
             // replaces it and the second follows.
             SendMessage(t.Item(10), WM_CHAR, 0x01, 0);
             TypeText(t.dialog, "ok");
         },
         "ok", 2, 2},
        // Hangul in CP949: each syllable is two bytes and moves, deletes and selects as one.
        {"hangul insert", [](Controls& t) { t.Replace(10, "\xC6\xF7\xC7\xD4"); }, "ok\xC6\xF7\xC7\xD4", 6, 6},
        {"left over a syllable", [](Controls& t) { PressKey(t.dialog, VK_LEFT); }, "ok\xC6\xF7\xC7\xD4", 4,
         4},
        {"select a syllable", [](Controls& t) { PressShifted(t.dialog, VK_LEFT); }, "ok\xC6\xF7\xC7\xD4", 2,
         4},
        {"backspace removes it whole", [](Controls& t) { PressKey(t.dialog, VK_BACK); }, "ok\xC7\xD4", 2, 2},
        {"select past the middle of a syllable snaps to its start",
         [](Controls& t) { SendMessage(t.Item(10), EM_SETSEL, 1, 3); }, "ok\xC7\xD4", 1, 2},
        {"UTF-8 pasted into CP949 text is converted",
         [](Controls& t) {
             // The step before left 1..2 selected, since offset 3 lay inside the syllable at bytes
             // 2..4 and was pulled back to 2. The caret has to go to the end first, or the
             // insertion would replace the "k". The three UTF-8 bytes become two in CP949, hence
             // the caret at 4 + 2 = 6.
             SendMessage(t.Item(10), EM_SETSEL, 4, 4);
             t.Replace(10, "\xED\x8F\xAC"); // the syllable of the first insertion, in UTF-8
         },
         "ok\xC7\xD4\xC6\xF7", 6, 6},
    };
    // Injected keys go to the focus window, so the edit needs the focus before the first step.
    SetFocus(Item(10));
    for (const Step& s : steps) {
        // The steps share the two expectations below, so the trace is what names the failing one.
        SCOPED_TRACE(s.what);
        s.act(*this);
        EXPECT_EQ(Text(10), s.text);
        EXPECT_EQ(Sel(10), std::make_pair(s.selStart, s.selEnd));
    }
    // A lower bound rather than a total: "hello" alone is five changes, and the later insertions,
    // deletions and pastes take the number past ten.
    EXPECT_GE(Count(10, EN_CHANGE), 10);
}

// In the table, text that does not fit is cut at a character boundary, and EN_MAXTEXT arrives once
// per insertion whether a part of it went in or nothing did.
TEST_F(Controls, TextLimitCutsBeforeACharacterThatWouldNotFit) {
    struct Case {
        const char* start;
        WPARAM limit;
        const char* insert;
        const char* expected;
    };
    const Case cases[] = {
        {"", 5, "abcdefg", "abcde"},
        {"ab", 5, "\xC6\xF7\xC7\xD4", "ab\xC6\xF7"}, // 4 + 2 bytes: the second syllable would cross
        {"abc", 4, "\xC6\xF7", "abc"},               // no room for half a syllable
        {"abcd", 4, "x", "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        SetDlgItemText(dialog, 10, c.start);
        SendMessage(Item(10), EM_LIMITTEXT, c.limit, 0);
        SendMessage(Item(10), EM_SETSEL, static_cast<WPARAM>(-2), -1);
        // 99 lies past the end of each start text and is brought back to it, so the insertion
        // below appends.
        SendMessage(Item(10), EM_SETSEL, 99, 99);
        // Notifications from earlier cases are still in the log, so the check compares with the
        // count just before the insertion.
        const int maxed = Count(10, EN_MAXTEXT);
        Replace(10, c.insert);
        EXPECT_EQ(Text(10), c.expected);
        EXPECT_EQ(Count(10, EN_MAXTEXT), maxed + 1);
    }
    // Typing stops at the limit too; a double-byte character typed as two bytes goes in whole or not at
    // all.
    SetDlgItemText(dialog, 10, "");
    // Three letters fit and the fourth is refused, which leaves "abc" for the steps below.
    SendMessage(Item(10), EM_LIMITTEXT, 3, 0);
    SetFocus(Item(10));
    TypeText(dialog, "abcd");
    EXPECT_EQ(Text(10), "abc");
    // One free byte remains: 3 of 4 are taken and the syllable needs two.
    SendMessage(Item(10), EM_LIMITTEXT, 4, 0);
    // The caret goes between "a" and "b", so that the syllable lands inside the text and a
    // half-inserted one would show.
    SendMessage(Item(10), EM_SETSEL, 1, 1);
    // The lead byte and the trail byte arrive as separate WM_CHAR messages, so the edit has to
    // hold the first until the second comes. The unsigned type keeps 0xC6 from being sign-extended
    // when it becomes a WPARAM.
    for (unsigned char byte : {0xC6, 0xF7}) // one syllable at the second place: a, the syllable, b, c
        SendMessage(Item(10), WM_CHAR, byte, 0);
    EXPECT_EQ(Text(10), "abc") << "no room for two bytes";
    // Now 3 + 2 = 5 fits exactly. The refused attempt left the caret at 1, so the syllable goes in
    // behind "a".
    SendMessage(Item(10), EM_LIMITTEXT, 5, 0);
    for (unsigned char byte : {0xC6, 0xF7})
        SendMessage(Item(10), WM_CHAR, byte, 0);
    EXPECT_EQ(Text(10), "a\xC6\xF7"
                        "bc");
}

// Keys follow the focus, so each edit gets it before typing. The last check depends on the
// clipboard filled by the read-only edit.
TEST_F(Controls, MultilineReadOnlyAndNumberEdits) {
    SetFocus(Item(11));
    TypeText(dialog, "one");
    PressKey(dialog, VK_RETURN); // ES_WANTRETURN: the edit takes Enter
    TypeText(dialog, "two");
    // The line break is stored as two bytes, CR and LF, at offsets 3 and 4; "two" therefore begins
    // at 5.
    EXPECT_EQ(Text(11), "one\r\ntwo");
    EXPECT_EQ(SendMessage(Item(11), EM_GETLINECOUNT, 0, 0), 2);
    // The caret stands behind "two", in column 3 of the second line. Up keeps the column, which is
    // offset 3 in the first line, just before the break.
    PressKey(dialog, VK_UP);
    EXPECT_EQ(Sel(11), std::make_pair(DWORD{3}, DWORD{3}));
    PressKey(dialog, VK_RIGHT);
    EXPECT_EQ(Sel(11), std::make_pair(DWORD{5}, DWORD{5})) << "a line break is one step";
    // From offset 5, Backspace has to take both bytes of the break; removing one would leave a
    // stray CR in the text.
    PressKey(dialog, VK_BACK);
    EXPECT_EQ(Text(11), "onetwo") << "and goes as a whole";

    SetFocus(Item(12));
    TypeText(dialog, "4a2");
    EXPECT_EQ(Text(12), "42");
    SetFocus(Item(13));
    // A minus counts only at the front and a second point is refused, so of "-1.5.2-" the edit
    // keeps "-1.52".
    TypeText(dialog, "-1.5.2-");
    EXPECT_EQ(Text(13), "-1.52");

    SetFocus(Item(14));
    TypeText(dialog, "zz");
    PressKey(dialog, VK_BACK);
    EXPECT_EQ(Text(14), "fixed");
    // Selects "fi", which the cut places on the clipboard without removing it. The paste below
    // needs these letters.
    SendMessage(Item(14), EM_SETSEL, 0, 2);
    SendMessage(Item(14), WM_CUT, 0, 0);
    EXPECT_EQ(Text(14), "fixed") << "read-only copies but does not cut";
    // With "42" selected, a paste that was not refused would replace it, so the unchanged text
    // shows that nothing went in.
    SendMessage(Item(12), EM_SETSEL, 0, -1);
    SendMessage(Item(12), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(12), "42") << "a digits-only edit refuses pasted letters";
}

// The recorded notifications are checked as running totals, so a new step that changes a selection
// also shifts the counts expected after it.
TEST_F(Controls, ComboAndListBoxSelection) {
    HWND combo = Item(20);
    for (const char* s : {"Alpha", "Beta", "Gamma"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Count(20, CBN_SELCHANGE), 0) << "setting the selection is silent";
    SetFocus(combo);
    PressKey(dialog, VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Count(20, CBN_SELCHANGE), 1);

    // Dropping the list and clicking its last row chooses it.
    RECT rc;
    // Injected mouse input takes screen coordinates, which is why the window rectangle is used and
    // not the client one.
    GetWindowRect(combo, &rc);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, rc.left + 5, (rc.top + rc.bottom) / 2);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, rc.left + 5, (rc.top + rc.bottom) / 2);
    // Injected input is merely queued; the list drops once the messages have been handled.
    PumpDialog(dialog);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The open list holds the mouse capture, which gives the test its window without a lookup by
    // class.
    HWND list = GetCapture();
    ASSERT_NE(list, nullptr);
    RECT lr;
    GetWindowRect(list, &lr);
    // Four pixels above the lower edge is clear of the border and still inside the last row,
    // "Gamma".
    const int y = lr.bottom - 4;
    plat::win::InjectMouseMove(lr.left + 10, y);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, lr.left + 10, y);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, lr.left + 10, y);
    PumpDialog(dialog);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // One change came from the Down key and one from the click.
    EXPECT_EQ(Count(20, CBN_SELCHANGE), 2);
    char text[16];
    SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Gamma");

    // The list box sorts without regard to case and selects with Ctrl and Shift.
    HWND box = Item(21);
    for (const char* s : {"delta", "Bravo", "alpha", "Charlie"})
        SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    const char* sorted[] = {"alpha", "Bravo", "Charlie", "delta"};
    for (int i = 0; i < 4; ++i) {
        SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, sorted[i]);
    }
    GetWindowRect(box, &rc);
    // These messages carry client coordinates, and the test counts on rows 15 pixels high: y = 3
    // is row 0 and y = 33 is row 2. The plain click sets the anchor, and the Shift click extends
    // from it, selecting rows 0, 1 and 2.
    SendMessage(box, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 3));
    SendMessage(box, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(5, 3 + 2 * 15));
    int items[4] = {};
    EXPECT_EQ(SendMessage(box, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 3);
    EXPECT_EQ(items[2], 2);
    // Ctrl toggles the row under the pointer and leaves the others: y = 18 is row 1, so rows 0 and
    // 2 stay selected.
    SendMessage(box, WM_LBUTTONDOWN, MK_CONTROL, MAKELPARAM(5, 3 + 15));
    EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(box, LB_GETSEL, 1, 0), 0);
    // y = 48 is row 3. The double click is reported as LBN_DBLCLK, and the three selection changes
    // counted below match the three presses before it.
    SendMessage(box, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 3 + 3 * 15));
    EXPECT_EQ(Count(21, LBN_DBLCLK), 1);
    EXPECT_EQ(Count(21, LBN_SELCHANGE), 3);
}

TEST_F(Controls, ProgressStaysInsideItsRange) {
    HWND bar = Item(22);
    SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // The first pair spells out its type, because the element type of the list cannot be deduced
    // from bare braces. -5 travels as a huge unsigned WPARAM, so the bar has to read it back as
    // signed to stop at 0 and not at 100.
    for (auto [pos, expected] : {std::pair{50, 50}, {150, 100}, {-5, 0}}) {
        SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(pos), 0);
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), expected);
    }
    // The pixel read below lies three from the right edge, where the fill reaches when the bar is
    // full or nearly so. Pumping first lets the bar repaint.
    SendMessage(bar, PBM_SETPOS, 100, 0);
    PumpDialog(dialog);
    RECT rc;
    GetClientRect(bar, &rc);
    EXPECT_EQ(plat::win::GetComposedPixel(bar, rc.right - 3, rc.bottom / 2), RGB(6, 176, 37)) << "a full bar";
}

} // namespace

// The open and save dialogs driven by injected input over a temporary folder tree, with the add-preset
// template below the standard part; the colour dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/ycolor_dialog.h"
#include "core/dialogs/yfile_dialog.h"
#include "platform/win/focus.h"
#include "platform/win/input.h"
#include "platform/win/test_hooks.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
#include "resources/player/player_resources.h"
#include "tests/support/modal_steps.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Looks the window up on each call, because the dialog exists only while DoModal() runs and the
// steps have no handle to it beforehand.
HWND Dialog() {
    return GetActiveWindow();
}

// Reads the rows in the order the list shows them, so comparing the result also checks the
// sorting. Folders appear in square brackets. LB_GETTEXT takes no buffer size, so row names must
// stay under 256 characters.
std::vector<std::string> Rows() {
    HWND list = GetDlgItem(Dialog(), kFileListId);
    std::vector<std::string> rows;
    const auto n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[256];
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

// A double click on list row `row`.
void DoubleClickRow(int row) {
    // The item rectangle is in the list's client coordinates while injected mouse input uses
    // screen coordinates, hence the conversion. The row has to be scrolled into view for the click
    // to land on it.
    HWND list = GetDlgItem(Dialog(), kFileListId);
    RECT r;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &pt);
    using plat::win::MouseButton;
    plat::win::InjectMouseMove(pt.x, pt.y, 1000);
    // Two press and release pairs at one point, 100 ms apart, fall within the usual double-click
    // time. The times are passed explicitly so that the speed of the test run does not matter.
    for (DWORD t : {1000u, 1100u}) {
        plat::win::InjectMouseButton(MouseButton::Left, true, pt.x, pt.y, t);
        plat::win::InjectMouseButton(MouseButton::Left, false, pt.x, pt.y, t + 10);
    }
}

// Gives each test a fresh folder with files and subfolders. The working folder is saved when the
// fixture is built, before a dialog can move it.
struct FileDialogs : ::testing::Test {
    testsupport::TempFolder tmp;
    std::string root;
    fs::path savedCwd = fs::current_path();
    void SetUp() override {
        // Resolves symbolic links in the temporary path, so that it compares equal to the paths
        // the dialog and current_path() report.
        root = fs::canonical(tmp.File("")).string();
        // The names mix upper and lower case to test the sort order, notes.txt matches only the
        // second filter, and .hidden.klv must stay out of the listings although its extension
        // matches.
        for (const char* f : {"b.klv", "A.KLV", "c.ps", "notes.txt", ".hidden.klv"})
            testsupport::TempFolder::WriteBytes(tmp.File(f), "x");
        fs::create_directory(tmp.File("Sub"));
        fs::create_directory(tmp.File("alpha"));
        testsupport::TempFolder::WriteBytes(tmp.File("Sub/inner.klv"), "x");
    }
    // An accepted dialog leaves the working folder inside the temporary tree. It is moved back
    // here, before the tmp member is destroyed and the tree with it.
    void TearDown() override { fs::current_path(savedCwd); }
    std::string In(const std::string& name) const { return (fs::path(root) / name).string(); }
};

// Pairs of description and pattern list separated by bars, with one more bar at the end. Filter
// indices count the pairs from 1.
constexpr const char* kFilter = "Presets (*.klv;*.ps)|*.klv;*.ps|All Files (*.*)|*.*|";

TEST_F(FileDialogs, ListingIsSortedAndFilteredAndCancelGivesTwo) {
    YFileDialog dialog(TRUE, nullptr, nullptr, 0, kFilter, nullptr);
    // m_ofn keeps just the pointer, so the string must outlive DoModal(); root is a fixture member
    // and does.
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::vector<std::string> first, all;
    // DoModal() does not return until the dialog closes, so the input is handed over as steps that
    // run while it is open. The last step has to close the dialog.
    const int result = WithSteps({
                                     [&] { first = Rows(); },
                                     [&] {
                                         SetFocus(GetDlgItem(Dialog(), kFileTypeId));
                                         Press(VK_DOWN); // the second filter
                                     },
                                     [&] { all = Rows(); },
                                     [&] { Press(VK_ESCAPE); },
                                 },
                                 [&] { return dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    // The parent row comes first, then folders, then files, each group sorted without regard to
    // case. Plain byte order would put "Sub" before "alpha".
    EXPECT_EQ(first, (std::vector<std::string>{"[..]", "[alpha]", "[Sub]", "A.KLV", "b.klv", "c.ps"}));
    EXPECT_EQ(all,
              (std::vector<std::string>{"[..]", "[alpha]", "[Sub]", "A.KLV", "b.klv", "c.ps", "notes.txt"}));
}

TEST_F(FileDialogs, OpensOneTypedFileAndMovesTheWorkingFolderThere) {
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, kFilter, nullptr);
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    HWND box = nullptr;
    // The first name does not exist, so Enter brings up a message box instead of closing the
    // dialog. The second step notes the box and dismisses it, and the third types a name that does
    // exist.
    const int result = WithSteps({
                                     [&] { Type("missing.klv"), Press(VK_RETURN); },
                                     [&] { box = FindWindow(kMessageBoxClass, nullptr), Press(VK_RETURN); },
                                     [&] {
                                         // The refused name is cleared first, otherwise the new
                                         // one could be mixed with it.
                                         SetDlgItemText(Dialog(), kFileNameId, "");
                                         Type("b.klv");
                                         Press(VK_RETURN);
                                     },
                                 },
                                 [&] { return dialog.DoModal(); });
    EXPECT_NE(box, nullptr) << "a file that must exist and does not is refused";
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), In("b.klv"));
    EXPECT_EQ(dialog.GetFileName(), "b.klv");
    EXPECT_EQ(dialog.GetFileExt(), "klv");
    // Accepting a file also changes the process's working folder, which is why the fixture
    // restores it.
    EXPECT_EQ(fs::current_path().string(), root);
    // GetNextPathName() returns a path and moves pos on; with one file chosen, pos is null after
    // the first call.
    POSITION pos = dialog.GetStartPosition();
    EXPECT_EQ(dialog.GetNextPathName(pos), In("b.klv"));
    EXPECT_EQ(pos, nullptr);
}

TEST_F(FileDialogs, OpensThreeFilesAsTheDoubleNulListInListOrder) {
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kFilter, nullptr);
    // Several names need a larger buffer, and it has to be in place before DoModal() fills it.
    dialog.SetFileBuffer(2560);
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::string typed;
    const int result = WithSteps({
                                     [&] { PressShifted(VK_TAB); }, // from the name field back to the list
                                     [&] {
                                         Press(VK_HOME);
                                         for (int i = 0; i < 3; ++i)
                                             Press(VK_DOWN); // past "[..]", "[alpha]" and "[Sub]" to "A.KLV"
                                         // Shift with Down extends the selection from "A.KLV" over
                                         // the next two rows.
                                         PressShifted(VK_DOWN);
                                         PressShifted(VK_DOWN);
                                     },
                                     [&] {
                                         char text[128];
                                         GetDlgItemText(Dialog(), kFileNameId, text, sizeof text);
                                         typed = text;
                                         Press(VK_RETURN);
                                     },
                                 },
                                 [&] { return dialog.DoModal(); });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(typed, "\"A.KLV\" \"b.klv\" \"c.ps\"");
    // The multiple selection format is the folder once, then each bare name, each part ended by a
    // NUL, with one more NUL closing the list.
    const std::string expected = root + '\0' + "A.KLV" + '\0' + "b.klv" + '\0' + "c.ps" + '\0' + '\0';
    // The explicit length is needed because the text contains NULs; building the string from the
    // pointer alone would stop after the folder.
    EXPECT_EQ(std::string(dialog.m_ofn.lpstrFile, expected.size()), expected);
    EXPECT_EQ(dialog.m_ofn.lpstrFile[expected.size()], '\0') << "nothing stale behind the list";
    std::vector<std::string> paths;
    for (POSITION pos = dialog.GetStartPosition(); pos;)
        paths.push_back(dialog.GetNextPathName(pos));
    // The list stores bare names, so each path returned has the folder joined on again.
    EXPECT_EQ(paths, (std::vector<std::string>{In("A.KLV"), In("b.klv"), In("c.ps")}));
}

TEST_F(FileDialogs, NamesThatDoNotFitTheBufferAreRefusedWithoutOverrunningIt) {
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, kFilter, nullptr);
    // The size fits exactly the folder and its NUL, "A.KLV" and its NUL, and the closing NUL: 1 +
    // 6 + 1 = 8 beyond the folder's length.
    dialog.SetFileBuffer(static_cast<unsigned>(root.size() + 8)); // room for the folder and one name
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    const int result = WithSteps(
        {
            [&] {
                SetDlgItemText(Dialog(), kFileNameId, "\"A.KLV\" \"b.klv\" \"c.ps\"");
                Press(VK_RETURN);
            },
        },
        [&] { return dialog.DoModal(); });
    // The return value is the same as for a cancelled dialog; the extended error is what tells the
    // two apart.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // On this error the first two bytes of the file buffer hold the size that would have been
    // enough. Here that is the folder and its NUL, 6 for "A.KLV", 6 for "b.klv", 5 for "c.ps", and
    // the closing NUL, or 19 beyond the folder's length.
    WORD needed = 0;
    std::memcpy(&needed, dialog.m_ofn.lpstrFile, sizeof needed);
    EXPECT_EQ(needed, root.size() + 1 + 6 + 6 + 5 + 1);
}

TEST_F(FileDialogs, DoubleClickEntersAFolderAndTheUpRowLeavesIt) {
    YFileDialog dialog(TRUE, nullptr, nullptr, 0, kFilter, nullptr);
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    std::vector<std::string> inside, back;
    // Row numbers refer to the listing shown at that moment. In the root they run "[..]" 0,
    // "[alpha]" 1, "[Sub]" 2, "A.KLV" 3 and "b.klv" 4. Inside "Sub" the parent row is 0 again.
    const int result =
        WithSteps({
                      [&] { DoubleClickRow(2); },                           // "[Sub]"
                      [&] { inside = Rows(); }, [&] { DoubleClickRow(0); }, // "[..]"
                      [&] { back = Rows(); },
                      [&] { DoubleClickRow(4); }, // "b.klv": a double click on a file chooses it
                  },
                  [&] { return dialog.DoModal(); });
    EXPECT_EQ(inside, (std::vector<std::string>{"[..]", "inner.klv"}));
    // Six rows are the root's filtered listing, so the filter still applies after going down and
    // up.
    EXPECT_EQ(back.size(), 6u);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetPathName(), In("b.klv"));
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtensionAndAsksBeforeOverwriting) {
    struct Case {
        const char* typed;
        const char* answer; // to the overwrite question, or null when none is expected
        const char* expected;
        DWORD type = 1; // the file type chosen
    };
    // A type of its own gives its extension; one that takes the default, or any name, the default.
    constexpr const char* kSaveFilter =
        "Presets (*.klv;*.ps)|*.klv;*.ps|Lists (*.PSL)|*.PSL|All Files (*.*)|*.*|";
    // A typed extension is kept even if the chosen type does not list it, as "list.klv" under type
    // 2 shows. Only "b.klv" exists in the fixture folder, so it is the one case that leads to the
    // overwrite question.
    const Case cases[] = {
        {"new", nullptr, "new.KLV"},
        {"new.ps", nullptr, "new.ps"},
        {"b.klv", "Y", "b.klv"},
        {"list", nullptr, "list.PSL", 2},
        {"list.klv", nullptr, "list.klv", 2},
        {"any", nullptr, "any.KLV", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        YFileDialog dialog(FALSE, "KLV", nullptr, OFN_OVERWRITEPROMPT, kSaveFilter, nullptr);
        dialog.m_ofn.lpstrInitialDir = root.c_str();
        dialog.m_ofn.nFilterIndex = c.type;
        HWND box = nullptr;
        // The steps capture box and c by reference, so they must run within this pass of the loop.
        std::vector<std::function<void()>> steps = {[&] { Type(c.typed), Press(VK_RETURN); }};
        if (c.answer) {
            // "No" keeps the dialog open; the second try answers "Yes".
            steps.push_back([&] { box = FindWindow(kMessageBoxClass, nullptr), Press('N'); });
            // The name is still in the field after "No", so Enter alone submits it again and
            // brings the question back.
            steps.push_back([&] { Press(VK_RETURN); });
            steps.push_back([&] { Press(static_cast<UINT>(c.answer[0])); });
        }
        const int result = WithSteps(steps, [&] { return dialog.DoModal(); });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(dialog.GetPathName(), In(c.expected));
        // box stays null unless the step that looks for the question ran and found it.
        EXPECT_EQ(box != nullptr, c.answer != nullptr);
    }
}

// The add-preset save dialog's panel: its controls are read back when the name is accepted.
class PanelDialog : public YFileDialog {
public:
    PanelDialog() : YFileDialog(FALSE, "KLV", nullptr, OFN_OVERWRITEPROMPT, kFilter, nullptr) {
        // The template settings must be in m_ofn before DoModal() creates the window. The panel
        // comes from this module's resources by number.
        m_ofn.Flags |= OFN_ENABLETEMPLATE;
        m_ofn.hInstance = GetModuleHandle(nullptr);
        m_ofn.lpTemplateName = MAKEINTRESOURCE(res::kDialogAddPreset);
    }
    // Copies of the panel's state, taken while its controls still exist, so that they can be
    // checked after DoModal() has returned.
    std::string description;
    int shapes = 0, backgrounds = 0, input = 0;
    int inits = 0;
    std::vector<int> commands;

protected:
    BOOL OnInitDialog() override {
        ++inits;
        // Sets the box from code, so shapes reads 1 later although no step clicks it.
        CheckDlgButton(ChildWindow(), 1000, BST_CHECKED);
        return TRUE;
    }
    // Records the control number from the low word of wParam, which shows that the panel's
    // notifications arrive here.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    BOOL OnFileNameOK() override {
        char text[128];
        GetDlgItemText(ChildWindow(), 1001, text, sizeof text);
        description = text;
        shapes = static_cast<int>(IsDlgButtonChecked(ChildWindow(), 1000));
        backgrounds = static_cast<int>(IsDlgButtonChecked(ChildWindow(), 1002));
        // The controls 1011 to 1015 give one value: the number of the checked one, or 0 if none is
        // checked.
        for (int id = 1011; id <= 1015; ++id)
            if (IsDlgButtonChecked(ChildWindow(), id))
                input = id;
        // FALSE accepts the name and lets the dialog close; a nonzero result would keep it open.
        return FALSE;
    }
};

TEST_F(FileDialogs, SaveDialogCarriesTheAddPresetPanelBelowTheStandardPart) {
    // The resources must be installed before the dialog opens, since it looks up its template in
    // them.
    plat::win::InstallResources(&res::PlayerResources());
    PanelDialog dialog;
    dialog.m_ofn.lpstrInitialDir = root.c_str();
    bool below = false;
    const int result = WithSteps({
                                     [&] {
                                         HWND description = nullptr;
                                         // The description field sits inside the nested panel.
                                         // GetDlgItem() looks at direct children only, while
                                         // EnumChildWindows() goes through all descendants.
                                         EnumChildWindows(
                                             Dialog(),
                                             [](HWND w, LPARAM out) {
                                                 if (GetDlgCtrlID(w) == 1001)
                                                     *reinterpret_cast<HWND*>(out) = w;
                                                 return TRUE;
                                             },
                                             reinterpret_cast<LPARAM>(&description));
                                         ASSERT_NE(description, nullptr);
                                         RECT name, panel;
                                         GetWindowRect(GetDlgItem(Dialog(), kFileNameId), &name);
                                         GetWindowRect(description, &panel);
                                         // Both rectangles are in screen coordinates, so they
                                         // compare directly even though the windows have different
                                         // parents.
                                         below = panel.top > name.bottom;
                                         SetFocus(description);
                                         Type("calm");
                                     },
                                     [&] {
                                         // The focus is still on the description field from the
                                         // step before, so its parent is the panel.
                                         HWND panel = GetParent(GetFocus());
                                         // BM_CLICK acts like a real click, so the panel also gets
                                         // the notification that ends up in commands.
                                         SendDlgItemMessage(panel, 1013, BM_CLICK, 0, 0);
                                         SendDlgItemMessage(panel, 1002, BM_CLICK, 0, 0);
                                         SetFocus(GetDlgItem(Dialog(), kFileNameId));
                                         Type("mine");
                                         Press(VK_RETURN);
                                     },
                                 },
                                 [&] { return dialog.DoModal(); });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(below);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(dialog.description, "calm");
    EXPECT_EQ(dialog.shapes, 1);
    EXPECT_EQ(dialog.backgrounds, 1);
    EXPECT_EQ(dialog.input, 1013);
    EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(), 1013), dialog.commands.end());
    // The default extension is added as the constructor spells it, in capitals, giving "mine.KLV".
    // No such file exists, so no overwrite question interrupts the steps.
    EXPECT_EQ(dialog.GetFileExt(), "KLV");
    EXPECT_EQ(dialog.GetPathName(), In("mine.KLV"));
}

TEST(ColorDialog, ReturnsTheChosenColourAndCancelLeavesIt) {
    YColorDialog picker(RGB(255, 0, 0));
    char red[8] = "";
    const int chosen =
        WithSteps({
                      [&] { GetDlgItemText(GetActiveWindow(), kColorRedId, red, sizeof red); },
                      [&] {
                          // The second basic colour, then blue typed over.
                          RECT r;
                          // Clicking the middle of the second colour's rectangle selects it.
                          // GetWindowRect() gives screen coordinates, as the injected click needs.
                          GetWindowRect(GetDlgItem(GetActiveWindow(), kColorFirstBasicId + 1), &r);
                          using plat::win::MouseButton;
                          plat::win::InjectMouseButton(MouseButton::Left, true, (r.left + r.right) / 2,
                                                       (r.top + r.bottom) / 2);
                          plat::win::InjectMouseButton(MouseButton::Left, false, (r.left + r.right) / 2,
                                                       (r.top + r.bottom) / 2);
                      },
                      [&] {
                          SetFocus(GetDlgItem(GetActiveWindow(), kColorBlueId));
                          // Selects the whole field, so that typing "64" replaces the old number
                          // instead of adding digits to it.
                          SendDlgItemMessage(GetActiveWindow(), kColorBlueId, EM_SETSEL, 0, -1);
                          Type("64");
                          Press(VK_RETURN);
                      },
                  },
                  [&] { return picker.DoModal(); });
    EXPECT_STREQ(red, "255") << "the initial colour is shown";
    EXPECT_EQ(chosen, IDOK);
    // Red and green, both 255, come from the clicked colour and blue from the typed value, so the
    // result shows that both inputs were combined.
    EXPECT_EQ(picker.GetColor(), RGB(255, 255, 64));

    YColorDialog cancelled(RGB(1, 2, 3));
    EXPECT_EQ(WithSteps({[&] { Press(VK_ESCAPE); }}, [&] { return cancelled.DoModal(); }), IDCANCEL);
    // Cancelling must leave the colour given to the constructor.
    EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

} // namespace

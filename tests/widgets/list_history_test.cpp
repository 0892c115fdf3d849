// The list undo history: the recorded kinds, their inverses, bounds, and a random round trip.
#include <gtest/gtest.h>

#include <random>

#include "widgets/list_wnd.h"

namespace {

// A list (no window needed) with `n` items shown in order.
struct Fixture {
    YUIListWnd list;
    explicit Fixture(int n) {
        for (int i = 0; i < n; ++i) {
            // The last argument is FALSE, so these items are not noted in the history and undoing
            // everything stops at this starting list.
            list.AddItem(nullptr, "item" + std::to_string(i), "", FALSE, FALSE);
        }
    }
    // Lists item indices in the order shown. An item keeps its index when it moves or leaves; only
    // its position in cellMap changes, so comparing these indices shows exactly what an edit did.
    std::vector<int> Order() const {
        std::vector<int> out;
        for (const auto& [position, index] : list.cellMap) {
            out.push_back(index);
        }
        return out;
    }
};

TEST(ListHistory, AdditionsUndoAsOneBatchAndRedoPutsThemBack) {
    Fixture f(5);
    for (int i = 0; i < 3; ++i) {
        // TRUE notes the addition as pending. Three pending additions become a single undo step at
        // the commit, which is why one Undo below takes out all three.
        f.list.AddItem(nullptr, "new", "", FALSE, TRUE);
    }
    EXPECT_EQ(f.list.history.CommitPending(0), 1);
    EXPECT_EQ(f.list.history.CommitPending(0), 0) << "nothing pending";
    // Position 6 is one of the added items. It is selected before the undo, to show that the redo
    // puts it back unselected.
    f.list.SelectItem(6, FALSE, 1);
    EXPECT_EQ(f.list.history.Undo(), 1);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The results tell what was done: Undo gave 1 for taking the items out, and Redo gives 0 for
    // putting them back. The move in the next test gives 2 both ways.
    EXPECT_EQ(f.list.history.Redo(), 0);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(f.list.GetItemAt(6).state, 0);
    EXPECT_EQ(f.list.history.lastPosition, 7);
}

TEST(ListHistory, RemovalAndMoveRoundTrips) {
    Fixture f(6);
    f.list.SelectItem(1, FALSE, 1);
    f.list.SelectItem(3, FALSE, 1);
    EXPECT_EQ(f.list.RemoveSelectedItems(), 1);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 2, 4, 5}));
    ASSERT_EQ(f.list.history.undo.size(), 1u);
    EXPECT_EQ(f.list.history.undo.back().kind, kListReinsertPairs);
    // Each pair is a position and the item index to put there. Going upwards works: 1 at position
    // 1 turns 0 2 4 5 into 0 1 2 4 5, and then 3 at position 3 completes the list.
    EXPECT_EQ(f.list.history.undo.back().pairs, (YUIListPairs{{1, 1}, {3, 3}}));
    EXPECT_EQ(f.list.history.Undo(), 0);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Move a block of 3 to count - 2: it ends at the last position.
    for (int p : {0, 1, 2}) {
        f.list.SelectItem(p, FALSE, 1);
    }
    // The selection is recorded before the move. Afterwards pendingKind is 0 again, so nothing is
    // left over to be committed with a later edit.
    f.list.RecordSelection();
    // Dropping three items at position 4 of 6 leaves only positions 3 to 5 for the block, so the
    // other three close up in front of it.
    f.list.pressPosition = 4;
    f.list.MoveSelectedItems();
    EXPECT_EQ(f.Order(), (std::vector<int>{3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(f.list.selection, (std::set<int>{3, 4, 5})) << "the moved block ends up selected";
    EXPECT_EQ(f.list.history.pendingKind, 0);
    EXPECT_EQ(f.list.history.Undo(), 2);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(f.list.history.Redo(), 2);
    EXPECT_EQ(f.Order(), (std::vector<int>{3, 4, 5, 0, 1, 2}));
}

TEST(ListHistory, NewRecordClearsRedoAndStalePositionsAreRefused) {
    Fixture f(4);
    f.list.SelectItem(0, FALSE, 1);
    f.list.RemoveSelectedItems();
    f.list.history.Undo();
    EXPECT_TRUE(f.list.history.CanRedo());
    f.list.SelectItem(3, FALSE, 1);
    f.list.RemoveSelectedItems();
    EXPECT_FALSE(f.list.history.CanRedo()) << "the old redo no longer fits";

    // A record naming positions the list does not have changes nothing.
    f.list.history.PushAction(kListRemovePositions, {{2, 2}, {9, 9}});
    const std::vector<int> before = f.Order();
    EXPECT_EQ(f.list.history.Undo(), kListNothing);
    EXPECT_EQ(f.Order(), before);
    // Emptied by hand, so that the arrangement pushed next is the only record to undo.
    f.list.history.undo.clear();
    f.list.history.PushAction(kListArrangement, {{0, 77}});
    EXPECT_EQ(f.list.history.Undo(), kListNothing) << "an item index the list never had";
    EXPECT_EQ(f.list.history.Redo(), kListNothing);

    f.list.history.AddPendingInsert(4, 4);
    EXPECT_EQ(f.list.history.CommitPending(kListNothing), 1);
    EXPECT_TRUE(f.list.history.pendingAdditions.empty());
    // A pending kind is set just before the list is cleared. Clearing drops the undo records and
    // puts lastPosition back to -1, but leaves the pending kind alone.
    f.list.history.SetPending(2, {{0, 0}});
    f.list.RemoveAllItems();
    EXPECT_TRUE(f.list.history.HasPending()) << "clearing keeps the pending kind";
    EXPECT_FALSE(f.list.history.CanUndo());
    EXPECT_EQ(f.list.history.lastPosition, -1);
}

TEST(ListHistory, RandomEditsUndoAllAndRedoAll) {
    // The fixed seed makes every run take the same edits, so a failure in a given round can be
    // repeated.
    std::mt19937 random(15);
    for (int round = 0; round < 40; ++round) {
        Fixture f(12);
        const std::vector<int> initial = f.Order();
        for (int edit = 0; edit < 8; ++edit) {
            // Taken afresh for each edit, because removals can empty the list. The checks on count
            // below keep the remainder from being taken by zero.
            const int count = f.list.GetCount();
            switch (random() % 3) {
            case 0: // remove a few
                for (int k = 0; k < 3 && count > 0; ++k) {
                    f.list.SelectItem(static_cast<int>(random() % count), FALSE, 1);
                }
                f.list.RemoveSelectedItems();
                break;
            case 1: // move a block
                if (count > 1) {
                    f.list.ClearSelection();
                    const int first = static_cast<int>(random() % count);
                    // At most two neighbours are selected, and only one when the first is the last
                    // position.
                    for (int p = first; p < std::min(count, first + 2); ++p) {
                        f.list.SelectItem(p, FALSE, 1);
                    }
                    f.list.RecordSelection();
                    // The press position may fall inside the selected block itself, so moves that
                    // change little or nothing are tried as well.
                    f.list.pressPosition = static_cast<int>(random() % count);
                    f.list.MoveSelectedItems();
                }
                break;
            default: // add a batch
                for (int k = 0; k < 2; ++k) {
                    f.list.AddItem(nullptr, "added", "", FALSE, TRUE);
                }
                // Committing here makes the two additions one step, separate from whatever edit
                // comes next.
                f.list.history.CommitPending(0);
                break;
            }
            // A selection left over would be removed or moved along with the next edit's own
            // choice.
            f.list.ClearSelection();
        }
        const std::vector<int> edited = f.Order();
        while (f.list.history.CanUndo()) {
            // ASSERT and not EXPECT: a refused record could leave CanUndo true and the loop would
            // never end, while ASSERT leaves the test at once.
            ASSERT_NE(f.list.history.Undo(), kListNothing);
        }
        ASSERT_EQ(f.Order(), initial) << "round " << round;
        while (f.list.history.CanRedo()) {
            ASSERT_NE(f.list.history.Redo(), kListNothing);
        }
        // Comparing with the order after the last edit shows that each undo also left a redo step
        // that fits the list at that point.
        ASSERT_EQ(f.Order(), edited) << "round " << round;
    }
}

} // namespace

namespace {

// A provider that counts its own destruction.
struct CountingProvider : ColorSwatchProvider {
    int* destroyed;
    explicit CountingProvider(int* d) : ColorSwatchProvider(RGB(1, 2, 3)), destroyed(d) {}
    // Reached through a pointer to the base class, so it runs only because the base destructor is
    // virtual.
    ~CountingProvider() override { ++*destroyed; }
};

TEST(CellProviders, MakeTheirPicturesAndAreDeletedThroughTheBase) {
    // Declared before the list, so the counter is still there when the list and anything it owns
    // are destroyed.
    int destroyed = 0;
    YUIListWnd list;
    list.ownedProviders.push_back(std::make_unique<CountingProvider>(&destroyed));
    // The list's vector owns the provider, and the item gets only a plain pointer to it.
    list.AddItem(list.ownedProviders.back().get(), "swatch", "", FALSE, FALSE);
    std::unique_ptr<YImage> cell = list.GetCellImage(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Width(), 79);
    EXPECT_EQ(GetPixel(*cell, 40, 30), RGB(1, 2, 3));
    EXPECT_EQ(list.GetCellImage(1), nullptr);
    // Clearing the items deletes the providers too, yet keeps the vector's length, so code that
    // walks ownedProviders must expect null entries.
    list.RemoveAllItems();
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(list.ownedProviders.size(), 1u);
    EXPECT_EQ(list.ownedProviders[0], nullptr) << "the entry stays, emptied";

    YImage sheet;
    sheet.Create(4, 2, 32);
    sheet.Fill(RGB(9, 9, 9));
    // The sheet is 4 by 2 and holds two pieces side by side, each 2 by 2.
    SheetPieceProvider pieces(&sheet, RECT{0, 0, 2, 2}, RECT{2, 0, 4, 2});
    EXPECT_NE(pieces.MakeImage(1, 0, 0), nullptr);
    EXPECT_EQ(pieces.MakeImage(2, 0, 0), nullptr) << "only pieces 0 and 1";

    YImage picture;
    picture.Create(40, 20, 32);
    picture.Fill(RGB(200, 10, 10));
    std::unique_ptr<ImageBytes> file = picture.ToBmpMemory();
    // The provider is given a plain pointer to the encoded bytes, so the buffer must live until
    // the last picture is made.
    EncodedImageProvider encoded(file.get());
    std::unique_ptr<YImage> fitted = encoded.MakeImage(0, 79, 58);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(GetPixel(*fitted, 40, 29), RGB(200, 10, 10));
    // A 2 to 1 picture within a width of 79 is at most about 40 high, which leaves at least 9
    // black rows above it in the 58. Row 2 lies in that band and row 29 in the picture.
    EXPECT_EQ(GetPixel(*fitted, 40, 2), RGB(0, 0, 0)) << "centred on black, aspect kept";
}

} // namespace

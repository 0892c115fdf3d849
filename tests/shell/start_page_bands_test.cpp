// The order in which the trial draws a page's bands as the view asks for them.
#include <gtest/gtest.h>

#include <vector>

#include "shell/start_page_bands.h"

namespace {

// Draws the next band asked for, as the trial does, and says which (-1: none).
int DrawNext(StartPageBandPlan& plan) {
    const int slot = plan.Next();
    if (slot < 0) {
        return -1;
    }
    const int band = plan.At(slot).band;
    plan.Drawn(slot, true);
    return band;
}

// A drag of the thumb faster than the trial draws: every move comes after one band drawn and asks for
// a screen two bands on (its two bands, then one ahead). The trial finishes the screen it has begun,
// then draws the screen asked for last; the screens it skipped are never drawn. So every other band
// drawn completes a screen, which the view shows, where drawing the latest screen's bands alone would
// leave each half drawn and the view on its first screen until the drag ends.
TEST(StartPageBandPlanTest, ADragFasterThanTheTrialCompletesAScreenEveryOtherBand) {
    StartPageBandPlan plan;
    plan.Reset(100, 5, 0, 2);
    const auto screenAt = [&plan](int top) { plan.Want({top, top + 1, top + 2}, 2); };
    std::vector<int> drawn;
    for (int top = 2; top <= 30; top += 2) {
        screenAt(top);
        drawn.push_back(DrawNext(plan));
    }
    EXPECT_EQ(drawn, (std::vector<int>{2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30}));
    // The drag ends: the last screen, then what lies ahead of it; nothing more.
    EXPECT_EQ(DrawNext(plan), 31);
    EXPECT_EQ(DrawNext(plan), 32);
    EXPECT_EQ(DrawNext(plan), -1);
    for (const int band : {30, 31, 32}) {
        EXPECT_GE(plan.DrawnIn(band), 0) << band;
    }
}

// While the trial keeps up, it draws the screen first and what may come next after it, most wanted
// first; bands no longer asked for are dropped before they are drawn, and those drawn stay until their
// slots are wanted for others.
TEST(StartPageBandPlanTest, TheScreenComesFirstAndWhatIsNoLongerWantedIsDropped) {
    StartPageBandPlan plan;
    plan.Reset(100, 5, 0, 2);
    plan.Want({0, 1, 2, 3}, 2);
    EXPECT_EQ(DrawNext(plan), 2) << "the screen is drawn: what lies ahead";
    // The view jumps before the rest is drawn: band 3 is dropped.
    plan.Want({50, 51, 52, 49}, 2);
    EXPECT_EQ(DrawNext(plan), 50);
    EXPECT_EQ(DrawNext(plan), 51);
    plan.Want({50, 51, 49, 52}, 2);
    EXPECT_EQ(DrawNext(plan), 49) << "the view moved up: what lies above it first";
    EXPECT_EQ(DrawNext(plan), 52);
    EXPECT_EQ(DrawNext(plan), -1);
    EXPECT_EQ(plan.DrawnIn(3), -1);
    // Five slots: the bands the view asked for, and the one drawn longest ago given up for them.
    int held = 0;
    for (const int band : {0, 1, 2}) {
        held += plan.DrawnIn(band) >= 0 ? 1 : 0;
    }
    EXPECT_EQ(held, 1);
    // A trial that ends draws nothing more.
    plan.Want({70, 71}, 2);
    plan.End();
    EXPECT_EQ(DrawNext(plan), -1);
}

} // namespace

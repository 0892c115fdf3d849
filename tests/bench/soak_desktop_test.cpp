// The soak's hands on its desktop: a key or click that reached no window is never reported as
// reached (a soak would otherwise name the last key it pressed as where a player that had already
// ended was), the X servers keep to the displays asked for, and the step lists read as the soak's
// option takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/soak/soak_routes.h"
#include "bench/support/x_desktop.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace {

// A plain window of another program (its own connection), mapped, that the test can close.
class OtherWindow {
public:
    explicit OtherWindow(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
        if (x_) {
            window_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 10, 10, 120, 80, 0, 0, 0);
            XMapWindow(x_, window_);
            XSync(x_, False);
        }
    }
    ~OtherWindow() {
        if (x_) {
            XCloseDisplay(x_);
        }
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    bench_x::Window Id() const { return window_; }
    void Close() {
        XDestroyWindow(x_, window_);
        XSync(x_, False);
    }

private:
    ::Display* x_;
    ::Window window_ = 0;
};

int DisplayNumber(const std::string& name) {
    return name.size() > 1 ? std::stoi(name.substr(1)) : -1;
}

TEST(SoakDesktopTest, KeysAndClicksReachOnlyAWindowThatIsThere) {
    bench_x::Desktop desktop;
    if (!desktop.Ok()) {
        GTEST_SKIP() << desktop.Why();
    }
    OtherWindow window(desktop.Name());
    ASSERT_NE(window.Id(), 0u);
    EXPECT_TRUE(desktop.Exists(window.Id()));
    EXPECT_TRUE(desktop.Keys(window.Id(), "x"));
    EXPECT_TRUE(desktop.Click(window.Id(), 5, 5));
    window.Close();
    EXPECT_FALSE(desktop.Exists(window.Id()));
    EXPECT_FALSE(desktop.Keys(window.Id(), "x")) << "keys reported as pressed in a window that is gone";
    EXPECT_FALSE(desktop.Click(window.Id(), 5, 5)) << "a click reported on a window that is gone";
}

TEST(SoakDesktopTest, ServersKeepToTheDisplaysFromTheFirstAskedFor) {
    // Far above the numbers the tests' own servers take.
    constexpr int kFirst = 460;
    bench_x::Desktop first(kFirst);
    if (!first.Ok()) {
        GTEST_SKIP() << first.Why();
    }
    bench_x::Desktop second(kFirst);
    ASSERT_TRUE(second.Ok()) << second.Why();
    // Another program's servers may come and go meanwhile: each takes a free one from the first up.
    for (const bench_x::Desktop* desktop : {&first, &second}) {
        EXPECT_GE(DisplayNumber(desktop->Name()), kFirst) << desktop->Name();
        EXPECT_LT(DisplayNumber(desktop->Name()), kFirst + 100) << desktop->Name();
    }
    EXPECT_NE(first.Name(), second.Name()) << "the second took a display in use";
}

TEST(SoakStepsTest, ListsReadAsTheOptionTakesThem) {
    using soak::Step;
    const struct {
        const char* list;
        std::vector<Step> steps; // empty: refused
    } cases[] = {
        {"play,right,close", {Step::Play, Step::Right, Step::Close}},
        {"all", {Step::Play, Step::Right, Step::Minimise, Step::Mini, Step::Simple, Step::Open, Step::Close}},
        // Every run ends in the close, whether the list says so or not.
        {"play,minimise,right", {Step::Play, Step::Minimise, Step::Right, Step::Close}},
        {"play,open,close,close", {Step::Play, Step::Open, Step::Close, Step::Close}},
        {"play,Right,close", {}},
        {"play,,close", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<Step> steps;
        const std::string why = soak::ParseSteps(c.list, &steps);
        if (c.steps.empty()) {
            EXPECT_FALSE(why.empty()) << c.list;
        } else {
            EXPECT_TRUE(why.empty()) << c.list << ": " << why;
            EXPECT_EQ(steps, c.steps) << c.list;
            EXPECT_EQ(soak::StepsText(steps), soak::StepsText(c.steps)) << c.list;
        }
    }
    EXPECT_EQ(soak::StepsText(soak::DefaultSteps()), "play,right,close");
}

} // namespace

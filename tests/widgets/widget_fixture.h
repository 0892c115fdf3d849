// Test skins made from solid blocks, an event recorder, and a visible top-level panel for the
// controls, driven through the window layer's injected input and read back as composed pixels.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/image/yimage.h"
#include "platform/win/test_hooks.h"
#include "platform/win/windows.h"
#include "widgets/shell_seam.h"
#include "widgets/yui_wnd.h"

#include <map>
#include <string>

namespace wtest {

constexpr COLORREF kKey = RGB(0, 0, 255); // transparent in skins

// A sheet of solid blocks of w x h side by side, in the given colours.
inline std::unique_ptr<YImage> MakeSheet(std::initializer_list<COLORREF> colours, int w, int h) {
    auto sheet = std::make_unique<YImage>();
    sheet->Create(w * static_cast<int>(colours.size()), h, 32);
    int x = 0;
    for (COLORREF c : colours) {
        const RECT block{x, 0, x + w, h};
        sheet->FillSolidRect(&block, c);
        x += w;
    }
    return sheet;
}

// One solid picture.
inline std::unique_ptr<YImage> MakeBlock(COLORREF colour, int w, int h) {
    return MakeSheet({colour}, w, h);
}

// The rectangle of block `i` of a sheet made by MakeSheet.
inline RECT Block(int i, int w, int h) {
    return RECT{i * w, 0, (i + 1) * w, h};
}

inline COLORREF PixelOf(YImage& image, int x, int y) {
    return GetPixel(image, x, y);
}

struct Event {
    YUIEventTag tag = nullptr;
    YUIWnd* sender = nullptr;
    float value = 0.0f;
    float data = 0.0f;
    int x = 0;
    int y = 0;
};

// Every event the recorder saw; the answer it gives to change requests.
inline std::vector<Event>& Events() {
    static std::vector<Event> events;
    return events;
}
inline int& Answer() {
    static int answer = 1;
    return answer;
}

inline bool IsSliderTag(YUIEventTag tag) {
    for (YUIEventTag t :
         {YUIN_SLIDER_CHANGING, YUIN_SLIDER_DRAG, YUIN_SLIDER_RELEASE, YUIN_SLIDER_WHEEL,
          YUIN_PSLIDER_CHANGING, YUIN_PSLIDER_DRAG, YUIN_PSLIDER_RELEASE, YUIN_PSLIDER_WHEEL,
          YUIN_VSLIDER_CHANGING, YUIN_VSLIDER_DRAG, YUIN_VSLIDER_RELEASE, YUIN_VSLIDER_WHEEL}) {
        if (t == tag) {
            return true;
        }
    }
    return false;
}

inline int RecordEvent(YUIEventRecord* record, YUIEventTag tag) {
    Event e;
    e.tag = tag;
    e.sender = record->sender;
    if (IsSliderTag(tag)) {
        auto* s = static_cast<YUISliderEventRecord*>(record);
        e.value = s->value;
        e.data = s->snapData;
    } else if (tag == YUIN_BTN_DOWN || tag == YUIN_BTN_UP || tag == YUIN_BTN2_UP) {
        auto* p = static_cast<YUIPointEventRecord*>(record);
        e.x = p->x;
        e.y = p->y;
    }
    Events().push_back(e);
    return Answer();
}

// The tags seen, in order, leaving out mouse moves and presses of the base.
inline std::vector<YUIEventTag> Tags(bool withBase = false) {
    std::vector<YUIEventTag> out;
    for (const Event& e : Events()) {
        if (withBase || (e.tag != YUIN_MOUSEMOVE && e.tag != YUIN_LBUTTONDOWN)) {
            out.push_back(e.tag);
        }
    }
    return out;
}

inline void Pump() {
    plat::win::PumpPending();
}

// Screen-coordinate input at a client point of a window.
inline POINT ToScreen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}
// Input times far enough apart that no two presses make a double click unless a test asks for one.
inline DWORD NextTime() {
    static DWORD time = 1000;
    time += 1000;
    return time;
}
inline void MoveTo(HWND hwnd, int x, int y) {
    const POINT p = ToScreen(hwnd, x, y);
    plat::win::InjectMouseMove(p.x, p.y);
    Pump();
}
inline void Press(HWND hwnd, int x, int y) {
    const POINT p = ToScreen(hwnd, x, y);
    plat::win::InjectMouseMove(p.x, p.y);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, true, p.x, p.y, NextTime());
    Pump();
}
inline void Release(HWND hwnd, int x, int y) {
    const POINT p = ToScreen(hwnd, x, y);
    plat::win::InjectMouseMove(p.x, p.y);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, p.x, p.y, NextTime());
    Pump();
}
// A click without a move between press and release.
inline void Click(HWND hwnd, int x, int y) {
    Press(hwnd, x, y);
    const POINT p = ToScreen(hwnd, x, y);
    plat::win::InjectMouseButton(plat::win::MouseButton::Left, false, p.x, p.y, NextTime());
    Pump();
}
inline void Wheel(HWND hwnd, int notches, int x, int y) {
    const POINT p = ToScreen(hwnd, x, y);
    SetFocus(hwnd);
    plat::win::InjectMouseWheel(notches * WHEEL_DELTA, p.x, p.y);
    Pump();
}
inline COLORREF Composed(HWND hwnd, int x, int y) {
    return plat::win::GetComposedPixel(hwnd, x, y);
}

// The shell as the tests want it: a clock they set, skin entries they provide, and the main window's
// flags.
struct FakeShell : WidgetShell {
    double now = 100000.0;
    std::map<std::string, std::vector<BYTE>> entries;
    int miniScale = 0;
    YImage* standardSkin = nullptr;

    double AppClockMs() override { return now; }
    bool ReadSkinEntry(const std::string& name, std::vector<BYTE>* bytes) override {
        auto it = entries.find(name);
        if (it == entries.end()) {
            return false;
        }
        *bytes = it->second;
        return true;
    }
    int MiniScale() const override { return miniScale; }
    YImage* StandardSkinImage() override { return standardSkin; }

    // The film player: what it was opened with and how often it played.
    struct Film : FilmPlayer {
        int* plays;
        int* closes;
        Film(int* p, int* c) : plays(p), closes(c) {}
        int Play() override { return ++*plays, 1; }
        void Close() override { ++*closes; }
    };
    int filmPlays = 0, filmCloses = 0;
    std::string filmFile;
    RECT filmRect{};
    std::string programFolder = "/opt/kalevo";
    std::string ProgramFolder() const override { return programFolder; }
    std::unique_ptr<FilmPlayer> OpenFilm(int x, int y, int w, int h, const std::string& file, HWND) override {
        filmFile = file;
        filmRect = RECT{x, y, w, h};
        return std::make_unique<Film>(&filmPlays, &filmCloses);
    }

    // What covers the preview area.
    int helpShown = 0, helpViewShown = 1, renderViewShown = 0, startPageState = 2;
    HWND cache = nullptr, startPage = nullptr, preview = nullptr;
    int HelpShown() const override { return helpShown; }
    void ClearHelpViewShown() override { helpViewShown = 0; }
    int RenderViewShown() const override { return renderViewShown; }
    HWND CacheWindow() const override { return cache; }
    HWND StartPageView() const override { return startPage; }
    HWND PreviewRenderWindow() const override { return preview; }
    void SetStartPageState(int state) override { startPageState = state; }

    // The main window's shortcut handler: keys it takes are used up.
    std::vector<UINT> shortcutKeys;
    int DispatchShortcutKey(UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == WM_KEYDOWN) {
            shortcutKeys.push_back(static_cast<UINT>(wParam));
            return 0;
        }
        return 1;
    }
};

// A picture as the bytes of a BMP file.
inline std::vector<BYTE> BmpBytes(YImage& image) {
    std::unique_ptr<ImageBytes> file = image.ToBmpMemory();
    if (!file) {
        return {};
    }
    const BYTE* data = reinterpret_cast<const BYTE*>(file->data.get());
    return std::vector<BYTE>(data, data + file->size);
}

// A visible skinned top-level panel at (100, 100) that draws a solid colour, and a clean slate of
// events for every test.
struct WidgetTest : ::testing::Test {
    static constexpr COLORREF kPanel = RGB(20, 20, 20);

    struct Panel : YUIWnd {
        int Render(YImage* target, int left, int top, int right, int bottom) override {
            const RECT rc{left, top, right, bottom};
            target->FillSolidRect(&rc, kPanel);
            return 1;
        }
        BOOL Make(int w, int h) {
            return Create("Panel", WS_POPUP | WS_VISIBLE, 100, 100, 100 + w, 100 + h, nullptr, 0);
        }
    };

    Panel panel;
    FakeShell shell;

    void SetUp() override {
        InstallWidgetShell(&shell);
        Events().clear();
        Answer() = 1;
        ASSERT_TRUE(panel.Make(400, 300));
        panel.Redraw();
        Pump();
    }
    void TearDown() override {
        plat::win::InjectPointerLeft();
        if (GetCapture()) {
            ReleaseCapture();
        }
        Pump();
        InstallWidgetShell(nullptr);
    }
};

} // namespace wtest

// Widget gallery: a grouping window with its caption, buttons and slider, the position and volume
// bars, a choose box with its list open, a thumbnail grid, the play list, a cache picture and a tool
// tip, all on one panel. Drag the panel with the left button on its background; Escape closes it.
// `--seconds N` closes it by itself after N seconds.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image/image_helpers.h"
#include "platform/win/windows.h"
#include "widgets/bar_slider_wnd.h"
#include "widgets/button_wnd.h"
#include "widgets/choose_box.h"
#include "widgets/intro_wnd.h"
#include "widgets/list_wnd.h"
#include "widgets/pic_wnd.h"
#include "widgets/playlist_wnd.h"
#include "widgets/region_wnd.h"
#include "widgets/shell_seam.h"
#include "widgets/slider_wnd.h"
#include "widgets/tooltip_wnd.h"

namespace {

// Builds one popup panel and hangs the widgets on it, straight or inside a group window, using
// pictures painted in memory. GalleryShell serves skin entries by name and is installed before the
// first window is created. The helpers make solid images and turn them into BMP bytes for that
// shell. main then puts the widgets into chosen states, paints them, and runs the message loop
// until Panel is destroyed, which posts the quit message. Many pictures are passed as raw pointers
// to main's locals, so those locals must live as long as the widgets that draw them.
constexpr COLORREF kKey = RGB(0, 0, 255);
constexpr COLORREF kPanelColour = RGB(121, 125, 130);

// The caller owns the new 32-bit image; where only get() is passed on, the unique_ptr must be kept
// alive.
std::unique_ptr<YImage> Block(COLORREF colour, int w, int h) {
    auto image = std::make_unique<YImage>();
    image->Create(w, h, 32);
    image->Fill(colour);
    return image;
}

// The encoded file is freed on return, so its bytes are copied into a vector that the skin map can
// keep.
std::vector<BYTE> BmpBytes(const YImage& image) {
    std::unique_ptr<ImageBytes> file = image.ToBmpMemory();
    const BYTE* data = reinterpret_cast<const BYTE*>(file->data.get());
    return std::vector<BYTE>(data, data + file->size);
}

// The skin package and the standard skin picture, made here.
struct GalleryShell : WidgetShell {
    std::map<std::string, std::vector<BYTE>> entries;
    std::unique_ptr<YImage> standard = Block(RGB(40, 40, 40), 10, 10);
    // The name must match a key exactly. On a miss it returns false and leaves *bytes untouched;
    // on a hit the caller gets its own copy.
    bool ReadSkinEntry(const std::string& name, std::vector<BYTE>* bytes) override {
        auto it = entries.find(name);
        if (it == entries.end()) {
            return false;
        }
        *bytes = it->second;
        return true;
    }
    // Lends the picture; the shell keeps ownership, so the pointer is good only while the shell
    // lives.
    YImage* StandardSkinImage() override { return standard.get(); }
};

// The volume picture: a wedge growing to the right on the blue key.
std::unique_ptr<YImage> VolumePicture(int width) {
    auto image = Block(kKey, width, 4);
    for (int x = 0; x < width; ++x) {
        // Integer division yields 0 to 2, so the height is 1 to 3 and the top row keeps the key
        // colour. At width 89, columns 0 to 29 are 1 high, 30 to 59 are 2 high and 60 to 88 are 3
        // high.
        const int height = 1 + 3 * x / width;
        const RECT column{x, 4 - height, x + 1, 4};
        image->FillSolidRect(&column, RGB(230, 230, 210));
    }
    return image;
}

struct Panel : YUIWnd {
    // Fills just the area it is given, then draws the title at a fixed place that does not depend
    // on that area.
    int Render(YImage* target, int left, int top, int right, int bottom) override {
        const RECT area{left, top, right, bottom};
        target->FillSolidRect(&area, kPanelColour);
        target->SetBkMode(TRANSPARENT);
        target->SetTextColor(RGB(255, 255, 255));
        DrawTextFitted(target, "Kalevo widget gallery", RECT{10, 4, 400, 22}, DT_SINGLELINE | DT_VCENTER, "",
                       700, 14);
        return 1;
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
            DestroyWindow(m_hWnd);
            return 0;
        }
        // The timer id is not looked at, so any timer message reaching this window closes the
        // panel.
        if (msg == WM_TIMER) {
            DestroyWindow(m_hWnd);
            return 0;
        }
        // Quitting is tied to destruction, so Escape and the timer share one way out of main's
        // loop. The message still goes on to the base class below.
        if (msg == WM_DESTROY) {
            PostQuitMessage(0);
        }
        return YUIWnd::WindowProc(msg, wParam, lParam);
    }
};

// A grid list drawing each cell's picture with a yellow frame when selected.
struct GalleryList : YUIListWnd {
    // Draws the picture first so that the frame lies on top of it. A cell without a provider, or
    // whose provider makes no picture, still gets its frame.
    int DrawCell(int position, YImage* target) override {
        const RECT cell = GetCellRect(position);
        if (CellImageProvider* provider = GetItemAt(position).provider) {
            if (std::unique_ptr<YImage> picture = provider->MakeImage(0, cellWidth, cellHeight)) {
                picture->BlitTo(target, cell.left, cell.top, nullptr);
            }
        }
        const int state = GetItemAt(position).state;
        if (state & 3) {
            // Bit 2 wins over bit 1: states 2 and 3 give a yellow frame, state 1 alone a white
            // one.
            const COLORREF c = (state & 2) ? RGB(255, 220, 0) : RGB(255, 255, 255);
            // Four strips 2 pixels thick, kept inside the cell so that they do not paint over its
            // neighbours.
            const RECT edges[] = {{cell.left, cell.top, cell.right, cell.top + 2},
                                  {cell.left, cell.bottom - 2, cell.right, cell.bottom},
                                  {cell.left, cell.top, cell.left + 2, cell.bottom},
                                  {cell.right - 2, cell.top, cell.right, cell.bottom}};
            for (const RECT& e : edges) {
                target->FillSolidRect(&e, c);
            }
        }
        return 1;
    }
};

} // namespace

int main(int argc, char** argv) {
    int seconds = 0;
    // Stops one short of the end so that argv[i + 1] exists; a trailing "--seconds" is ignored. If
    // the option is repeated the last one wins, and text that is not a number gives 0, meaning no
    // timer.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atoi(argv[i + 1]);
        }
    }
    GalleryShell shell;
    shell.entries["volume.bmp"] = BmpBytes(*VolumePicture(89));
    shell.entries["volumemini.bmp"] = BmpBytes(*VolumePicture(39));
    // Right and bottom are exclusive, so this marks one column of two pixels, (4,5) and (4,6).
    const RECT dot{4, 5, 5, 7};
    shell.standard->FillSolidRect(&dot, RGB(150, 160, 150));
    InstallWidgetShell(&shell);

    Panel panel;
    // The last two coordinates are the right and bottom edges, not a size: the panel is 900 by 560
    // with its corner at 40,40.
    if (!panel.Create("Widget gallery", WS_POPUP | WS_VISIBLE, 40, 40, 40 + 900, 40 + 560, nullptr, 0)) {
        return 1;
    }
    panel.dragMode = 1;

    // Skin sheet for buttons and captions: normal, hover, disabled, caption off, caption lit.
    auto sheet = Block(RGB(70, 90, 140), 5 * 60, 20);
    const COLORREF faces[] = {RGB(70, 90, 140), RGB(90, 150, 230), RGB(110, 110, 110), RGB(60, 60, 60),
                              RGB(240, 200, 60)};
    // Each look is a cell 60 wide, so look i starts at x = 60 * i. The buttons use cells 0 to 2
    // and the caption cells 3 and 4; changing the width means changing those rectangles too.
    for (int i = 0; i < 5; ++i) {
        const RECT part{i * 60, 0, (i + 1) * 60, 20};
        sheet->FillSolidRect(&part, faces[i]);
        sheet->SetBkMode(TRANSPARENT);
        sheet->SetTextColor(RGB(255, 255, 255));
        const char* labels[] = {"Play", "Play", "Off", "Size", "Size"};
        DrawTextFitted(sheet.get(), labels[i], part, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "", 500, 12);
    }

    // A group: caption, button and slider light together.
    YUIRegionWnd group;
    // Child positions count from the parent's corner: the caption at 0,10 in this group lands at
    // 10,40 on the panel.
    group.Create("Size_Rgn", WS_CHILD | WS_VISIBLE, 10, 30, 430, 70, panel.m_hWnd, 0);
    YUIPicWnd caption;
    caption.Create("SizeText", WS_CHILD | WS_VISIBLE, 0, 10, 60, 30, group.m_hWnd, 0);
    caption.sheet = sheet.get();
    caption.SetStateRect(0, 180, 0, 240, 20);
    caption.SetStateRect(1, 240, 0, 300, 20);
    caption.SetState(1, TRUE);
    // Buttons cut their three looks from the sheet, the way the panels set them up.
    auto makeButton = [&](YUIBtnWnd& button, const char* name, int left) {
        button.Create(name, WS_CHILD | WS_VISIBLE, left, 10, left + 60, 30, group.m_hWnd, 0);
        button.sheet = sheet.get();
        for (int state = 0; state < 3; ++state) {
            // State 2, for example, takes x from 120 to 180, the grey "Off" cell.
            button.AddStateRect(state, state * 60, 0, (state + 1) * 60, 20, -1);
        }
    };
    YUIBtnWnd play;
    makeButton(play, "Play_Btn", 70);
    play.externalHighlight = 1;
    play.SetState(1, 0, TRUE);
    YUIBtnWnd off;
    makeButton(off, "Off_Btn", 140);
    off.SetState(0, 0, TRUE);
    off.EnableWnd(FALSE);

    // The slider with a nine-piece thumb.
    auto track = Block(RGB(50, 60, 50), 1, 4);
    auto trackEnd = Block(RGB(30, 30, 30), 2, 4);
    auto thumbEdge = Block(RGB(40, 40, 40), 2, 2);
    auto thumbFill = Block(RGB(220, 225, 230), 2, 2);
    YUISliderWnd slider;
    slider.Create("Size_Slider", WS_CHILD | WS_VISIBLE, 210, 4, 420, 36, group.m_hWnd, 0);
    slider.SetRange(1.0f, 500.0f);
    slider.SetThumbSize(36, 14);
    slider.step = 1.0f;
    slider.trackY = 10;
    // Equals the window's width, 420 - 210, so the track spans the whole slider.
    slider.SetTrackLength(210);
    slider.SetFontName("MS sans serif");
    slider.backgroundColour = kPanelColour;
    slider.SetImage(0, trackEnd.get());
    slider.SetImage(1, track.get());
    slider.SetImage(2, trackEnd.get());
    // Piece 4 is the centre and gets the light fill; the other pieces get the dark edge. The
    // highlight set is given only pieces 0 to 7.
    for (int i = 0; i < 9; ++i) {
        YImage* piece = i == 4 ? thumbFill.get() : thumbEdge.get();
        slider.SetImage(YUISliderWnd::kDisabledThumb + i, piece);
        slider.SetImage(YUISliderWnd::kNormalThumb + i, piece);
        if (i < 8) {
            slider.SetImage(YUISliderWnd::kHighlightThumb + i, piece);
        }
    }
    slider.SetValue(320.0f, 0, 1);

    // A second slider in minutes and seconds.
    YUISliderWnd clock;
    clock.Create("Clock_Slider", WS_CHILD | WS_VISIBLE, 450, 34, 660, 66, panel.m_hWnd, 0);
    clock.SetRange(0.0f, 7200.0f);
    clock.SetThumbSize(36, 14);
    clock.trackY = 10;
    clock.SetTrackLength(210);
    clock.textMode = 1;
    clock.backgroundColour = kPanelColour;
    // Reuses the first slider's pictures, so this must come after they have been set.
    for (int i = 0; i < YUISliderWnd::kImageCount; ++i) {
        clock.images[i] = slider.images[i];
    }
    // 3725 seconds is 62 minutes and 5 seconds, a value past the hour.
    clock.SetValue(3725.0f, 0, 1);

    // The player's position and volume bars.
    YUIPSliderWnd position;
    position.Create("Position", WS_CHILD | WS_VISIBLE, 10, 80, 410, 85, panel.m_hWnd, 0);
    position.SetRange(0.0f, 100.0f);
    position.fillMode = 1;
    // A COLORREF holds blue in the high byte and red in the low one, so this is RGB(96, 111, 109).
    position.backgroundColour = 0x006D6F60;
    position.wheelEnabled = 0;
    position.SetTrackLength(400);
    position.SetImage(0, track.get());
    position.SetImage(1, track.get());
    position.SetImage(2, track.get());
    position.SetValue(35.0f, 0, 1);
    YUIVSliderWnd volume;
    volume.Create("Volume", WS_CHILD | WS_VISIBLE, 430, 80, 519, 84, panel.m_hWnd, 0);
    volume.SetRange(0.0f, 100.0f);
    volume.fillMode = 1;
    volume.backgroundColour = RGB(90, 200, 90);
    // Matches both the window's width, 519 - 430, and the 89-pixel "volume.bmp" made above.
    volume.SetTrackLength(89);
    volume.SetImage(0, track.get());
    volume.SetImage(1, track.get());
    volume.SetImage(2, track.get());
    volume.SetValue(60.0f, 0, 1);

    // The choose box with its list open.
    auto comboEdge = Block(RGB(200, 200, 190), 4, 4);
    auto comboFill = Block(RGB(245, 245, 235), 4, 4);
    auto comboButton = Block(RGB(90, 100, 120), 12, 20);
    YUIComboBtnWnd combo;
    combo.Create("Resolution", WS_CHILD | WS_VISIBLE, 700, 30, 800, 50, panel.m_hWnd, 0);
    // The disabled frame uses the edge picture for the centre as well, so it looks flat beside the
    // normal one.
    for (int i = 0; i < 9; ++i) {
        combo.SetImage(YUIComboBtnWnd::kNormalFrame + i, i == 4 ? comboFill.get() : comboEdge.get());
        combo.SetImage(YUIComboBtnWnd::kDisabledFrame + i, comboEdge.get());
    }
    combo.SetImage(YUIComboBtnWnd::kNormalButton, comboButton.get());
    combo.SetImage(YUIComboBtnWnd::kDisabledButton, comboButton.get());
    combo.SetFaceSize(80, 12);
    combo.SetFontName("MS sans serif");
    for (const char* mode : {"640x480", "800x600", "1024x768", "1280x1024"}) {
        combo.AddItem(mode, PropValue(mode));
    }
    combo.Select(2);

    // The thumbnail grid with colour swatches and a sheet piece.
    GalleryList grid;
    grid.Create("Presets", WS_CHILD | WS_VISIBLE, 10, 100, 410, 340, panel.m_hWnd, 0);
    // Five cells of 79 with four gaps of 1 take 399 pixels, and the left margin of 1 fills the
    // window's 400. The 17 items leave three of the 20 cells empty.
    grid.SetGrid(5, 4, 1, 1, 79, 58);
    grid.gridLeft = grid.gridTop = 1;
    grid.backgroundColour = kPanelColour;
    for (int i = 0; i < 17; ++i) {
        if (i == 3) {
            // The grid owns the providers while its items hold raw pointers. Growing the vector
            // moves only the unique_ptrs, so pointers already handed out stay valid.
            grid.ownedProviders.push_back(
                std::make_unique<SheetPieceProvider>(sheet.get(), RECT{0, 0, 79, 20}, RECT{60, 0, 139, 20}));
        } else {
            // At the last item, i = 16, red is 232 and green 56, so neither leaves the range of a
            // byte.
            const BYTE r = static_cast<BYTE>(40 + 12 * i), g = static_cast<BYTE>(200 - 9 * i);
            grid.ownedProviders.push_back(std::make_unique<ColorSwatchProvider>(RGB(r, g, 160)));
        }
        grid.AddItem(grid.ownedProviders.back().get(), "Preset" + std::to_string(i + 1), "", FALSE, FALSE);
    }
    grid.FirstPage();
    grid.SelectItem(6, FALSE, 1);
    grid.SelectItem(7, FALSE, 1);
    // Names count from 1, so the item added at i = 12 is "Preset13", the one the tool tip names.
    grid.SetHoverItem(12);
    grid.Redraw();

    // The play list.
    YUIPlayListWnd playlist;
    playlist.Create("PlayList", WS_CHILD | WS_VISIBLE, 450, 100, 850, 335, panel.m_hWnd, 0);
    // Unlike the sliders, the play list is handed ownership of its pictures, so temporaries are
    // fine here.
    playlist.SetImage(YUIPlayListWnd::kUpButton, Block(RGB(0, 0, 0), 4, 3));
    playlist.SetImage(YUIPlayListWnd::kThumb, Block(RGB(0, 0, 0), 4, 10));
    playlist.SetImage(YUIPlayListWnd::kDownButton, Block(RGB(0, 0, 0), 4, 3));
    playlist.visibleRows = 17;
    playlist.downOffset = 232;
    const char* titles[] = {"Morning Light",  "Blue Hour",       "Northern Road", "Glass Harbour",
                            "Quiet Engines",  "Paper Lanterns",  "Slow River",    "Night Market",
                            "Copper Sky",     "Winter Orchard",  "Second Wind",   "Harbour Lights",
                            "Long Way Home",  "Static Bloom",    "Low Tide",      "Salt and Stone",
                            "Evening Trains", "Distant Thunder", "Open Field",    "The Last Ferry"};
    for (int i = 0; i < 20; ++i) {
        // The remainder applies to 7 * i, so the seconds run from 10 to 59 and need no padding: i
        // = 7 gives "5:59", i = 8 gives "2:16".
        const std::string length = std::to_string(2 + i % 4) + ":" + std::to_string(10 + 7 * i % 50);
        playlist.AddItem(titles[i], length.c_str(), PropValue("song.mp3"),
                         PropValue(i == 4 ? "evening.psl" : ""));
    }
    playlist.currentRow = 2;
    playlist.selection = {6, 7};
    playlist.focusRow = 7;
    // With 17 visible rows this shows rows 1 to 17 of 20, which keeps the current row 2 and the
    // focus row 7 in view.
    playlist.topRow = 1;
    playlist.Redraw();

    // A cache picture shown in place of the preview.
    YUIIntroWnd cache;
    cache.Create("CacheWnd", WS_CHILD | WS_VISIBLE, 10, 360, 410, 540, panel.m_hWnd, 0);
    auto picture = Block(RGB(10, 10, 30), 400, 180);
    for (int i = 0; i < 12; ++i) {
        // Bars are 20 wide and 31 apart, each 12 taller than the last. Bar 0 has no height; bar 11
        // spans x 361 to 381 and rises to y = 38.
        const RECT bar{20 + i * 31, 170 - 12 * i, 40 + i * 31, 170};
        picture->FillSolidRect(&bar,
                               RGB(static_cast<BYTE>(60 + 15 * i), static_cast<BYTE>(220 - 12 * i), 200));
    }
    cache.AddPicture(std::move(picture));
    cache.Restart();
    ShowWindow(cache.m_hWnd, SW_SHOW);

    panel.Redraw();
    slider.Redraw();
    clock.Redraw();
    position.Redraw();
    volume.Redraw();
    combo.Redraw();
    UpdateWindow(panel.m_hWnd);

    // Open the choose box's list and show a tool tip, as a user would see them.
    SendMessage(combo.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessage(combo.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    YUIToolTipWnd tip;
    tip.Create(panel.m_hWnd);
    tip.backgroundColour = RGB(255, 255, 225);
    tip.SetWidth(160);
    tip.SetText("Preset13 - /home/user/Kalevo/presets/a rather long preset file name.KLV");
    // These are screen coordinates, hence the panel's own 40,40 is added. SWP_NOSIZE makes the two
    // zeros ignored, and SWP_NOACTIVATE keeps the tip from taking activation from the panel.
    SetWindowPos(tip.m_hWnd, HWND_TOPMOST, 40 + 230, 40 + 330, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    tip.Redraw();

    if (seconds > 0) {
        // With no callback given, the timer arrives as WM_TIMER in Panel's WindowProc.
        SetTimer(panel.m_hWnd, 1, static_cast<UINT>(seconds) * 1000, nullptr);
    }
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // The shell is a local of main, so its pointer is withdrawn before it goes. Being declared
    // first, it is destroyed after the widgets.
    InstallWidgetShell(nullptr);
    return 0;
}

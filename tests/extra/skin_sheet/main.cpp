// Contact sheet of the skin. Page 1 puts the player bar together the way its layout builders do (rows
// of strips, tiled bands, the display strip, every button on its first frame, sample song texts in
// the song display's boxes) in each of its six layouts, once more with the hover and "on" frames,
// and the preset panel's list with its buttons; the later pages show every piece of every sheet with
// its key. --widgets instead shows the skin on the toolkit's own widgets: the player bar's buttons and
// bars, and a panel group with its caption, slider, buttons and choose box. Escape or a click closes
// the window; --seconds N closes it by itself.
#include "core/image/yimage.h"
#include "core/infi/infi_archive.h"
#include "core/settings/ini_file.h"
#include "core/settings/prop_value.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/windows.h"
#include "widgets/bar_slider_wnd.h"
#include "widgets/button_wnd.h"
#include "widgets/choose_box.h"
#include "widgets/pic_wnd.h"
#include "widgets/region_wnd.h"
#include "widgets/shell_seam.h"
#include "widgets/slider_wnd.h"

namespace {

// Size in pixels of the page bitmap, of the window that shows it and of the saved BMP, so the
// three always match.
constexpr int kWidth = 1270;
constexpr int kHeight = 1000;
// Pixels of exactly this colour in the pictures count as holes: Bar::Show and the volume wedge in
// Bar::Sliders leave them out. The comparison is exact, so a blue that is one step off is drawn as
// a normal pixel.
constexpr COLORREF kKey = RGB(0, 0, 255);
constexpr COLORREF kDesk = RGB(86, 104, 118);

// Everything the drawing code reads, filled once by LoadSkin. The layout store gives places on the
// bar and panels, the images and presets stores give rectangles inside the sheets. The pictures
// are owned here and handed out elsewhere as plain pointers, so the Skin must outlive the pieces,
// the shell and the widgets that use them.
struct Skin {
    CIniFile layout, images, presets;
    std::map<std::string, std::unique_ptr<YImage>> bitmaps;
};

// Reads one whole archive entry into out, which is resized to the entry's size. A missing entry
// gives false and leaves out alone; a short read also gives false, but then out is already resized
// and its content must not be used.
bool ReadEntry(CInFiArchive& archive, const char* name, std::vector<BYTE>& out) {
    InFiStream* s = archive.OpenEntry(name);
    if (!s) {
        return false;
    }
    out.resize(s->GetSize());
    const bool ok = s->Read(out.data(), static_cast<unsigned>(out.size())) == static_cast<int>(out.size());
    // The stream is closed before the result is returned, so a failed read gives it back to the
    // archive as well.
    archive.CloseEntry(s);
    return ok;
}

// Loads all or nothing: the first archive, text or picture that fails is named on stderr and ends
// the load with false. The archives are locals, as the entries are parsed here and not needed
// afterwards.
bool LoadSkin(const std::string& dat, Skin& skin) {
    CInFiArchive config;
    CInFiArchive image;
    if (!config.Open((dat + "/config.dat").c_str()) || !image.Open((dat + "/image.dat").c_str())) {
        std::fprintf(stderr, "skin_sheet: no config.dat or image.dat in %s\n", dat.c_str());
        return false;
    }
    const std::pair<const char*, CIniFile*> texts[] = {{"UILayOut-config.ini", &skin.layout},
                                                       {"UIControl-Image-config.ini", &skin.images},
                                                       {"uipresetimage_config.ini", &skin.presets}};
    for (const auto& [name, store] : texts) {
        std::vector<BYTE> bytes;
        if (!ReadEntry(config, name, bytes) ||
            !store->LoadFromMemory(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned>(bytes.size()), 0)) {
            std::fprintf(stderr, "skin_sheet: %s does not load\n", name);
            return false;
        }
    }
    // The rest of the program dereferences skin.bitmaps[name] without a check, and operator[] on
    // an unknown name would insert a null pointer. A picture used anywhere below must therefore be
    // in this list, under the same spelling.
    for (const char* name :
         {"uicontrol_image.bmp", "uiaddon_image.bmp", "KLV-player.bmp", "KLV-std.bmp", "uipreset_image.bmp",
          "Sndcontrol-image.bmp", "controlWindow.bmp", "addonWindow.bmp", "preferWindow.bmp",
          "libraryWindow.bmp", "volume.bmp", "volumemini.bmp", "Player_info01.bmp", "Player_info02.bmp",
          "Player_info03.bmp", "Player_info04.bmp"}) {
        std::vector<BYTE> bytes;
        auto picture = std::make_unique<YImage>();
        if (!ReadEntry(image, name, bytes) || !picture->LoadBmpFromMemory(bytes.data(), bytes.size())) {
            std::fprintf(stderr, "skin_sheet: %s does not load\n", name);
            return false;
        }
        skin.bitmaps[name] = std::move(picture);
    }
    return true;
}

// Looks a rectangle up in one of the text stores. A missing key and a value of another type both
// give an empty rectangle, which callers treat as "not there": a blit of it copies nothing, and
// DrawBar and SongTexts skip boxes whose right edge is not beyond the left.
RECT RectOf(CIniFile& text, const char* section, const std::string& key) {
    PropValue v;
    if (text.Lookup(section, key.c_str(), v) && v.GetType() == PROP_RECT) {
        return v.AsRect();
    }
    return RECT{0, 0, 0, 0};
}

// Draws part of a picture into a context.
void Blit(HDC dc, int x, int y, const YImage& picture, const RECT& part) {
    // A bitmap can only be read through a context, so each call makes a memory context for the
    // picture. SRCCOPY copies key-coloured pixels like any others; on a Bar they stay in the
    // buffer until Show drops them.
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, picture.Bitmap());
    BitBlt(dc, x, y, part.right - part.left, part.bottom - part.top, src, part.left, part.top, SRCCOPY);
    // The old bitmap goes back in first, so that the picture is no longer selected when the
    // context is deleted.
    SelectObject(src, old);
    DeleteDC(src);
}

// FillRect leaves out the right and bottom edges, so two fills that share an x, as in
// Bar::Sliders, meet without a gap or an overlap.
void Fill(HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// Draws one text in r and clips it there, unless the format says otherwise. The text colour and
// the transparent background mode stay set in dc afterwards, which does no harm here because each
// call sets both again.
void Text(HDC dc, const char* face, int height, int weight, COLORREF colour, RECT r, const char* text,
          UINT format) {
    // A negative height asks for the character height without the internal leading; a positive one
    // would be taken as the cell height and give smaller letters.
    HFONT font = CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text, -1, &r, format);
    SelectObject(dc, old);
    DeleteObject(font);
}

// The box is a fixed 600 by 14 pixels from the given corner, so a longer caption is cut off and
// not wrapped.
void Label(HDC dc, int x, int y, const std::string& text, COLORREF colour = RGB(235, 238, 240)) {
    Text(dc, "DejaVu Sans", 10, 700, colour, RECT{x, y, x + 600, y + 14}, text.c_str(), DT_SINGLELINE);
}

// --- the player bar, put together as its layout builders do ---------------------------------------

class Bar {
public:
    // Sets up an off-screen buffer of the bar's size. The bar is composed by calling Row, View,
    // Display and Band from top to bottom, then the buttons, texts and sliders over them, and
    // finally Show to bring it onto a page.
    Bar(Skin& skin, int width, int height) : skin_(skin), width_(width), height_(height) {
        bitmap_ = CreateCompatibleBitmap(nullptr, width, height);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        Fill(dc_, RECT{0, 0, width, height}, RGB(0, 0, 0)); // a new buffer is black
    }
    ~Bar() {
        // The bitmap must leave the context before either is deleted, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // A copy would delete the same context and bitmap a second time.
    Bar(const Bar&) = delete;
    Bar& operator=(const Bar&) = delete;

    HDC Dc() const { return dc_; }

    // Builds the key from number and side, so Strip(3, "Left") looks up bg_3Left in section
    // NewPlayer. A key that is not there gives an empty rectangle and that part of the strip is
    // simply not drawn.
    RECT Strip(int n, const char* part) {
        return RectOf(skin_.images, "NewPlayer", "bg_" + std::to_string(n) + part);
    }
    const YImage& Player() { return *skin_.bitmaps["KLV-player.bmp"]; }

    // Draws one horizontal strip at the cursor: left end, repeated middle, right end, then moves
    // the cursor down by the height of the left end.
    void Row(int n) {
        const RECT l = Strip(n, "Left"), m = Strip(n, "Middle"), r = Strip(n, "Right");
        const int wl = l.right - l.left, wm = m.right - m.left, wr = r.right - r.left;
        Blit(dc_, 0, y_, Player(), l);
        // This is the number of pixels between the ends, used as the number of copies, so the
        // middle piece has to be one pixel wide. With ends of 7 pixels in a 414 pixel bar that is
        // 400 copies, and the right end starts at 7 + 400 = 407. A wider middle would push it past
        // the buffer.
        const int count = width_ - wr - wl;
        for (int i = 0; i < count; ++i) {
            Blit(dc_, wl + i * wm, y_, Player(), m);
        }
        Blit(dc_, wm * count + wl, y_, Player(), r);
        y_ += l.bottom - l.top;
    }
    // Draws only the two side borders, one row at a time for h rows. The space between them keeps
    // the black of the new buffer until DrawBar or RunWidgets puts a picture there.
    void View(int h) {
        const RECT l = Strip(3, "Left"), r = Strip(3, "Right");
        for (int i = 0; i < h; ++i) {
            Blit(dc_, 0, y_ + i, Player(), l);
            Blit(dc_, width_ - (r.right - r.left), y_ + i, Player(), r);
        }
        y_ += h;
    }
    // Draws the side borders for h rows and the display picture between them. The picture keeps
    // its own height while the cursor moves by h: with std24 and h = 23 its last row hangs over
    // and is painted over by Row(9), which therefore has to come next.
    void Display(int h, RECT piece) {
        const RECT l = Strip(8, "Left"), r = Strip(8, "Right");
        for (int i = 0; i < h; ++i) {
            Blit(dc_, 0, y_ + i, Player(), l);
            Blit(dc_, width_ - (r.right - r.left), y_ + i, Player(), r);
        }
        Blit(dc_, l.right - l.left, y_, *skin_.bitmaps["KLV-std.bmp"], piece);
        y_ += h;
    }
    // Like View, but the middle is tiled too, pixel column by pixel column, so the band covers the
    // full width. Here the right end is placed from the bar's edge and not from the number of
    // copies.
    void Band(int h) {
        const RECT l = Strip(5, "Left"), m = Strip(5, "Middle"), r = Strip(5, "Right");
        const int wl = l.right - l.left, wr = r.right - r.left;
        for (int i = 0; i < h; ++i) {
            Blit(dc_, 0, y_ + i, Player(), l);
            for (int x = wl; x < width_ - wr; ++x) {
                Blit(dc_, x, y_ + i, Player(), m);
            }
            Blit(dc_, width_ - wr, y_ + i, Player(), r);
        }
        y_ += h;
    }
    // The number of rows for the taller band of the play list layouts. It is taken from the width
    // of strip 10's left end, not from its height, plus a fixed part that depends on the bar's
    // width.
    int ListBandRows(int extra) {
        const RECT l = Strip(10, "Left");
        return l.right - l.left + extra;
    }

    // Only the corner of the box is used; the size comes from the frame's own rectangle in the
    // sheet, so a frame larger than its box is not clipped to it.
    void Button(const RECT& at, const char* frame) {
        Blit(dc_, at.left, at.top, Player(), RectOf(skin_.images, "NewPlayer", frame));
    }
    void SongTexts(const RECT& preset, const RECT& song, const RECT& time) {
        for (const auto& [r, text] :
             {std::pair{preset, "Rings of colour"}, std::pair{song, "03. Northern Lights (Live)"},
              std::pair{time, "1:42/4:05"}}) {
            // An empty box means that the layout does not show this text, as with the preset name
            // in the narrow layouts.
            if (r.right <= r.left) {
                continue;
            }
            Fill(dc_, r, RGB(192, 222, 219));
            // DT_VCENTER works only together with DT_SINGLELINE.
            Text(dc_, "Gulim", 11, 500, RGB(0, 0, 0), r, text, DT_SINGLELINE | DT_VCENTER);
        }
    }
    // The position bar fills its played part in the dark track colour, the rest in the glass colour;
    // the volume bar does the same inside the wedge of its picture.
    void Sliders(const RECT& pos, const RECT& vol, const char* volumePicture) {
        // The sample position is 35 percent. The product is formed before the division so that
        // integer arithmetic keeps it: a box 200 pixels wide gives 7000 / 100 = 70 played pixels.
        const int played = pos.left + (pos.right - pos.left) * 35 / 100;
        Fill(dc_, RECT{pos.left, pos.top, played, pos.bottom}, RGB(96, 111, 109));
        Fill(dc_, RECT{played, pos.top, pos.right, pos.bottom}, RGB(192, 222, 219));
        const YImage& wedge = *skin_.bitmaps[volumePicture];
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, wedge.Bitmap());
        // The level is measured on the box and not on the wedge picture, so the colour changes at
        // 70 percent of the slider's width even where the picture is narrower or wider.
        const int level = (vol.right - vol.left) * 70 / 100;
        for (int y = 0; y < wedge.Height(); ++y) {
            // The box limits the wedge on the right only; downwards the picture's own height
            // decides.
            for (int x = 0; x < wedge.Width() && vol.left + x < vol.right; ++x) {
                // The wedge picture serves as a mask: whatever is not the key colour belongs to
                // the wedge and is recoloured, and the picture's own colours are not shown.
                if (GetPixel(src, x, y) != kKey) {
                    SetPixel(dc_, vol.left + x, vol.top + y,
                             x < level ? RGB(96, 111, 109) : RGB(192, 222, 219));
                }
            }
        }
        SelectObject(src, old);
        DeleteDC(src);
    }

    // The bitmap still belongs to this object, so whoever keeps the handle must be gone before the
    // Bar is.
    HBITMAP Bitmap() const { return bitmap_; }

    // Copies the bar onto the page, leaving out the key colour as the window shape does.
    void Show(HDC page, int x, int y) {
        for (int row = 0; row < height_; ++row) {
            for (int col = 0; col < width_; ++col) {
                // A plain BitBlt cannot skip a colour, so each pixel is tested. What is already on
                // the page shows through the holes.
                const COLORREF c = GetPixel(dc_, col, row);
                if (c != kKey) {
                    SetPixel(page, x + col, y + row, c);
                }
            }
        }
    }

private:
    Skin& skin_;
    int width_, height_;
    // The row at which the next strip starts. Row, View, Display and Band draw here and move it
    // down by what they added, so the order of their calls is the order on the bar; nothing moves
    // it back up.
    int y_ = 0;
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ old_;
};

// Shifts the left and right edges separately, so equal amounts move a box and different ones also
// resize it. Moving the song box 175..354 by -166 and -176 gives 9..178, ten pixels narrower, and
// -130 takes its top from 336 to 206.
RECT Moved(RECT r, int dl, int dr, int dy) {
    return RECT{r.left + dl, r.top + dy, r.right + dr, r.bottom + dy};
}

// The six layouts. The first three are 414 pixels wide, the last three 240, and that split decides
// in DrawBar which set of shifts applies.
enum class Scale { Standard, StandardList, Collapsed, Mini, MiniList, Simple };

// Works in three steps: stack the strips for the layout, derive the control boxes from those of
// the standard layout, then draw the controls into the same buffer and copy it to the page at x,
// y. The strips must come first, since they cover the whole width and would paint over the
// controls.
void DrawBar(HDC page, Skin& skin, Scale scale, bool lit, int x, int y) {
    const bool wide = scale == Scale::Standard || scale == Scale::StandardList || scale == Scale::Collapsed;
    const int width = wide ? 414 : 240;
    // The heights explain the vertical shifts further down. The mini view has 170 rows instead of
    // 300, so the bar is 130 shorter, 251 instead of 381; the simple bar is another 175 shorter,
    // 76.
    const int height = scale == Scale::Collapsed ? 70 : scale == Scale::Simple ? 76 : wide ? 381 : 251;
    Bar bar(skin, width, height);
    // Parts of KLV-std.bmp: the first three start at its top and differ in how many rows they
    // take, the mini one lies below them from row 24.
    const RECT std24{0, 0, 400, 24}, std23{0, 0, 400, 23}, std18{0, 0, 400, 18}, mini{0, 24, 226, 49};
    switch (scale) {
    case Scale::Standard:
    case Scale::StandardList:
    case Scale::Mini:
    case Scale::MiniList:
        bar.Row(1);
        bar.Row(2);
        bar.View(wide ? 300 : 170);
        bar.Row(4);
        bar.Row(5);
        bar.Row(6);
        bar.Row(7);
        bar.Display(23, wide ? (scale == Scale::StandardList ? std23 : std24) : mini);
        bar.Row(9);
        // The layouts without a list end in an 18 row band and strip 10. Those with a list get a
        // taller band and close with strip 6 in place of strip 10.
        if (scale == Scale::Standard || scale == Scale::Mini) {
            bar.Band(18);
            bar.Row(10);
        } else {
            bar.Band(bar.ListBandRows(wide ? 17 : 16));
            bar.Row(6);
        }
        break;
    case Scale::Collapsed:
    case Scale::Simple:
        bar.Row(1);
        bar.Row(6);
        bar.Row(7);
        bar.Display(scale == Scale::Collapsed ? 18 : 23, scale == Scale::Collapsed ? std18 : mini);
        bar.Row(9);
        bar.Band(18);
        bar.Row(10);
        break;
    }

    // The boxes as the skin's layout text gives them, which suit the standard bar unchanged. The
    // other layouts are made from them by moving, shrinking or emptying entries of this map, so
    // the later shifts add up on the earlier ones.
    std::map<std::string, RECT> at;
    for (const char* key : {"Max_Btn", "Title_Btn", "Help_Btn", "Min_Btn", "Exit_Btn", "Line_Btn", "Mic_Btn",
                            "Open_Btn", "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn", "Capture_Btn",
                            "Mode_Btn", "Seperate_Btn", "Vol_Slider", "Pos_Slider"}) {
        at[key] = RectOf(skin.layout, "NewPlayer", key);
    }
    // The three text boxes are fixed here and not read from the layout text, so they have to be
    // moved by hand along with the sliders.
    RECT preset{26, 336, 159, 347}, song{175, 336, 354, 347}, time{356, 336, 406, 347};
    std::vector<std::pair<std::string, std::string>> shown; // layout key, frame
    // For the toggles _Act is the "on" frame and for the other buttons it is the hover frame, so
    // one suffix gives the lit version of both kinds.
    const char* suffix = lit ? "_Act" : "_Inact";
    auto frame = [&](const char* stem) { return std::string(stem) + suffix; };
    const char* toggles[] = {"Line", "Mic", "PlayPause"};
    for (const char* t : toggles) {
        shown.push_back({std::string(t) + "_Btn", frame(t)});
    }
    for (const char* key :
         {"Max", "Title", "Help", "Min", "Exit", "Open", "Prev", "Next", "Capture", "Mode"}) {
        shown.push_back({std::string(key) + "_Btn", frame(key)});
    }
    // These two do not follow the suffix. The repeat button has several modes, and the lit bar
    // shows another mode as well as the hover frame; Seperate_Btn uses the same frame in both
    // versions.
    shown.push_back({"Repeat_Btn", lit ? "Repeat3_Act" : "Shuffle_Inact"});
    shown.push_back({"Seperate_Btn", "Seperate_Inact"});
    const char* volume = "volume.bmp";
    // The narrow bar is 174 pixels less wide and 130 rows shorter. The window buttons at the top
    // only move left; whatever lies below the view also moves up by 130.
    if (!wide) {
        for (const char* key : {"Max_Btn", "Exit_Btn", "Min_Btn"}) {
            at[key] = Moved(at[key], -176, -176, 0);
        }
        for (const char* key : {"Open_Btn", "Repeat_Btn"}) {
            at[key] = Moved(at[key], -60, -60, -130);
        }
        for (const char* key : {"Prev_Btn", "PlayPause_Btn", "Next_Btn"}) {
            at[key] = Moved(at[key], -88, -88, -130);
        }
        at["Mode_Btn"] = Moved(at["Mode_Btn"], -172, -172, -130);
        // Different shifts for the two edges shrink the position slider by 106 pixels, and the
        // next line takes 45 off the volume slider while its left edge stays.
        at["Pos_Slider"] = Moved(at["Pos_Slider"], -66, -172, -130);
        at["Vol_Slider"] = Moved(at["Vol_Slider"], 0, -45, -130);
        song = Moved(song, -166, -176, -130);
        time = Moved(time, -175, -175, -130);
        preset = RECT{};
        volume = "volumemini.bmp";
        for (const char* hidden : {"Help_Btn", "Line_Btn", "Mic_Btn", "Capture_Btn", "Seperate_Btn"}) {
            // An empty box is how a button is hidden: the drawing loop below skips it.
            at[hidden] = RECT{};
        }
        // These shifts come on top of the mini ones. Min_Btn ends up at -176 + 16 = -160, and the
        // lower controls at -130 - 175 = -305, the same height as in the collapsed bar.
        if (scale == Scale::Simple) {
            at["Min_Btn"] = Moved(at["Min_Btn"], 16, 16, 0);
            at["Max_Btn"] = at["Mode_Btn"] = RECT{};
            for (const char* key : {"Open_Btn", "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn",
                                    "Pos_Slider", "Vol_Slider"}) {
                at[key] = Moved(at[key], 0, 0, -175);
            }
            song = Moved(song, 0, 0, -175);
            time = Moved(time, 0, 0, -175);
        }
    } else if (scale == Scale::Collapsed) {
        at["Help_Btn"] = RECT{};
        for (const char* key : {"Open_Btn", "Repeat_Btn", "Prev_Btn", "PlayPause_Btn", "Next_Btn", "Mode_Btn",
                                "Seperate_Btn", "Pos_Slider", "Vol_Slider"}) {
            // Only the height changes here, because the collapsed bar keeps the full width. The
            // text boxes go from row 336 to row 31.
            at[key] = Moved(at[key], 0, 0, -305);
        }
        preset = Moved(preset, 0, 0, -305);
        song = Moved(song, 0, 0, -305);
        time = Moved(time, 0, 0, -305);
    }
    for (const auto& [key, f] : shown) {
        // Leaves out the buttons emptied above and also those whose key the layout text does not
        // have.
        if (at[key].right > at[key].left) {
            bar.Button(at[key], f.c_str());
        }
    }
    if (!wide) {
        // The bar toggle: its 9 x 5 window shows the face of the scale it leads to.
        Blit(bar.Dc(), 115, 7, bar.Player(),
             scale == Scale::Simple ? RECT{226, 0, 235, 5} : RECT{215, 0, 224, 5});
    }
    bar.SongTexts(preset, song, time);
    bar.Sliders(at["Pos_Slider"], at["Vol_Slider"], volume);
    // Covers the black area that View left open: 7 pixels of border, 400 of picture and 7 of
    // border make up the 414. The lit bar takes the second picture.
    if (scale == Scale::Standard || scale == Scale::StandardList) {
        Blit(bar.Dc(), 7, 18, *skin.bitmaps["Player_info0" + std::string(lit ? "2" : "1") + ".bmp"],
             RECT{0, 0, 400, 300});
    } else if (scale == Scale::Mini || scale == Scale::MiniList) {
        // The mini view has no sample picture, so a plain box of 226 by 170 with a caption fills
        // the area that View(170) left open.
        Fill(bar.Dc(), RECT{7, 18, 233, 188}, RGB(20, 24, 40));
        Text(bar.Dc(), "DejaVu Sans", 10, 400, RGB(150, 160, 190), RECT{7, 18, 233, 188}, "render view",
             DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // Comes last, since it copies the buffer as it is at this moment; anything drawn into the bar
    // later would not reach the page.
    bar.Show(page, x, y);
}

// The preset panel's list box: cells on the list's glass colour, the built-in item first, and the
// panel's buttons in the row below.
void DrawPresetPanel(HDC page, Skin& skin, int x, int y) {
    Fill(page, RECT{x, y, x + 414, y + 268}, RGB(44, 47, 52));
    Fill(page, RECT{x + 7, y, x + 407, y + 235}, RGB(192, 222, 219));
    const YImage& controls = *skin.bitmaps["uicontrol_image.bmp"];
    const YImage& presets = *skin.bitmaps["uipreset_image.bmp"];
    // Five columns and four rows. The cell frame is 79 by 58 and the step 80 by 59, which leaves a
    // line of one pixel between cells. Cell 7 is in column 2 of row 1, so it lands at x + 168, y +
    // 60.
    for (int cell = 0; cell < 20; ++cell) {
        const int cx = x + 7 + 1 + (cell % 5) * 80;
        const int cy = y + 1 + (cell / 5) * 59;
        Blit(page, cx, cy, controls, RECT{433, 553, 512, 611});
        if (cell < 3) {
            // The first three cells show the pictures of Preset2, Preset3 and Preset4, the middle
            // one with its active frame. Each is cut to 75 by 54 to stay inside the frame.
            const RECT thumb = RectOf(skin.presets, "Info",
                                      "Preset" + std::to_string(cell + 2) + (cell == 1 ? "_Act" : "_Inact"));
            Blit(page, cx + 1, cy + 1, presets, RECT{thumb.left, thumb.top, thumb.left + 75, thumb.top + 54});
        }
    }
    const YImage& player = *skin.bitmaps["KLV-player.bmp"];
    // The places come from section NewSet of the layout text, but the frames from section
    // NewPlayer of the image text, and thus from the player's sheet.
    const std::pair<const char*, const char*> newSet[] = {{"PresetMode_Btn", "PlayListMode_Inact"},
                                                          {"PresetPrev_Btn", "PresetPrev_Inact"},
                                                          {"PresetTop_Btn", "PresetTop_Act"},
                                                          {"PresetNext_Btn", "PresetNext_Inact"}};
    for (const auto& [key, frame] : newSet) {
        const RECT r = RectOf(skin.layout, "NewSet", key);
        Blit(page, x + r.left, y + r.top, player, RectOf(skin.images, "NewPlayer", frame));
    }
    // These two are from the other set: both texts use section Set, and the frames lie in the
    // control sheet.
    for (const auto& [key, frame] : {std::pair{"Open_Btn", "Open_Inact1"}, std::pair{"Del_Btn", "Del_Dis"}}) {
        const RECT r = RectOf(skin.layout, "Set", key);
        Blit(page, x + r.left, y + r.top, controls, RectOf(skin.images, "Set", frame));
    }
}

void DrawLayoutsPage(HDC page, Skin& skin) {
    // One sample bar: its caption is drawn at x, y and the bar itself 18 pixels below, which is
    // what the spacing of the table has to allow for.
    struct Shown {
        const char* label;
        Scale scale;
        bool lit;
        int x, y;
    };
    const Shown shown[] = {
        {"standard 414 x 381", Scale::Standard, false, 10, 8},
        {"standard, hover and on frames", Scale::Standard, true, 434, 8},
        {"standard with play list", Scale::StandardList, false, 858, 8},
        {"mini 240 x 251", Scale::Mini, false, 10, 420},
        {"mini with play list", Scale::MiniList, false, 262, 420},
        {"simple 240 x 76", Scale::Simple, false, 10, 700},
        {"mini, hover", Scale::Mini, true, 262, 700},
        {"collapsed 414 x 70", Scale::Collapsed, false, 520, 420},
    };
    for (const Shown& s : shown) {
        Label(page, s.x, s.y, s.label);
        DrawBar(page, skin, s.scale, s.lit, s.x, s.y + 18);
    }
    Label(page, 520, 520, "preset panel list");
    DrawPresetPanel(page, skin, 520, 538);
    Label(page, 950, 420, "panels (never shown)");
    const int py = 438;
    for (const char* name : {"preferWindow.bmp", "addonWindow.bmp"}) {
        const YImage& p = *skin.bitmaps[name];
        // The Bar is used here only for its buffer: the picture fills it completely and Show then
        // leaves out the key colour, which a direct Blit onto the page would show as blue.
        Bar shaped(skin, p.Width(), p.Height());
        Blit(shaped.Dc(), 0, 0, p, RECT{0, 0, p.Width(), p.Height()});
        shaped.Show(page, name[0] == 'p' ? 950 : 1060, py);
    }
}

// --- every piece with its key ----------------------------------------------------------------------

struct Piece {
    std::string label;
    // Borrowed from the Skin, which has to stay alive as long as the list of pieces.
    const YImage* sheet;
    RECT rect;
};

// Collects the pieces in a fixed order: the image text by section, the preset text, then parts and
// whole pictures that are listed by hand. The page on which a piece appears depends on this order
// alone.
std::vector<Piece> AllPieces(Skin& skin) {
    std::vector<Piece> pieces;
    for (const auto& [section, pairs] : skin.images.GetSections()) {
        // The image text does not say which picture a section refers to, so the match is made
        // here. A section not named here is cut from uicontrol_image.bmp, and a new one with its
        // own sheet needs a branch.
        const char* sheet = section == "NewPlayer"                             ? "KLV-player.bmp"
                            : section == "AddOn"                               ? "uiaddon_image.bmp"
                            : section == "PlayerSlider" || section == "Player" ? "Sndcontrol-image.bmp"
                                                                               : "uicontrol_image.bmp";
        // Every key is listed, also one whose value is not a rectangle. RectOf then gives an empty
        // one, and the page shows the label with no picture above it.
        for (const auto& pair : pairs) {
            pieces.push_back({section + "/" + pair.first, skin.bitmaps[sheet].get(),
                              RectOf(skin.images, section.c_str(), pair.first)});
        }
    }
    for (const auto& [section, pairs] : skin.presets.GetSections()) {
        for (const auto& pair : pairs) {
            pieces.push_back({pair.first, skin.bitmaps["uipreset_image.bmp"].get(),
                              RectOf(skin.presets, section.c_str(), pair.first)});
        }
    }
    pieces.push_back({"cell frame", skin.bitmaps["uicontrol_image.bmp"].get(), RECT{433, 553, 512, 611}});
    pieces.push_back({"display std", skin.bitmaps["KLV-std.bmp"].get(), RECT{0, 0, 400, 24}});
    pieces.push_back({"display mini", skin.bitmaps["KLV-std.bmp"].get(), RECT{0, 24, 226, 49}});
    pieces.push_back({"bar face 0", skin.bitmaps["KLV-player.bmp"].get(), RECT{215, 0, 225, 6}});
    pieces.push_back({"bar face 1", skin.bitmaps["KLV-player.bmp"].get(), RECT{226, 0, 236, 6}});
    for (const char* name : {"controlWindow.bmp", "preferWindow.bmp", "addonWindow.bmp", "libraryWindow.bmp",
                             "volume.bmp", "volumemini.bmp"}) {
        const YImage& b = *skin.bitmaps[name];
        pieces.push_back({name, &b, RECT{0, 0, b.Width(), b.Height()}});
    }
    return pieces;
}

// Lays the pieces out in rows; small pieces are shown three times enlarged. Returns the number of
// pages, drawing page `wanted` (counted from 2).
int DrawPiecesPages(HDC page, Skin& skin, int wanted) {
    int number = 2;
    int x = 10;
    int y = 10;
    int rowHeight = 0;
    for (const Piece& p : AllPieces(skin)) {
        const int w = p.rect.right - p.rect.left;
        const int h = p.rect.bottom - p.rect.top;
        // Both sides must be at most 12 pixels: a 12 by 12 piece is shown as 36 by 36, while one
        // of 13 by 5 keeps its size.
        const int zoom = (w <= 12 && h <= 12) ? 3 : 1;
        // The cell is as wide as the picture or the label, whichever is more, counting about 6
        // pixels a letter. A label of 20 letters needs 124 pixels.
        const int cellW = std::max(w * zoom, static_cast<int>(p.label.size()) * 6 + 4);
        const int cellH = h * zoom + 16;
        // The line break is tested before the page break, because only the new row's y tells
        // whether the piece still fits on the page.
        if (x + cellW > kWidth - 10) {
            x = 10;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        // A tall piece can also cause this in the middle of a row; the row then goes on at the top
        // of the next page.
        if (y + cellH > kHeight - 10) {
            ++number;
            x = 10;
            y = 10;
            rowHeight = 0;
        }
        // All pages are laid out and only the wanted one is drawn, so the return value is the full
        // count. A number that does not occur draws nothing.
        if (number == wanted) {
            HDC src = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(src, p.sheet->Bitmap());
            StretchBlt(page, x, y, w * zoom, h * zoom, src, p.rect.left, p.rect.top, w, h, SRCCOPY);
            SelectObject(src, old);
            DeleteDC(src);
            Text(page, "DejaVu Sans", 9, 400, RGB(230, 232, 235),
                 RECT{x, y + h * zoom + 2, x + cellW, y + h * zoom + 15}, p.label.c_str(), DT_SINGLELINE);
        }
        x += cellW + 8;
        // The row is as high as its tallest cell, which is known only once the row is complete;
        // the line break above then uses it.
        rowHeight = std::max(rowHeight, cellH);
    }
    return number;
}

// --- the skin on the real widgets ------------------------------------------------------------------

// The toolkit reads the volume bar's pictures and the standard skin picture through the shell.
struct SheetShell : WidgetShell {
    explicit SheetShell(std::string folder, Skin& skin) : dat(std::move(folder)), skin(skin) {}
    // Opens the archive anew for each entry, so no open file has to be kept with the shell. A
    // missing archive and a missing entry both come back as false.
    bool ReadSkinEntry(const std::string& name, std::vector<BYTE>* bytes) override {
        CInFiArchive image;
        return image.Open((dat + "/image.dat").c_str()) && ReadEntry(image, name.c_str(), *bytes);
    }
    // The caller gets a pointer to a picture that the Skin owns.
    YImage* StandardSkinImage() override { return skin.bitmaps["KLV-std.bmp"].get(); }
    std::string dat;
    Skin& skin;
};

// A window whose background is a prepared picture (the player bar's composed standard layout, or a
// panel's grey).
struct Backdrop : YUIWnd {
    // Borrowed and not deleted here. When null, the window shows only its fill colour.
    HBITMAP picture = nullptr;
    COLORREF fill = RGB(121, 125, 130);
    int Render(YImage* target, int left, int top, int right, int bottom) override {
        const RECT area{left, top, right, bottom};
        // The fill comes first so that the parts of the window which the picture does not cover
        // have a defined colour.
        target->FillSolidRect(&area, fill);
        if (picture) {
            HDC src = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(src, picture);
            // Source and target use the same coordinates, so the picture sits at the window's top
            // left and a partial redraw copies just the matching part.
            BitBlt(target->m_hDC, left, top, right - left, bottom - top, src, left, top, SRCCOPY);
            SelectObject(src, old);
            DeleteDC(src);
        }
        return 1;
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Any timer message closes the window; the only timer set in this mode is the one for
        // --seconds, on the page.
        if ((msg == WM_KEYDOWN && wParam == VK_ESCAPE) || msg == WM_TIMER) {
            DestroyWindow(m_hWnd);
            return 0;
        }
        // Only the window without a parent ends the message loop. The bar and the panel are of
        // this type too and are destroyed as children, which must not post a quit of their own.
        if (msg == WM_DESTROY && !GetParent(m_hWnd)) {
            PostQuitMessage(0);
        }
        return YUIWnd::WindowProc(msg, wParam, lParam);
    }
};

// Registers the frames of a button: state 0 is normal, 1 hover and 2 disabled, and within a state
// the frames are numbered in the order they are added.
void AddFrames(YUIBtnWnd& b, Skin& skin, const char* section, std::initializer_list<const char*> normal,
               std::initializer_list<const char*> hover, const char* disabled) {
    auto add = [&](int state, const char* key) {
        const RECT r = RectOf(skin.images, section, key);
        b.AddStateRect(state, r.left, r.top, r.right, r.bottom, -1);
    };
    auto n = normal.begin();
    auto h = hover.begin();
    // Takes the two lists in turn and goes on until both are used up, so they may differ in
    // length. For Line_Btn the hover list is empty and the two normal frames simply follow each
    // other.
    while (n != normal.end() || h != hover.end()) {
        if (n != normal.end()) {
            add(0, *n++);
        }
        if (h != hover.end()) {
            add(1, *h++);
        }
    }
    if (disabled) {
        add(2, disabled);
    }
}

// Makes one picture for each key, in the order of the keys, so an index into the result is the
// position in the list. The caller must keep the result alive while widgets hold pointers into it.
std::vector<std::unique_ptr<YImage>> CutAll(Skin& skin, const char* sheet, const char* section,
                                            const std::vector<std::string>& keys) {
    std::vector<std::unique_ptr<YImage>> images;
    for (const std::string& key : keys) {
        auto image = std::make_unique<YImage>();
        image->CreateFromImage(*skin.bitmaps[sheet], RectOf(skin.images, section, key));
        images.push_back(std::move(image));
    }
    return images;
}

std::vector<std::string> Keys(const std::string& stem, std::initializer_list<const char*> endings) {
    std::vector<std::string> keys;
    for (const char* e : endings) {
        keys.push_back(stem + e);
    }
    return keys;
}

// Builds the widget page, runs its message loop and returns the exit code. Locals are destroyed in
// reverse order, so pictures, parents and the shell are declared before the widgets that use them,
// and that order should be kept.
int RunWidgets(Skin& skin, const std::string& dat, int seconds) {
    SheetShell shell(dat, skin);
    InstallWidgetShell(&shell);
    Backdrop page;
    page.fill = kDesk;
    if (!page.Create("Kalevo skin on widgets", WS_POPUP | WS_VISIBLE, 0, 0, 900, 420, nullptr, 0)) {
        return 1;
    }
    // The same calls as DrawBar makes for the standard layout, but without buttons and sliders,
    // since the widgets draw those. It is declared before the backdrop so that its bitmap outlives
    // the window that shows it.
    Bar composed(skin, 414, 381);
    composed.Row(1);
    composed.Row(2);
    composed.View(300);
    composed.Row(4);
    composed.Row(5);
    composed.Row(6);
    composed.Row(7);
    composed.Display(23, RECT{0, 0, 400, 24});
    composed.Row(9);
    composed.Band(18);
    composed.Row(10);
    composed.SongTexts(RECT{26, 336, 159, 347}, RECT{175, 336, 354, 347}, RECT{356, 336, 406, 347});
    Blit(composed.Dc(), 7, 18, *skin.bitmaps["Player_info03.bmp"], RECT{0, 0, 400, 300});
    Backdrop bar;
    bar.picture = composed.Bitmap();
    // The last pair of numbers is the right and bottom edge, not a size: 424 - 10 and 391 - 10
    // give the 414 by 381 of the composed picture. The other Create calls work the same way.
    bar.Create("UIMainFrame", WS_CHILD | WS_VISIBLE, 10, 10, 424, 391, page.m_hWnd, 0);

    struct PlayerButton {
        const char* key;
        // An initializer_list only refers to its array. The arrays live as long as the table,
        // because the table is initialised in place; a PlayerButton copied out of it must not be
        // kept longer.
        std::initializer_list<const char*> normal, hover;
        bool toggle;
    };
    const PlayerButton buttons[] = {
        {"Max_Btn", {"Max_Inact"}, {"Max_Act"}, false},
        {"Title_Btn", {"Title_Inact"}, {"Title_Act"}, false},
        {"Help_Btn", {"Help_Inact"}, {"Help_Act"}, false},
        {"Min_Btn", {"Min_Inact"}, {"Min_Act"}, false},
        {"Exit_Btn", {"Exit_Inact"}, {"Exit_Act"}, false},
        {"Line_Btn", {"Line_Inact", "Line_Act"}, {}, true},
        {"Mic_Btn", {"Mic_Inact", "Mic_Act"}, {}, true},
        {"Open_Btn", {"Open_Inact"}, {"Open_Act"}, false},
        {"Repeat_Btn",
         {"Shuffle_Inact", "Repeat_Inact", "Repeat2_Inact", "Repeat3_Inact"},
         {"Shuffle_Act", "Repeat_Act", "Repeat2_Act", "Repeat3_Act"},
         false},
        {"Prev_Btn", {"Prev_Inact"}, {"Prev_Act"}, false},
        {"PlayPause_Btn", {"PlayPause_Inact", "PlayPause_Act"}, {}, true},
        {"Next_Btn", {"Next_Inact"}, {"Next_Act"}, false},
        {"Capture_Btn", {"Capture_Inact"}, {"Capture_Act"}, false},
        {"Mode_Btn", {"Mode_Inact"}, {"Mode_Act"}, false},
        {"Seperate_Btn", {"Seperate_Inact"}, {"Seperate_Inact"}, false},
    };
    std::vector<std::unique_ptr<YUIBtnWnd>> made;
    for (const PlayerButton& pb : buttons) {
        const RECT r = RectOf(skin.layout, "NewPlayer", pb.key);
        auto b = std::make_unique<YUIBtnWnd>();
        b->Create(pb.key, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom, bar.m_hWnd, 0);
        b->sheet = skin.bitmaps["KLV-player.bmp"].get();
        AddFrames(*b, skin, "NewPlayer", pb.normal, pb.hover, nullptr);
        if (pb.toggle) {
            // Toggles have no frames for state 1, so hovering must not switch them to it.
            b->hoverAllowed = b->hoverAllowedWhenEnabled = 0;
        }
        b->SetState(0, 0, FALSE);
        made.push_back(std::move(b));
    }
    // The indices are positions in the buttons table: 5 is Line_Btn, 8 Repeat_Btn and 10
    // PlayPause_Btn. Inserting or moving a row there means changing them here.
    made[5]->SetFrame(1, 0, TRUE);  // line in on
    made[10]->SetFrame(1, 0, TRUE); // playing: the pause symbol
    made[8]->SetState(1, 3, TRUE);  // repeat one, hovered

    const auto track = CutAll(skin, "Sndcontrol-image.bmp", "PlayerSlider",
                              Keys("PlayerSliderChannel_Inact_", {"11", "12", "13"}));
    const auto thumb =
        CutAll(skin, "Sndcontrol-image.bmp", "PlayerSlider",
               Keys("PlayerSliderThumb_Act_", {"11", "12", "13", "21", "22", "23", "31", "32", "33"}));
    // Both bars as the player bar sets them up: they draw their fill only, played part dark.
    auto setUp = [&](auto& bar_, const char* key, const char* name, float value) {
        const RECT r = RectOf(skin.layout, "NewPlayer", key);
        bar_.Create(name, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom, bar.m_hWnd, 0);
        bar_.SetRange(0.0f, 100.0f);
        bar_.SetThumbSize(0, 0);
        bar_.fillMode = 1;
        // A COLORREF has red in its lowest byte, so this is 0x60, 0x6F, 0x6D, or RGB(96, 111,
        // 109): the dark colour that Bar::Sliders uses for the played part.
        bar_.backgroundColour = 0x006D6F60;
        bar_.SetTrackLength(r.right - r.left);
        for (int i = 0; i < 3; ++i) {
            bar_.SetImage(i, track[static_cast<std::size_t>(i)].get());
        }
        for (int i = 0; i < 9; ++i) {
            bar_.SetImage(YUISliderWnd::kDisabledThumb + i, thumb[static_cast<std::size_t>(i)].get());
            bar_.SetImage(YUISliderWnd::kNormalThumb + i, thumb[static_cast<std::size_t>(i)].get());
        }
        bar_.SetValue(value, 0, 1);
    };
    YUIPSliderWnd position;
    setUp(position, "Pos_Slider", "Pos", 42.0f);
    YUIVSliderWnd volume;
    setUp(volume, "Vol_Slider", "Vol", 70.0f);

    // A display control group on a panel: caption, slider and buttons, and the preference panel's
    // choose box.
    Backdrop panel;
    panel.Create("UIControlFrame", WS_CHILD | WS_VISIBLE, 440, 10, 890, 200, page.m_hWnd, 0);
    // The order of the keys is the slider's image numbering: 0 to 2 are the channel, 3 to 11 the
    // thumb when disabled and 12 to 20 the active thumb, each thumb row by row. The loop below
    // passes the index straight on.
    const auto slot =
        CutAll(skin, "uicontrol_image.bmp", "Slider",
               Keys("Slider", {"Channel_Inact_11", "Channel_Inact_12", "Channel_Inact_13", "Thumb_Dis_11",
                               "Thumb_Dis_12",     "Thumb_Dis_13",     "Thumb_Dis_21",     "Thumb_Dis_22",
                               "Thumb_Dis_23",     "Thumb_Dis_31",     "Thumb_Dis_32",     "Thumb_Dis_33",
                               "Thumb_Act_11",     "Thumb_Act_12",     "Thumb_Act_13",     "Thumb_Act_21",
                               "Thumb_Act_22",     "Thumb_Act_23",     "Thumb_Act_31",     "Thumb_Act_32",
                               "Thumb_Act_33"}));
    // Held through pointers, so the window objects keep their address while the vectors grow. The
    // sliders are declared last and go first, and the groups, their parents, go after them.
    std::vector<std::unique_ptr<YUIRegionWnd>> groups;
    std::vector<std::unique_ptr<YUIPicWnd>> captions;
    std::vector<std::unique_ptr<YUISliderWnd>> sliders;
    const std::pair<const char*, float> sliderGroups[] = {
        {"ShapeSize", 23.0f}, {"ShapeNumber", 52.0f}, {"SizeContrast", 7.0f}, {"Width", 50.0f}};
    for (const auto& [name, value] : sliderGroups) {
        const std::string n = name;
        const RECT g = RectOf(skin.layout, "Control", n + "_Rgn");
        auto group = std::make_unique<YUIRegionWnd>();
        // The group is a child of the panel, and the caption and slider are children of the group,
        // so their boxes are relative to the group's corner.
        group->Create(name, WS_CHILD | WS_VISIBLE, g.left, g.top, g.right, g.bottom, panel.m_hWnd, 0);
        const RECT c = RectOf(skin.layout, "Control", n + "_Pic");
        auto caption = std::make_unique<YUIPicWnd>();
        caption->Create(name, WS_CHILD | WS_VISIBLE, c.left, c.top, c.right, c.bottom, group->m_hWnd, 0);
        caption->sheet = skin.bitmaps["uicontrol_image.bmp"].get();
        const RECT off = RectOf(skin.images, "Control", n + "Text_Inact");
        const RECT on = RectOf(skin.images, "Control", n + "Text_Act");
        caption->SetStateRect(0, off.left, off.top, off.right, off.bottom);
        caption->SetStateRect(1, on.left, on.top, on.right, on.bottom);
        // One caption is shown in its active state, and the slider of Width is disabled below, so
        // that the page shows each look once.
        caption->SetState(n == "ShapeNumber" ? 1 : 0, TRUE);
        const RECT sr = RectOf(skin.layout, "Control", n + "_Slider");
        auto slider = std::make_unique<YUISliderWnd>();
        slider->Create(name, WS_CHILD | WS_VISIBLE, sr.left, sr.top, sr.right, sr.bottom, group->m_hWnd, 0);
        slider->SetRange(0.0f, 100.0f);
        slider->SetThumbSize(26, 10);
        slider->SetTrackLength(sr.right - sr.left);
        slider->trackY = 11;
        slider->SetHorizontal(1);
        slider->SetFontName("MS sans serif");
        for (int i = 0; i < 21; ++i) {
            slider->SetImage(i, slot[static_cast<std::size_t>(i)].get());
        }
        slider->SetValue(value, 0, 1);
        if (n == "Width") {
            slider->EnableWnd(FALSE);
        }
        slider->Redraw();
        groups.push_back(std::move(group));
        captions.push_back(std::move(caption));
        sliders.push_back(std::move(slider));
    }
    const RECT colour = RectOf(skin.layout, "Control", "Color_Rgn");
    YUIRegionWnd colourGroup;
    // Top and bottom are both moved up by 28, so the group keeps its height and its buttons keep
    // their places inside it.
    colourGroup.Create("Color", WS_CHILD | WS_VISIBLE, colour.left, colour.top - 28, colour.right,
                       colour.bottom - 28, panel.m_hWnd, 0);
    const char* stems[] = {"MixColor", "InvertColor", "OpacColor"};
    std::vector<std::unique_ptr<YUIBtnWnd>> colourButtons;
    for (int i = 0; i < 3; ++i) {
        const std::string stem = stems[i];
        const RECT r = RectOf(skin.layout, "Control", stem + "_Btn");
        auto b = std::make_unique<YUIBtnWnd>();
        b->Create((stem + "_Btn").c_str(), WS_CHILD | WS_VISIBLE, r.left, r.top, r.right, r.bottom,
                  colourGroup.m_hWnd, 0);
        b->sheet = skin.bitmaps["uicontrol_image.bmp"].get();
        // Normal and hover frames alternate here: entries 0 and 2 are the two normal ones, 1 and 3
        // their hover versions, and 4 is the disabled one. The strings are named locals, so the
        // pointers stay valid during the AddFrames call.
        const std::string k[] = {stem + "Text_Inact", stem + "Text_Act", stem + "Text_Inact2",
                                 stem + "Text_Act2", stem + "Text_Dis"};
        AddFrames(*b, skin, "Control", {k[0].c_str(), k[2].c_str()}, {k[1].c_str(), k[3].c_str()},
                  k[4].c_str());
        // The first button shows its second frame, the other two their first, and the third is
        // then disabled.
        b->SetState(0, i == 0 ? 1 : 0, TRUE);
        if (i == 2) {
            b->EnableWnd(FALSE);
        }
        colourButtons.push_back(std::move(b));
    }
    const auto face = CutAll(skin, "uicontrol_image.bmp", "Slider",
                             Keys("SliderThumb_Act_", {"11", "12", "21", "22", "31", "32"}));
    const auto faceRight =
        CutAll(skin, "uicontrol_image.bmp", "Combo", Keys("ComboBtn_Act", {"_13", "_23", "_33", ""}));
    const RECT box = RectOf(skin.layout, "Prefer", "Resolution_ComboBtn");
    YUIComboBtnWnd combo;
    // The offset of 250, 130 only moves the box to a free place on this panel, which is 450 by
    // 190; its size remains that of the layout text.
    combo.Create("Resolution", WS_CHILD | WS_VISIBLE, 250 + box.left, 130 + box.top, 250 + box.right,
                 130 + box.bottom, panel.m_hWnd, 0);
    // The frame is a grid of nine pieces whose left and middle columns come from face and whose
    // right column comes from faceRight. Values from 0 on index face; negative ones mean
    // faceRight[-v - 1], starting at -1 because 0 is taken. So i = 3 gives face[2], key ending 21,
    // and i = 5 gives faceRight[1], ending _23.
    const int order[9] = {0, 1, -1, 2, 3, -2, 4, 5, -3};
    for (int i = 0; i < 9; ++i) {
        YImage* piece = order[i] >= 0 ? face[static_cast<std::size_t>(order[i])].get()
                                      : faceRight[static_cast<std::size_t>(-order[i] - 1)].get();
        combo.SetImage(YUIComboBtnWnd::kNormalFrame + i, piece);
        combo.SetImage(YUIComboBtnWnd::kDisabledFrame + i, piece);
    }
    // Entries 0 to 2 of faceRight are the frame's right column; the fourth picture is the
    // button's. Enabled and disabled share the same pictures here.
    combo.SetImage(YUIComboBtnWnd::kNormalButton, faceRight[3].get());
    combo.SetImage(YUIComboBtnWnd::kDisabledButton, faceRight[3].get());
    combo.SetFaceSize(67, 10);
    combo.SetFontName("MS sans serif");
    combo.AddItem("1024x768", PropValue("1024x768"));
    combo.Select(0);

    // The backgrounds are redrawn before the controls that lie on them.
    page.Redraw();
    bar.Redraw();
    panel.Redraw();
    for (auto& b : made) {
        b->Redraw();
    }
    position.Redraw();
    volume.Redraw();
    combo.Redraw();
    if (seconds > 0) {
        SetTimer(page.m_hWnd, 1, static_cast<UINT>(seconds) * 1000, nullptr);
    }
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // The shell is a local of this function, so the toolkit must let go of the pointer before it
    // returns.
    InstallWidgetShell(nullptr);
    return 0;
}

// The finished page. main creates it before the window exists and deletes it after the message
// loop, so SheetProc can rely on it for every paint.
HBITMAP g_page = nullptr;

LRESULT SheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // The page is fully drawn beforehand, so painting is just one copy, however often the
        // window is uncovered.
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, g_page);
        BitBlt(dc, 0, 0, kWidth, kHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
    // The timer is the one main sets for --seconds; it and a click end the program the same way as
    // Escape.
    case WM_TIMER:
        DestroyWindow(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_DESTROY:
        // Ends the loop in main; without it the process would go on waiting after the window is
        // gone.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Writes the page as a 24-bit BMP, so it can be looked at without a display.
bool SavePage(HDC dc, const char* path) {
    // BMP rows are padded to a multiple of four bytes: 1270 * 3 = 3810 becomes 3812, leaving two
    // bytes that stay zero.
    const int stride = (kWidth * 3 + 3) & ~3;
    // 54 bytes are the 14 byte file header and the 40 byte info header. The buffer starts out as
    // zero, so header fields that are not set below, such as the compression, have the right value
    // already.
    std::vector<unsigned char> out(54 + static_cast<std::size_t>(stride) * kHeight, 0);
    // Writes the low n bytes of v from the lowest up, as BMP wants them whatever the machine's own
    // byte order is: put(10, 54, 4) gives 54, 0, 0, 0.
    auto put = [&](std::size_t at, unsigned v, int n) {
        for (int i = 0; i < n; ++i) {
            out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<unsigned>(out.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, kWidth, 4);
    put(22, kHeight, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < kHeight; ++y) {
        // A positive height in the header means that the rows are stored from the bottom up, so
        // row 0 of the page goes into the last row of the file.
        const std::size_t row = 54 + static_cast<std::size_t>(stride) * (kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // The file has blue first, then green, then red.
            out[row + x * 3] = GetBValue(c);
            out[row + x * 3 + 1] = GetGValue(c);
            out[row + x * 3 + 2] = GetRValue(c);
        }
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first in the condition so that the file is closed even after a failed write.
    // Its result counts too, because buffered data may be written only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 0;
    int pageNumber = 1;
    bool widgets = false;
    const char* save = nullptr;
    const char* app = std::getenv("KALEVO_APP_DIR");
    // The folder comes from the environment if it is set there and is otherwise relative to the
    // working directory; --dat replaces the whole path.
    std::string dat = std::string(app ? app : "../app") + "/Kalevo/dat";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--widgets") == 0) {
            widgets = true;
        }
    }
    // Stops one short of the end, as these options need a value; one that stands last is ignored.
    // Values are not skipped, so a value that looks like an option is read as one too. A number
    // that atoi cannot read becomes 0.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--page") == 0) {
            pageNumber = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--save") == 0) {
            save = argv[i + 1];
        } else if (std::strcmp(argv[i], "--dat") == 0) {
            dat = argv[i + 1];
        }
    }
    Skin skin;
    if (!LoadSkin(dat, skin)) {
        return 1;
    }
    // This mode has its own windows and message loop and returns from here, so --page and --save
    // have no effect with it.
    if (widgets) {
        return RunWidgets(skin, dat, seconds);
    }
    g_page = CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, g_page);
    Fill(dc, RECT{0, 0, kWidth, kHeight}, pageNumber == 1 ? kDesk : RGB(58, 62, 68));
    if (pageNumber == 1) {
        DrawLayoutsPage(dc, skin);
    } else {
        // Any number other than 1 comes here. One that does not exist leaves the page in its plain
        // background, and the line printed tells how many there are.
        const int pages = DrawPiecesPages(dc, skin, pageNumber);
        std::printf("skin_sheet: page %d of %d\n", pageNumber, pages);
    }
    // Has to happen while the page is still selected, since SavePage reads it through dc. A
    // failure is only reported and the window opens all the same.
    if (save && !SavePage(dc, save)) {
        std::fprintf(stderr, "skin_sheet: cannot write %s\n", save);
    }
    // The page has to leave this context before the window is shown, because a bitmap can be
    // selected into only one memory context at a time and WM_PAINT selects it into its own.
    SelectObject(dc, old);
    DeleteDC(dc);

    WNDCLASS wc{};
    wc.lpfnWndProc = SheetProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "KalevoSkinSheet";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "KalevoSkinSheet", "Kalevo skin", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
    if (!hwnd) {
        return 1;
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (seconds > 0) {
        // SetTimer counts in milliseconds. With 0 or a negative number no timer is set and the
        // window stays until it is closed by hand.
        SetTimer(hwnd, 1, static_cast<UINT>(seconds) * 1000, nullptr);
    }
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Only after the loop, when the window is gone and no further paint can ask for the page.
    DeleteObject(g_page);
    return 0;
}

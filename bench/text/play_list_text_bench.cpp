// Measuring and drawing a play list of 5,000 rows as the list window does it: a font made for each
// cell, every character measured alone to decide where an ellipsis cuts, then the cell drawn. Latin,
// Hangul and mixed titles, each through three peers on the same rows and the same surface: today's
// drawing calls and faces (Now), the drawing calls and faces text had before glyphs were measured from
// their outlines (Before: every glyph rendered when first measured and kept by its face), and those
// faces behind today's drawing calls (BeforeFaces), which tells the faces' part from the drawing's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/text/reference_text.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal/font_face.h"
#include "platform/gdi/internal/objects.h"
#include "platform/gdi/text_chars.h"

namespace {

constexpr int kRows = 5000;

enum class Script { kLatin, kHangul, kMixed };

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Titles and times as a play list of ordinary songs holds them, the same every run. Hangul titles
// draw on the thousand-odd syllables that make up most song titles.
std::vector<std::pair<std::string, std::string>> Rows(Script script) {
    static const char* const kWords[] = {"Love",  "Night", "Song",   "Blue",  "Dream", "Rain",  "Heart",
                                         "Light", "Road",  "Summer", "Remix", "Live",  "Again", "Tonight"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const auto latin = [&](std::string& out, int words) {
        for (int w = 0; w < words; ++w) {
            out += w ? " " : "";
            out += kWords[next() % std::size(kWords)];
        }
    };
    const auto hangul = [&](std::string& out, int words) {
        for (int w = 0; w < words; ++w) {
            out += w ? " " : "";
            const int syllables = 2 + static_cast<int>(next() % 3);
            for (int s = 0; s < syllables; ++s)
                AppendUtf8(out, static_cast<char32_t>(0xAC00 + (next() % 1200) * 7 % 11172));
        }
    };
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < kRows; ++i) {
        std::string title;
        switch (script) {
        case Script::kLatin:
            latin(title, 2);
            title += " - ";
            latin(title, 2 + static_cast<int>(next() % 4));
            break;
        case Script::kHangul:
            hangul(title, 1);
            title += " - ";
            hangul(title, 2 + static_cast<int>(next() % 3));
            break;
        case Script::kMixed:
            latin(title, 1 + static_cast<int>(next() % 2));
            title += " - ";
            hangul(title, 1 + static_cast<int>(next() % 2));
            title += " (";
            latin(title, 1);
            title += ")";
            break;
        }
        const int seconds = 120 + static_cast<int>(next() % 300);
        rows.emplace_back(title, std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                                     std::to_string(seconds % 60));
    }
    return rows;
}

// The faces and the drawing calls a peer measures and draws with.
struct Peer {
    // The face behind each font made; null leaves it to the drawing calls.
    std::shared_ptr<gdi::FontFace> (*resolve)(const LOGFONT&);
    BOOL (*extent)(HDC, const char*, int, SIZE*);
    int (*draw)(HDC, const char*, int, RECT*, UINT);
};

std::shared_ptr<gdi::FontFace> Unresolved(const LOGFONT&) {
    return nullptr;
}

constexpr Peer kNow{&Unresolved, &GetTextExtentPoint32, &DrawText};
constexpr Peer kBefore{&reference_text::Resolve, &reference_text::GetTextExtentPoint32,
                       &reference_text::DrawText};
constexpr Peer kBeforeFaces{&reference_text::Resolve, &GetTextExtentPoint32, &DrawText};

// A font as the list window makes one for each cell.
HFONT CellFont(const Peer& peer) {
    HFONT font = CreateFont(11, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, "Gulim");
    if (auto object = gdi::LookupAs<gdi::Font>(font)) {
        const std::lock_guard lock(gdi::FontLock());
        object->face = peer.resolve(object->log);
    }
    return font;
}

int Measure(const Peer& peer, HDC dc, std::string_view text) {
    SIZE size{};
    peer.extent(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// One cell: each character measured alone; a text wider than the cell is cut before an ellipsis.
void DrawCell(const Peer& peer, HDC dc, const std::string& text, RECT cell, UINT format) {
    HFONT font = CellFont(peer);
    HGDIOBJ old = SelectObject(dc, font);
    const int room = cell.right - cell.left;
    std::vector<std::pair<std::string_view, int>> widths;
    int total = 0;
    for (std::string_view c : plat::SplitTextCharacters(text)) {
        widths.emplace_back(c, Measure(peer, dc, c));
        total += widths.back().second;
    }
    std::string shown = text;
    if (total > room) {
        const int allowance = room - Measure(peer, dc, "...");
        shown.clear();
        int sum = 0;
        for (const auto& [c, width] : widths) {
            sum += width;
            if (sum > allowance)
                break;
            shown.append(c);
        }
        shown += "...";
    }
    peer.draw(dc, shown.data(), static_cast<int>(shown.size()), &cell, format);
    SelectObject(dc, old);
    DeleteObject(font);
}

// A list row's band: the numbered title on the left, the time on the right.
struct Band {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* pixels = nullptr;
    static constexpr int kWidth = 360, kHeight = 14;

    Band() {
        const BITMAPINFO info = TopDownBitmapInfo(kWidth, kHeight);
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        pixels = static_cast<std::uint32_t*>(bits);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 255, 0));
    }
    ~Band() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    std::vector<std::uint32_t> Picture() const { return {pixels, pixels + kWidth * kHeight}; }
    void Clear() { std::fill(pixels, pixels + kWidth * kHeight, 0xFFFFFFu); }
};

void DrawRow(const Peer& peer, Band& band, std::size_t r, const std::pair<std::string, std::string>& row) {
    const int split = Band::kWidth * 4 / 5;
    const std::string numbered = std::to_string(r + 1) + "." + row.first;
    DrawCell(peer, band.dc, numbered, RECT{2, 0, split, Band::kHeight - 1}, DT_VCENTER | DT_SINGLELINE);
    DrawCell(peer, band.dc, row.second, RECT{split + 1, 0, Band::kWidth - 3, Band::kHeight - 1},
             DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void DrawList(const Peer& peer, Band& band, const std::vector<std::pair<std::string, std::string>>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        DrawRow(peer, band, r, rows[r]);
    }
}

// Whether the peer draws the first rows as today's calls draw them: the peers must do the same work.
bool DrawsAsNow(const Peer& peer, const std::vector<std::pair<std::string, std::string>>& rows) {
    Band mine, now;
    for (std::size_t r = 0; r < 200; ++r) {
        mine.Clear();
        now.Clear();
        DrawRow(peer, mine, r, rows[r]);
        DrawRow(kNow, now, r, rows[r]);
        if (mine.Picture() != now.Picture()) {
            return false;
        }
    }
    return true;
}

void PlayList(benchmark::State& state, const Peer& peer, Script script) {
    const auto rows = Rows(script);
    if (!DrawsAsNow(peer, rows)) {
        state.SkipWithError("the peers draw different pixels");
        return;
    }
    Band band;
    DrawList(peer, band, rows); // fonts found, glyphs met once: every pass after draws a known list
    for (auto _ : state) {
        DrawList(peer, band, rows);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Before(benchmark::State& state, Script script) {
    PlayList(state, kBefore, script);
}
void BeforeFaces(benchmark::State& state, Script script) {
    PlayList(state, kBeforeFaces, script);
}
void Now(benchmark::State& state, Script script) {
    PlayList(state, kNow, script);
}

} // namespace

// Each script's peers side by side; the ratio of a pair's times is Now / Before.
BENCHMARK_CAPTURE(Before, Latin, Script::kLatin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BeforeFaces, Latin, Script::kLatin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Now, Latin, Script::kLatin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Before, Hangul, Script::kHangul)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BeforeFaces, Hangul, Script::kHangul)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Now, Hangul, Script::kHangul)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Before, Mixed, Script::kMixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BeforeFaces, Mixed, Script::kMixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Now, Mixed, Script::kMixed)->Unit(benchmark::kMillisecond);

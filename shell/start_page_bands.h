// How a laid-out start page reaches the view: in bands of rows the trial draws into memory both
// processes map. The player makes one sealed anonymous file for each trial before it starts, of a fixed
// size of which only what is drawn takes memory; it holds a few slots, each room for one band. The view
// asks for the bands it shows and those a screen around them, the trial draws each into the slot it is
// told, and the view reads the rows from there: no pixel is copied or encoded between the processes.
// A band a slot held is drawn again when it is wanted after its slot went to another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The file of slots, sparse: its pages take memory only once drawn on.
inline constexpr std::size_t kStartPageShareBytes = 48u << 20;
// A slot's pixels at most: a band of an ordinary page is the view's height.
inline constexpr std::size_t kStartPageSlotBytes = 4u << 20;
// A page as laid out: past these it is cut, and the view marks where.
inline constexpr int kMaxStartPageWidth = 4096;
inline constexpr int kMaxStartPageHeight = 1 << 20;

struct StartPageBands {
    int width = 0;  // of the page
    int height = 0; // of the page
    int bandHeight = 1;
    int slots = 0;

    int Count() const { return height <= 0 ? 0 : (height + bandHeight - 1) / bandHeight; }
    int BandOf(int y) const { return std::clamp(y, 0, std::max(0, height - 1)) / bandHeight; }
    int Top(int band) const { return band * bandHeight; }
    int Rows(int band) const { return std::clamp(height - band * bandHeight, 0, bandHeight); }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * 4; }
    // Slots start on pages of memory, so that no two share one.
    std::size_t SlotStride() const {
        return (RowBytes() * static_cast<std::size_t>(bandHeight) + 4095) / 4096 * 4096;
    }
    std::size_t SlotOffset(int slot) const { return SlotStride() * static_cast<std::size_t>(slot); }
    // How many bands the view keeps drawn at once: the screen and a screen around it.
    int Window() const { return std::max(1, slots - 1); }
};

// The bands of a page of `width` x `height` (within the bounds above) for a view `viewHeight` tall: a
// band as tall as the view where its slot holds it, and enough slots for the view's screen, a screen
// below it and half of one above.
inline StartPageBands StartPageBandsFor(int width, int height, int viewHeight) {
    StartPageBands bands;
    bands.width = std::clamp(width, 1, kMaxStartPageWidth);
    bands.height = std::clamp(height, 1, kMaxStartPageHeight);
    const std::size_t rowBytes = bands.RowBytes();
    const int fit = static_cast<int>(std::max<std::size_t>(1, kStartPageSlotBytes / rowBytes));
    bands.bandHeight = std::clamp(std::min(viewHeight, fit), 1, bands.height);
    const int wanted = (5 * std::max(1, viewHeight) / 2 + bands.bandHeight - 1) / bands.bandHeight + 2;
    const int room = static_cast<int>(kStartPageShareBytes / bands.SlotStride());
    bands.slots = std::clamp(wanted, 1, room);
    return bands;
}

// What passes on the trial's socket, one message a packet. The trial says it is ready (with its own
// processor time then, so that its warm-up is not the page's), the player gives it its page, the trial
// says the page is laid out and its first screen drawn (its report then waits in its output file), and
// then the player asks for bands, each answered when drawn.
struct StartPageTrialMessage {
    enum Kind : std::uint32_t { Ready = 1, Page, Opened, Draw, Drawn };
    std::uint32_t kind = 0;
    std::uint32_t band = 0;
    std::uint32_t slot = 0;
    std::uint32_t spare = 0;
    std::uint64_t value = 0; // Ready: the trial's CPU time; Drawn: the band's draw time, microseconds
};

// How a laid-out start page reaches the view: in bands of rows the trial draws into memory the player
// maps. The player makes one sealed anonymous file for each trial before it starts, of a fixed size of
// which only what is drawn takes memory; it holds a few slots, each room for one band. The view asks for
// the bands it shows and those a screen around them, the trial writes each into the slot it is told,
// and the view reads the rows from there, mapped read-only: no pixel is copied or encoded between the
// processes. A band a slot held is drawn again when it is wanted after its slot went to another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Which band the trial draws next, and into which slot, as the view asks: kept by the player under
// the trial's lock. The view asks for its screen's bands first, then those it may show next. A screen
// the trial has begun is finished before the next: the view shows only screens drawn whole, and a drag
// faster than the trial would otherwise leave every screen half drawn and the view on its last one.
// Then the screen asked for last comes first; what is no longer asked for is dropped, and its slot
// given to what is.
class StartPageBandPlan {
public:
    struct Slot {
        enum class State : std::uint8_t { Free, Queued, Drawing, Drawn };
        int band = -1;
        State state = State::Free;
        std::uint64_t used = 0; // when last wanted, to give up the longest unwanted first
    };

    // `count` bands of a page, `slots` slots; the first screen's `first` bands from `from` drawn.
    void Reset(int count, int slots, int from, int first) {
        count_ = count;
        slots_.assign(static_cast<std::size_t>(std::max(0, slots)), Slot{});
        queue_.clear();
        screen_.clear();
        finishing_.clear();
        for (int slot = 0; slot < std::min(first, slots); ++slot) {
            slots_[static_cast<std::size_t>(slot)] = {from + slot, Slot::State::Drawn, ++useCount_};
        }
    }

    // The view's bands: the first `screen` of them are what it shows.
    void Want(const std::vector<int>& asked, std::size_t screen) {
        std::vector<int> bands;
        const auto add = [&bands, this](int band) {
            if (band >= 0 && band < count_ && std::find(bands.begin(), bands.end(), band) == bands.end()) {
                bands.push_back(band);
            }
        };
        if (!Whole(finishing_)) {
            for (const int band : finishing_) {
                add(band);
            }
        } else {
            finishing_.clear();
        }
        screen_.clear();
        for (std::size_t i = 0; i < asked.size(); ++i) {
            add(asked[i]);
            if (i < screen && asked[i] >= 0 && asked[i] < count_) {
                screen_.push_back(asked[i]);
            }
        }
        const auto wanted = [&bands](int band) {
            return std::find(bands.begin(), bands.end(), band) != bands.end();
        };
        queue_.clear();
        for (Slot& slot : slots_) {
            if (slot.state == Slot::State::Queued && !wanted(slot.band)) {
                slot = {};
            }
        }
        for (const int band : bands) {
            const auto held = std::find_if(slots_.begin(), slots_.end(),
                                           [band](const Slot& slot) { return slot.band == band; });
            if (held != slots_.end()) {
                held->used = ++useCount_;
                if (held->state == Slot::State::Queued) {
                    queue_.push_back(static_cast<int>(held - slots_.begin()));
                }
                continue;
            }
            // The slot free or unwanted the longest; never one the trial is drawing into.
            Slot* victim = nullptr;
            for (Slot& slot : slots_) {
                if (slot.state == Slot::State::Drawing || (slot.band >= 0 && wanted(slot.band))) {
                    continue;
                }
                if (!victim || slot.used < victim->used) {
                    victim = &slot;
                }
            }
            if (!victim) {
                break;
            }
            *victim = {band, Slot::State::Queued, ++useCount_};
            queue_.push_back(static_cast<int>(victim - slots_.data()));
        }
    }

    // The slot whose band the trial draws next, now drawing; -1 when nothing is asked for.
    int Next() {
        if (queue_.empty()) {
            return -1;
        }
        const int slot = queue_.front();
        queue_.erase(queue_.begin());
        Slot& next = slots_[static_cast<std::size_t>(slot)];
        next.state = Slot::State::Drawing;
        if (finishing_.empty() && std::find(screen_.begin(), screen_.end(), next.band) != screen_.end()) {
            finishing_ = screen_;
        }
        return slot;
    }

    // The trial's answer for a slot it drew into: drawn, or given up.
    void Drawn(int slot, bool drawn) {
        if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
            return;
        }
        Slot& done = slots_[static_cast<std::size_t>(slot)];
        if (drawn) {
            done.state = Slot::State::Drawn;
        } else {
            done = {};
        }
        if (Whole(finishing_)) {
            finishing_.clear();
        }
    }

    // The trial ended: what was asked for and not drawn never will be.
    void End() {
        for (Slot& slot : slots_) {
            if (slot.state == Slot::State::Queued || slot.state == Slot::State::Drawing) {
                slot = {};
            }
        }
        queue_.clear();
        finishing_.clear();
    }

    // The slot a band is drawn in, or -1.
    int DrawnIn(int band) const {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].band == band && slots_[i].state == Slot::State::Drawn) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    const Slot& At(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // The bands drawn now, in no order.
    std::vector<int> DrawnBands() const {
        std::vector<int> bands;
        for (const Slot& slot : slots_) {
            if (slot.state == Slot::State::Drawn) {
                bands.push_back(slot.band);
            }
        }
        return bands;
    }

private:
    bool Whole(const std::vector<int>& bands) const {
        return std::all_of(bands.begin(), bands.end(), [this](int band) { return DrawnIn(band) >= 0; });
    }

    int count_ = 0;
    std::vector<Slot> slots_;
    std::vector<int> queue_;     // slots to draw, in order
    std::vector<int> screen_;    // the bands of the screen asked for last
    std::vector<int> finishing_; // those of the screen begun, until it is drawn whole
    std::uint64_t useCount_ = 0;
};

// What passes on the trial's socket, one message a packet. The trial says it is ready (with its own
// processor time then, so that its warm-up is not the page's), the player gives it its page, the trial
// says the page is laid out and its first screen drawn (its report then waits in its output file), and
// then the player asks for bands, each answered when drawn. The trial says when the page first asks for
// a picture, so that a bound passed names the pictures' decoding only for a page that has some.
struct StartPageTrialMessage {
    enum Kind : std::uint32_t { Ready = 1, Page, Opened, Draw, Drawn, Pictures };
    std::uint32_t kind = 0;
    std::uint32_t band = 0;
    std::uint32_t slot = 0;
    std::uint32_t spare = 0;
    std::uint64_t value = 0; // Ready: the trial's CPU time; Drawn: the band's draw time, microseconds
};

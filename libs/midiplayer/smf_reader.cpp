#include "libs/midiplayer/smf_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tonewire {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint16_t Be16(const std::uint8_t* p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}

// A bounded cursor over one chunk: every read fails instead of passing the end.
struct ByteReader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool overlong = false; // a quantity's fourth byte still asked for another

    bool AtEnd() const { return p >= end; }
    std::size_t Left() const { return std::size_t(end - p); }
    bool Byte(std::uint8_t& out) {
        if (p >= end)
            return false;
        out = *p++;
        return true;
    }
    bool Peek(std::uint8_t& out) const {
        if (p >= end)
            return false;
        out = *p;
        return true;
    }
    // Variable-length quantity: at most four bytes, as the file format allows. False when the bytes
    // run out first, or (marked `overlong`) when the fourth byte still asks for another.
    bool Vlq(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!Byte(b))
                return false;
            out = out << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        overlong = true;
        return false;
    }
    bool Skip(std::uint32_t n) {
        if (n > Left())
            return false;
        p += n;
        return true;
    }
};

struct RawEvent {
    std::uint64_t tick;
    std::uint32_t message;
    std::uint32_t track;
};

struct RawTempo {
    std::uint64_t tick;
    std::uint32_t usPerQuarter;
};

struct TrackResult {
    std::uint64_t endTick = 0; // of the last event read intact
    bool damaged = false;      // a byte stood where no byte of its kind may stand
};

int DataBytesOf(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Reads one track chunk. Where the bytes run out inside an event, `complete` decides: a chunk cut by
// the end of the file keeps what came before (a file cut short still plays up to the cut), while a
// chunk whose declared length is all in the file cannot end inside an event unless its bytes or its
// length were damaged. A byte that cannot stand where it stands marks the track damaged too: a data
// byte with no status to run on, a status byte among the data, a meta type of 0x80 or more, a
// quantity of five bytes or more, a tempo that is not three bytes long, an end of track before the end
// of the file in a chunk that claims to run past it, or a system message that has no place in a file.
// After such a byte nothing read so far can be trusted either (flipped bits turn notes into huge
// delta times long before the reader trips), so the caller refuses the whole file.
TrackResult ReadTrack(ByteReader in, bool complete, std::uint32_t track, std::vector<RawEvent>& events,
                      std::vector<RawTempo>& tempos) {
    TrackResult result;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    auto damaged = [&result] {
        result.damaged = true;
        return result;
    };
    auto ranOut = [&] { return complete || in.overlong ? damaged() : result; };
    while (!in.AtEnd()) {
        std::uint32_t delta;
        if (!in.Vlq(delta)) {
            return ranOut();
        }
        tick += delta;
        std::uint8_t status;
        if (!in.Peek(status)) {
            return ranOut(); // a delta time with no event after it
        }
        if (status & 0x80) {
            in.Byte(status);
        } else if (running) {
            status = running;
        } else {
            return damaged(); // a data byte with no status to run on
        }

        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!in.Byte(type)) {
                return ranOut();
            }
            if (type & 0x80) {
                return damaged();
            }
            if (!in.Vlq(length) || length > in.Left()) {
                return ranOut();
            }
            if (type == 0x51) {
                // A tempo is three bytes. Any other length is a damaged length byte, and the tempo
                // bytes it leaves over read as delta times of days.
                if (length != 3) {
                    return damaged();
                }
                tempos.push_back(
                    {tick, std::uint32_t(in.p[0]) << 16 | std::uint32_t(in.p[1]) << 8 | in.p[2]});
            }
            in.Skip(length);
            result.endTick = tick;
            if (type == 0x2F) {
                // A chunk that claims more than the file holds yet ends before the file does had
                // its length damaged: the tracks after it would be taken for its own bytes.
                if (!complete && !in.AtEnd()) {
                    return damaged();
                }
                break;
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!in.Vlq(length) || !in.Skip(length)) {
                return ranOut();
            }
            result.endTick = tick;
            continue;
        }
        if (status >= 0xF0) {
            return damaged(); // real-time and common messages have no place in a file
        }

        running = status;
        std::uint32_t message = status;
        const int count = DataBytesOf(status);
        for (int i = 0; i < count; ++i) {
            std::uint8_t data;
            if (!in.Byte(data)) {
                return ranOut();
            }
            if (data & 0x80) {
                return damaged(); // a status byte where a data byte belongs
            }
            message |= std::uint32_t(data) << (8 * (i + 1));
        }
        events.push_back({tick, message, track});
        result.endTick = tick;
    }
    return result;
}

// Maps ticks to time along the tempo changes (or the fixed SMPTE rate). Time is kept exactly, in
// microseconds times the division (the sum of ticks times tempo), and rounded only when asked for, so
// that many tempo changes add no rounding error.
class TickClock {
public:
    TickClock(std::uint16_t division, std::vector<TempoPoint> tempos)
        : division_(division), tempos_(std::move(tempos)) {
        if (division_ & 0x8000) {
            const int fps = -static_cast<std::int8_t>(division_ >> 8);
            const int perFrame = division_ & 0xFF;
            const double rate = (fps == 29 ? 30000.0 / 1001.0 : double(fps)) * perFrame;
            usPerTick_ = 1e6 / rate;
        }
        Scaled sum = 0;
        for (std::size_t i = 0; i < tempos_.size(); ++i) {
            if (i > 0)
                sum += Scaled(tempos_[i].tick - tempos_[i - 1].tick) * tempos_[i - 1].usPerQuarter;
            scaled_.push_back(sum);
            tempos_[i].timeUs = Clamp(sum / division_);
        }
    }

    // The time at `tick` in whole milliseconds (rounded down once, from the exact time).
    std::uint32_t TimeMs(std::uint64_t tick) const {
        if (usPerTick_ > 0)
            return ToMs(double(tick) * usPerTick_ / 1000.0);
        auto it = std::upper_bound(tempos_.begin(), tempos_.end(), tick,
                                   [](std::uint64_t t, const TempoPoint& p) { return t < p.tick; });
        const std::size_t at = std::size_t(it - tempos_.begin()) - 1;
        const Scaled exact = scaled_[at] + Scaled(tick - tempos_[at].tick) * tempos_[at].usPerQuarter;
        return ToMs(exact / (Scaled(division_) * 1000));
    }

    const std::vector<TempoPoint>& Tempos() const { return tempos_; }

private:
    using Scaled = unsigned __int128;
    static constexpr std::uint32_t kMaxMs = std::numeric_limits<std::uint32_t>::max();

    static std::uint64_t Clamp(Scaled us) {
        constexpr std::uint64_t kMaxUs = std::uint64_t(kMaxMs) * 1000;
        return us > kMaxUs ? kMaxUs : std::uint64_t(us);
    }
    static std::uint32_t ToMs(Scaled ms) { return ms > kMaxMs ? kMaxMs : std::uint32_t(ms); }
    static std::uint32_t ToMs(double ms) { return ms >= double(kMaxMs) ? kMaxMs : std::uint32_t(ms); }

    std::uint16_t division_;
    std::vector<TempoPoint> tempos_;
    std::vector<Scaled> scaled_; // the exact time of each tempo point
    double usPerTick_ = 0;
};

// The tempo map: one point per change in tick order (the last change at one tick wins); the clock
// fills in the time of each.
std::vector<TempoPoint> BuildTempoMap(std::vector<RawTempo> raw) {
    std::stable_sort(raw.begin(), raw.end(),
                     [](const RawTempo& a, const RawTempo& b) { return a.tick < b.tick; });
    std::vector<TempoPoint> map{{0, 0, kDefaultTempo}};
    for (const RawTempo& change : raw) {
        // A tempo of 0 would stop time; the slowest step forward is one microsecond per quarter.
        const std::uint32_t tempo = std::max<std::uint32_t>(change.usPerQuarter, 1);
        TempoPoint& last = map.back();
        if (change.tick == last.tick) {
            last.usPerQuarter = tempo;
            continue;
        }
        map.push_back({change.tick, 0, tempo});
    }
    return map;
}

} // namespace

bool LooksLikeSmf(std::span<const std::uint8_t> head) {
    if (head.size() < kSmfProbeBytes)
        return false;
    const std::uint8_t* p = head.data();
    if (p[0] != 'M' || p[1] != 'T' || p[2] != 'h' || p[3] != 'd' || Be32(p + 4) < 6)
        return false;
    const std::uint16_t format = Be16(p + 8);
    const std::uint16_t division = Be16(p + 12);
    if (format > 1 || division == 0)
        return false;
    // SMPTE division: a frame rate in the high byte and a non-zero tick count per frame.
    if (division & 0x8000) {
        const int fps = -static_cast<std::int8_t>(division >> 8);
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (division & 0xFF) == 0)
            return false;
    }
    return true;
}

std::optional<SmfSong> ReadSmf(std::span<const std::uint8_t> bytes) {
    if (!LooksLikeSmf(bytes))
        return std::nullopt;
    const std::uint8_t* base = bytes.data();
    const std::uint32_t headerLength = Be32(base + 4);
    if (headerLength > bytes.size() - 8)
        return std::nullopt;

    SmfSong song;
    song.format = Be16(base + 8);
    song.division = Be16(base + 12);
    const std::uint32_t declaredTracks = Be16(base + 10);

    std::vector<RawEvent> raw;
    std::vector<RawTempo> rawTempos;
    std::vector<std::uint64_t> endTicks;
    std::size_t pos = 8 + std::size_t(headerLength);
    std::uint32_t tracks = 0;
    bool strayBytes = false; // a chunk of another type, or a tail that cannot begin a track
    while (tracks < declaredTracks && bytes.size() - pos >= 8) {
        const std::uint8_t* chunk = base + pos;
        const std::uint32_t length = Be32(chunk + 4);
        const std::size_t available = bytes.size() - pos - 8;
        // A chunk that claims more bytes than the file holds is read up to the end of the file.
        const bool complete = length <= available;
        const std::size_t body = complete ? length : available;
        if (chunk[0] == 'M' && chunk[1] == 'T' && chunk[2] == 'r' && chunk[3] == 'k') {
            ByteReader in{chunk + 8, chunk + 8 + body};
            const TrackResult read = ReadTrack(in, complete, tracks, raw, rawTempos);
            if (read.damaged)
                return std::nullopt;
            endTicks.push_back(read.endTick);
            ++tracks;
        } else {
            strayBytes = true;
        }
        pos += 8 + body;
    }
    // A tail too short for a chunk header is a track header cut by the end of the file only when it
    // begins like one.
    const std::size_t tail = bytes.size() - pos;
    if (tail > 0 && std::memcmp(base + pos, "MTrk", std::min<std::size_t>(tail, 4)) != 0)
        strayBytes = true;
    // Chunks of other types may stand between the tracks and are skipped. But when the file ends
    // short of the tracks its header counts, the stray bytes stood where a track was due: a track
    // header with one bit flipped in its type, or a length that sent the reader into the middle of a
    // track, would otherwise drop whole tracks without a word.
    if (tracks < declaredTracks && strayBytes)
        return std::nullopt;
    // A file without a single intact channel event is no song, whatever its header says.
    if (tracks == 0 || raw.empty())
        return std::nullopt;

    std::stable_sort(raw.begin(), raw.end(),
                     [](const RawEvent& a, const RawEvent& b) { return a.tick < b.tick; });
    const TickClock clock(song.division, BuildTempoMap(std::move(rawTempos)));
    song.tempos = clock.Tempos();
    song.events.reserve(raw.size());
    for (const RawEvent& e : raw) {
        const std::uint32_t tick = std::uint32_t(std::min<std::uint64_t>(e.tick, 0xFFFFFFFFu));
        song.events.push_back({clock.TimeMs(e.tick), tick, e.message, e.track});
        song.channelMask |= std::uint16_t(1u << (e.message & 0x0F));
    }
    for (std::uint64_t endTick : endTicks)
        song.lengthMs = std::max(song.lengthMs, clock.TimeMs(endTick));
    if (!song.events.empty())
        song.lengthMs = std::max(song.lengthMs, song.events.back().timeMs);
    return song;
}

std::uint32_t TempoAt(const SmfSong& song, std::uint32_t timeMs) {
    std::uint32_t tempo = kDefaultTempo;
    for (const TempoPoint& p : song.tempos) {
        if (p.timeUs / 1000 > timeMs)
            break;
        tempo = p.usPerQuarter;
    }
    return tempo;
}

} // namespace tonewire

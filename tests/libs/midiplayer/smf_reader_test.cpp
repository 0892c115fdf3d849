#include "libs/midiplayer/smf_reader.h"

#include <gtest/gtest.h>

#include "tests/libs/midiplayer/smf_builder.h"

using namespace testsmf;
using tonewire::ReadSmf;

namespace {

struct Timed {
    std::uint32_t ms;
    std::uint32_t message;
    bool operator==(const Timed&) const = default;
};

std::vector<Timed> TimesOf(const tonewire::SmfSong& song) {
    std::vector<Timed> out;
    for (const auto& e : song.events)
        out.push_back({e.timeMs, e.message});
    return out;
}

} // namespace

// Tempo lives in the first track; the notes in two others are merged by time. At 480 ticks per
// quarter: 500000 us per quarter until tick 960, then 250000.
TEST(SmfReader, EventTimesFollowTempoChangesAcrossTracks) {
    Track tempo;
    tempo.Tempo(0, 500000).Tempo(960, 250000).End();
    Track a;
    a.Event(0, {0x90, 60, 100})
        .Event(480, {62, 90})
        .Event(480, {0x80, 60, 0})
        .Event(480, {0x90, 64, 80})
        .End();
    Track b;
    b.Event(1200, {0x91, 48, 70}).End(240);
    auto song = ReadSmf(File(1, 480, {tempo, a, b}));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->format, 1);
    const std::vector<Timed> expected = {
        {0, 0x00643C90u},    // tick 0
        {500, 0x005A3E90u},  // tick 480, running status
        {1000, 0x00003C80u}, // tick 960, the tempo changes here
        {1125, 0x00463091u}, // tick 1200 in the other track
        {1250, 0x00504090u}, // tick 1440
    };
    EXPECT_EQ(TimesOf(*song), expected);
    EXPECT_EQ(song->lengthMs, 1250u);
    EXPECT_EQ(song->events[3].track, 2u);
    EXPECT_EQ(song->channelMask, 0x0003);
    EXPECT_EQ(tonewire::TempoAt(*song, 999), 500000u);
    EXPECT_EQ(tonewire::TempoAt(*song, 1000), 250000u);
}

TEST(SmfReader, SmpteDivisionCountsTicksAsFrames) {
    // 25 frames per second, 40 ticks per frame: one tick is one millisecond whatever the tempo says.
    Track t;
    t.Tempo(0, 1000000).Event(0, {0x90, 60, 1}).Event(250, {0x90, 61, 1}).End(750);
    auto song = ReadSmf(File(0, 0xE728, {t}));
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 2u);
    EXPECT_EQ(song->events[1].timeMs, 250u);
    EXPECT_EQ(song->lengthMs, 1000u);
}

// A file cut short plays up to the cut; a byte that cannot stand where it stands refuses the whole
// file, in whichever track it stands, since what was read before it cannot be trusted either.
TEST(SmfReader, DamagedFilesAreRefusedAndCutFilesReadUpToTheCut) {
    Track good;
    good.Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0}).End();
    const Bytes file = File(0, 96, {good});

    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
        std::size_t events;
    };
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> with) {
        Bytes b = file;
        std::copy(with.begin(), with.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    Track noStatus;
    noStatus.Event(0, {60, 100}).Event(0, {0x90, 61, 1});
    Track badData;
    badData.Event(0, {0x90, 60, 1}).Event(0, {0x90, 0x85, 1}).Event(0, {0x90, 62, 1});
    Track longMeta;
    longMeta.Event(0, {0x90, 60, 1}).Event(0, {0xFF, 0x01, 0x7F, 'x'});
    Track endlessVlq;
    endlessVlq.Event(0, {0x90, 60, 1});
    endlessVlq.body.insert(endlessVlq.body.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 61, 1});
    Track hugeDeltas;
    for (int i = 0; i < 40; ++i)
        hugeDeltas.Event(0x0FFFFFFF, {0x90, 60, 1});
    Track zeroTempo;
    zeroTempo.Tempo(0, 0).Event(10, {0x90, 60, 1}).Event(10, {0x90, 61, 1});
    // A bit flipped in a track's first status byte (the meta event 0xFF read as the data byte 0x7F):
    // what follows would read as delta times of hours.
    Track flippedFirstStatus;
    flippedFirstStatus.body = {0x00, 0x7F, 0x03, 0x8F, 0xFF, 0xFF, 0x7F, 0x90, 60, 1, 0x00, 0xFF, 0x2F, 0x00};
    Track badMetaType;
    badMetaType.Event(0, {0x90, 60, 1}).Event(0, {0xFF, 0x81, 0x00});
    Track systemCommon;
    systemCommon.Event(0, {0x90, 60, 1}).Event(0, {0xF4}).Event(0, {0x90, 61, 1});

    const std::vector<Case> cases = {
        {"complete", file, true, 2},
        {"empty", {}, false, 0},
        {"header cut short", Bytes(file.begin(), file.begin() + 12), false, 0},
        {"header length past the end", patched(4, {0x00, 0x00, 0xFF, 0xFF}), false, 0},
        {"division 0", patched(12, {0x00, 0x00}), false, 0},
        {"format 2", patched(8, {0x00, 0x02}), false, 0},
        {"odd SMPTE rate", patched(12, {0xE5, 0x10}), false, 0},
        {"no track chunk", Bytes(file.begin(), file.begin() + 14), false, 0},
        {"track length past the end", patched(18, {0x7F, 0xFF, 0xFF, 0xFF}), true, 2},
        {"track cut inside an event", Bytes(file.begin(), file.end() - 5), true, 1},
        {"data byte without a status", File(0, 96, {noStatus}), false, 0},
        {"tempo and end only", File(0, 96, {Track().Tempo(0, 400000).End(960)}), false, 0},
        {"status byte inside the data", File(0, 96, {badData}), false, 0},
        {"meta longer than its complete chunk", File(0, 96, {longMeta}), false, 0},
        {"delta of five bytes", File(0, 96, {endlessVlq}), false, 0},
        {"first status flipped to a data byte", File(0, 96, {flippedFirstStatus}), false, 0},
        {"the same in a later track", File(1, 96, {good, flippedFirstStatus}), false, 0},
        {"status byte inside a later track's data", File(1, 96, {good, badData}), false, 0},
        {"meta type of 0x80 or more", File(0, 96, {badMetaType}), false, 0},
        {"system common message", File(0, 96, {systemCommon}), false, 0},
        {"huge deltas", File(0, 1, {hugeDeltas}), true, 40},
        {"tempo 0", File(0, 96, {zeroTempo}), true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto song = ReadSmf(c.bytes);
        ASSERT_EQ(song.has_value(), c.accepted);
        if (!song)
            continue;
        EXPECT_EQ(song->events.size(), c.events);
        for (std::size_t i = 1; i < song->events.size(); ++i)
            EXPECT_LE(song->events[i - 1].timeMs, song->events[i].timeMs);
    }
}

// Where a track's bytes run out inside an event, the chunk's declared length decides. A chunk that is
// all in the file cannot end there unless its length or its bytes were damaged (a lone status byte
// after a huge delta once opened as a six-hour song), so the file is refused. The same bytes at the
// end of a file cut short (its chunk claims more than is left) play up to the cut, and the length
// counts only what was read intact: a delta time or a meta event cut by the end adds nothing.
TEST(SmfReader, ATrackEndingInsideAnEventIsDamageUnlessTheFileWasCut) {
    Track note;
    note.Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0});
    auto noteThen = [&note](std::initializer_list<std::uint8_t> tail) {
        Track t = note;
        t.body.insert(t.body.end(), tail);
        return t;
    };
    // The 35-byte file: a note on, a delta of 0x3FFFFF ticks (0x81 0xFF 0xFF 0x7F), the note off, and a
    // status byte alone at the chunk's end.
    Track sixHours;
    sixHours.Event(0, {0x90, 60, 100}).Event(0x3FFFFF, {0x80, 60, 0});
    sixHours.body.insert(sixHours.body.end(), {0x00, 0x90});
    ASSERT_EQ(File(0, 96, {sixHours}).size(), 35u);

    struct Case {
        const char* what;
        Track track;
        std::size_t events;     // read from the cut file
        std::uint32_t lengthMs; // of the cut file
    };
    const Case cases[] = {
        {"a lone status byte after a huge delta", sixHours, 2, 21845328},
        {"inside a delta time", noteThen({0x81, 0xFF}), 2, 500},
        {"a delta time with no event", noteThen({0x81, 0xFF, 0xFF, 0x7F}), 2, 500},
        {"inside a channel message", noteThen({0x8F, 0xFF, 0xFF, 0x7F, 0x90, 61}), 2, 500},
        {"inside running-status data", noteThen({0x00, 61}), 2, 500},
        {"a meta event without its type", noteThen({0x00, 0xFF}), 2, 500},
        {"a meta event without its length", noteThen({0x00, 0xFF, 0x01}), 2, 500},
        {"a meta event longer than what is left", noteThen({0x8F, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x7F, 'x'}),
         2, 500},
        {"a system exclusive event longer than what is left", noteThen({0x00, 0xF0, 0x05, 0x7E}), 2, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes complete = File(0, 96, {c.track});
        EXPECT_FALSE(ReadSmf(complete));
        Bytes cut = complete;
        cut[21] = 0xFF; // the chunk's length now claims more than the file holds
        auto song = ReadSmf(cut);
        ASSERT_TRUE(song);
        EXPECT_EQ(song->events.size(), c.events);
        EXPECT_EQ(song->lengthMs, c.lengthMs);
    }

    // A chunk whose declared length is shorter than its events ends inside one of them: refused too,
    // in whichever track it stands. Ending exactly between two events leaves a well-formed track.
    Track good;
    good.Event(0, {0x90, 60, 100}).Event(96, {0x80, 60, 0}).End();
    auto shortened = [](Bytes file, std::size_t chunkAt, std::uint8_t by) {
        file[chunkAt + 7] = std::uint8_t(file[chunkAt + 7] - by);
        return file;
    };
    const Bytes one = File(0, 96, {good});
    const Bytes two = File(1, 96, {good, good});
    const std::size_t second = 14 + 8 + good.body.size();
    EXPECT_FALSE(ReadSmf(shortened(one, 14, 1))); // inside the end of track
    EXPECT_FALSE(ReadSmf(shortened(one, 14, 6))); // inside the note off
    EXPECT_FALSE(ReadSmf(shortened(two, second, 2)));
    EXPECT_TRUE(ReadSmf(shortened(one, 14, 4))); // the end of track left out whole
}

// One flipped bit in a track's chunk header once dropped whole tracks without a word (its type no
// longer "MTrk", or its length sending the reader past the tracks after it), and one in a tempo's
// length byte (3 to 1) turned a 10-second file into weeks. Chunks of other types stay skipped as long
// as every track the header counts is found.
TEST(SmfReader, DamagedTrackHeadersAndTempoLengthsRefuseTheFile) {
    Track tempo;
    tempo.Tempo(0, 500000).Tempo(960, 400000).End();
    Track a;
    a.Event(0, {0x90, 60, 100}).Event(480, {0x80, 60, 0}).End();
    Track b;
    b.Event(0, {0x91, 48, 70}).Event(1920, {0x81, 48, 0}).End();
    const Bytes file = File(1, 480, {tempo, a, b});
    const std::size_t aAt = 14 + 8 + tempo.body.size();
    const std::size_t bAt = aAt + 8 + a.body.size();
    const std::size_t tempoLength = 14 + 8 + 3; // after the delta, 0xFF and 0x51
    auto flipped = [](Bytes bytes, std::size_t at, std::uint8_t mask) {
        bytes[at] ^= mask;
        return bytes;
    };
    auto withOtherChunk = [](Bytes bytes, std::size_t at) {
        const Bytes other = Chunk("XFIH", {1, 2, 3, 4});
        bytes.insert(bytes.begin() + std::ptrdiff_t(at), other.begin(), other.end());
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"intact", file, true},
        {"a chunk of another type between tracks", withOtherChunk(file, aAt), true},
        {"a chunk of another type after the last track", withOtherChunk(file, file.size()), true},
        {"the last track's length past the end of the file", flipped(file, bAt + 4, 0x40), true},
        {"a track's type flipped", flipped(file, aAt + 3, 0x01), false},
        {"the last track's type flipped", flipped(file, bAt, 0x20), false},
        {"a track's type flipped beside a chunk of another type",
         withOtherChunk(flipped(file, bAt + 1, 0x04), aAt), false},
        {"a track's length past the end of the file", flipped(file, aAt + 4, 0x40), false},
        {"a track's length reaching into the next track", flipped(file, aAt + 7, 0x10), false},
        {"a track's length ending just before its end of track", flipped(file, aAt + 7, 0x04), false},
        {"a tempo of one byte", flipped(file, tempoLength, 0x02), false},
        {"a tempo of seven bytes", flipped(file, tempoLength, 0x04), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto song = ReadSmf(c.bytes);
        ASSERT_EQ(song.has_value(), c.accepted);
        if (song) {
            EXPECT_EQ(song->events.size(), 4u);
            EXPECT_EQ(song->lengthMs, 1800u);
        }
    }
}

// Thousands of tempo changes one tick apart, each segment 0.99 us past a whole microsecond: rounding
// each segment would put the last note about 20 ms early.
TEST(SmfReader, ManyTempoChangesAddNoRoundingError) {
    constexpr std::uint32_t kTempo = 96 * 5208 + 95; // 5208.99 us per tick at 96 ticks per quarter
    constexpr int kChanges = 20000;
    Track t;
    t.Event(0, {0x90, 60, 100});
    for (int i = 0; i < kChanges; ++i)
        t.Tempo(i == 0 ? 0 : 1, kTempo + std::uint32_t(i % 2)); // alternate so that each is a change
    t.Event(0, {0x80, 60, 0}).End();
    auto song = ReadSmf(File(0, 96, {t}));
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 2u);
    // Segments 0..kChanges-2 each last one tick: half at kTempo, half at kTempo + 1 (ms rounded down).
    const std::uint64_t scaled = std::uint64_t(kChanges - 1) * kTempo + (kChanges - 1) / 2;
    EXPECT_EQ(song->events[1].timeMs, scaled / 96 / 1000);
    EXPECT_EQ(song->lengthMs, song->events[1].timeMs);
}

TEST(SmfReader, ProbeRefusesOtherFormatsFromTheirFirstBytes) {
    const std::string riff = "RIFF\x24\x08\x00\x00WAVEfmt ";
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x21", 10) + "\xFF\xFB\x90\x64";
    const std::string frame = "\xFF\xFB\x90\x64\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00";
    for (const std::string& s : {riff, id3, frame}) {
        const Bytes b(s.begin(), s.end());
        EXPECT_FALSE(tonewire::LooksLikeSmf(b));
        EXPECT_FALSE(ReadSmf(b));
    }
}

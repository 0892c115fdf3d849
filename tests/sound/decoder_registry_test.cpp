/*
 * Checks how a registry matches an extension to a decoder: first the text comparison alone, then
 * the search over loaded fakes. The search asks the decoders in the order they were loaded and
 * takes the first whose filter string contains the extension, so callers must pass it in upper
 * case.
 */
#include <gtest/gtest.h>

#include "sound/plugin_host/decoder_registry.h"
#include "tests/sound/plugin_folder.h"

namespace {

TEST(DecoderRegistry, ExtensionsAreFoundAsPlainSubstringsOfTheUpperCasedFilter) {
    struct Case {
        const char* filter;
        const char* extension;
        bool matches;
    };
    // A null filter matches nothing, not even the empty extension that every other filter accepts.
    const Case cases[] = {
        {"Wave Files (*.wav)|*.wav|", "WAV", true},
        {"Wave Files (*.wav)|*.wav|", "wav", false}, // the caller upper-cases; the filter side only is
        {"MPEG Audio (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1|", "MP2", true},
        {"MPEG Audio (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1|", "MP", true}, // no word boundaries
        {"MPEG Audio (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1|", "WAV", false},
        {"CD Audio Tracks (*.cda)|*.cda|", "CDA", true},
        {"Wave Files (*.wav)|*.wav|", "", true}, // an empty extension matches the first decoder
        {"*.w", "WAVE", false},                  // a filter shorter than the extension
        {"", "", true},
        {nullptr, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterMatchesExtension(c.filter, c.extension), c.matches)
            << (c.filter ? c.filter : "(null)") << " / " << c.extension;
}

TEST(DecoderRegistry, UpperCopyGoesCharacterByCharacter) {
    // Only the letters a to z change; the byte 0xE9 lies outside ASCII and passes through as it
    // is.
    EXPECT_EQ(MakeUpperCopy("a.Mp3 \xE9"), "A.MP3 \xE9");
}

TEST(DecoderRegistry, EmptyRegistriesFindNothing) {
    CDecoderRegistry registry;
    // The empty extension would match any filter, so null here means that there was no decoder to
    // ask.
    EXPECT_EQ(registry.FindFileDecoder(""), nullptr);
    EXPECT_EQ(registry.FindCDReader("CDA"), nullptr);
    EXPECT_EQ(registry.DecoderAt(0), nullptr);
}

TEST(DecoderRegistry, TheFirstDecoderFoundWinsAndCdReadersAreRequired) {
    {
        PluginFolder folder;
        FakeControl first(folder.AddFake("full", "kalevo-audio-a.so"));
        FakeControl second(folder.AddFake("second", "kalevo-audio-b.so"));
        CDecoderRegistry registry;
        ASSERT_TRUE(registry.LoadDecoders());
        ASSERT_EQ(registry.FileDecoderCount(), 2u);
        // Loading has already called into both libraries; fresh logs leave only the calls of the
        // search.
        first.Script();
        second.Script();
        EXPECT_EQ(registry.FindFileDecoder("FAK"), registry.DecoderAt(0));
        EXPECT_EQ(CountCalls(first.Log(), "IManageFile_getFilterString"), 1);
        EXPECT_EQ(second.Log(), "") << "the search stops at the first match";
    }
    PluginFolder folder;
    FakeControl fake(folder.AddFake("nocd", "kalevo-audio-a.so"));
    CDecoderRegistry registry;
    // Loading reports failure without a CD reader, yet the file decoder it found stays registered
    // and usable.
    EXPECT_FALSE(registry.LoadDecoders());
    EXPECT_EQ(registry.FileDecoderCount(), 1u);
    EXPECT_EQ(registry.CDReaderCount(), 0u);
}

} // namespace

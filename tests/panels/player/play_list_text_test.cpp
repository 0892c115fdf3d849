// The play list's texts: play-time forms, titles from paths, and the song display's lines.
#include <gtest/gtest.h>

#include "panels/player/play_list_text.h"

TEST(PlayListText, LengthTextForms) {
    struct Case {
        int seconds;
        // Decoder puts one space before the text, with or without hours; Plain starts at the first
        // digit.
        LengthStyle style;
        const char* text;
    } cases[] = {
        {185, LengthStyle::Decoder, " 3:05"},     {185, LengthStyle::Plain, "3:05"},
        {3725, LengthStyle::Decoder, " 1:02:05"}, {3725, LengthStyle::Plain, "1:02:05"},
        {-1, LengthStyle::Plain, "0:-1"}, // the seconds keep their sign
        {0, LengthStyle::Plain, "0:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LengthText(c.seconds, c.style), c.text) << c.seconds;
    }
}

TEST(PlayListText, SecondsOfLengthText) {
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(SecondsOfLengthText("1:02:03"), 3723);
    EXPECT_EQ(SecondsOfLengthText(" 3:05"), 185);
    // The text LengthText gives for -1 reads back as -1, so that value survives the round trip.
    EXPECT_EQ(SecondsOfLengthText("0:-1"), -1);
    // Without a colon the whole text counts as seconds.
    EXPECT_EQ(SecondsOfLengthText("42"), 42);
    EXPECT_EQ(SecondsOfLengthText(""), 0);
}

TEST(PlayListText, TitlesFromPaths) {
    // Only the last dot starts the extension, so ".live" stays in the title.
    EXPECT_EQ(TitleOfPath("/music/My Song.live.mp3"), "My Song.live");
    EXPECT_EQ(TitleOfPath("C:\\Music\\Track 01.wav"), "Track 01");
    // A name without a dot gives an empty title, not the name itself.
    EXPECT_EQ(TitleOfPath("/music/noextension"), "");
}

TEST(PlayListText, SongDisplayLines) {
    // The row index counts from 0 and the shown number from 1, padded to two digits; -1 therefore
    // shows as 00.
    EXPECT_EQ(SongText(0, "First"), "01. First");
    EXPECT_EQ(SongText(11, "Twelfth"), "12. Twelfth");
    EXPECT_EQ(SongText(-1, ""), "00. ");
    EXPECT_EQ(SongTimeText(65, "3:20"), "1:05/3:20");
    EXPECT_EQ(SongTimeText(3725, "1:10:00"), "1:02:05/1:10:00");
    // Hours only when the length has them.
    EXPECT_EQ(SongTimeText(3725, " 9:59"), "2:05/ 9:59");
}

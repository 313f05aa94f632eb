/*
 * Checks the text format of preference files from both sides: the exact bytes the writer builds up
 * in memory, and how the reader splits bytes into groups and entries. Parsing keeps what the file
 * holds in its order; the Read functions then look up one group and key and fall back to the given
 * default. Apart from the missing-file case, everything runs on strings and no file is touched.
 */
#include "data/preference_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelvan::data;

namespace {

TEST(PreferenceWriter, ProducesExactBytes) {
    PreferenceWriter w = CreatePreferenceWriter();
    AddPreferenceComment(w, "Zelvan Preferences");
    AddPreferenceGroup(w, "Settings");
    AddPreferenceText(w, "Language", "en_GB");
    AddPreferenceNumber(w, "Music", 1);
    AddPreferenceNumber(w, "Offset", -42);
    AddPreferenceNumber(w, "Zero", 0);
    // The byte order mark stands on a line of its own, put there by CreatePreferenceWriter before
    // anything is added. Each line ends in CR LF, and one space stands on either side of the
    // equals sign.
    EXPECT_EQ(w.Bytes,
              "\xEF\xBB\xBF\r\n"
              "; Zelvan Preferences\r\n"
              "[Settings]\r\n"
              "Language = en_GB\r\n"
              "Music = 1\r\n"
              "Offset = -42\r\n"
              "Zero = 0\r\n");
}

TEST(PreferenceReader, WriterOutputReadsBack) {
    PreferenceWriter w = CreatePreferenceWriter();
    AddPreferenceGroup(w, "Texts");
    AddPreferenceText(w, "tTitle",
                      "Gr\xC3\xBC\xC3\x9F"
                      "e");  // UTF-8 survives the BOM path
    // The mark at the start makes the reader take the rest as UTF-8. Without it each byte above
    // 0x7F would be converted again and the title would come back garbled.
    PreferenceFile f = ParsePreferenceText(w.Bytes);
    EXPECT_EQ(ReadPreferenceText(f, "Texts", "tTitle", ""),
              "Gr\xC3\xBC\xC3\x9F"
              "e");
}

TEST(PreferenceReader, WithoutBomBytesAreLatin1) {
    // 0x80, 0xE9 and 0xFF as single characters, converted to two-byte UTF-8.
    PreferenceFile f = ParsePreferenceText("[A]\nk=\x80\xE9\xFF\n");
    EXPECT_EQ(ReadPreferenceText(f, "A", "k", ""), "\xC2\x80\xC3\xA9\xC3\xBF");
    // A file that merely starts like a BOM is Latin-1 as a whole.
    PreferenceFile g = ParsePreferenceText("\xEF\xBB[A]\nk=v");
    // Only two of the mark's three bytes are present, so they count as two characters in front of
    // the bracket and the line no longer opens a group.
    EXPECT_EQ(FindPreferenceGroup(g, "A"), nullptr);
}

TEST(PreferenceReader, LineEndsAndBlanks) {
    // CR, LF and CR LF each end a line, and the last line needs no ending. Blanks around names,
    // keys and values are dropped but kept inside a value. A semicolon after leading blanks still
    // starts a comment, so only the final c counts.
    PreferenceFile f = ParsePreferenceText(
        "\r\n \t[G]\r a = 1\n\n\t b\t=  two words \t\r\n;c = 3\r\n  ; d = 4\rc=5");
    ASSERT_EQ(f.Groups.size(), 1u);
    const std::vector<PreferenceEntry>& e = f.Groups[0].Entries;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Key, "a");
    EXPECT_EQ(e[0].Value, "1");
    EXPECT_EQ(e[1].Key, "b");
    EXPECT_EQ(e[1].Value, "two words");
    EXPECT_EQ(e[2].Key, "c");
    EXPECT_EQ(e[2].Value, "5");
}

TEST(PreferenceReader, GroupsAndKeysIgnoreCaseFirstWins) {
    PreferenceFile f = ParsePreferenceText(
        "top = 9\n"
        "[Other]\nMusic = 7\n"
        "[SETTINGS] trailing text\nmusic = 0\nMUSIC = 1\n"
        "[settings]\nSounds = 0\n"
        "[Open\nx = 1\n");
    // Both music and MUSIC match here, and the first one, 0, is returned.
    EXPECT_EQ(ReadPreferenceNumber(f, "Settings", "Music", 5), 0);
    // The second "settings" group is never selected.
    EXPECT_EQ(ReadPreferenceNumber(f, "Settings", "Sounds", 5), 5);
    EXPECT_EQ(ReadPreferenceNumber(f, "Other", "music", 5), 7);
    // An entry above the first group is kept in Ungrouped and cannot be reached through a group's
    // name.
    EXPECT_EQ(ReadPreferenceNumber(f, "Settings", "top", 5), 5);
    EXPECT_EQ(ReadPreferenceNumber(f, "Missing", "Music", 5), 5);
    EXPECT_EQ(ReadPreferenceText(f, "open", "X", "-"), "1");  // group without "]"
    // The walk keeps every group and entry in file order.
    ASSERT_EQ(f.Ungrouped.size(), 1u);
    ASSERT_EQ(f.Groups.size(), 4u);
    EXPECT_EQ(f.Groups[1].Name, "SETTINGS");
    EXPECT_EQ(f.Groups[1].Entries.size(), 2u);
    EXPECT_EQ(f.Groups[2].Name, "settings");
    EXPECT_EQ(f.Groups[3].Name, "Open");
}

TEST(PreferenceReader, CaseFoldIsOnlyAsciiLetters) {
    PreferenceFile f = ParsePreferenceText("\xEF\xBB\xBF[\xC3\x84]\nk=1\n");
    EXPECT_EQ(ReadPreferenceNumber(f, "\xC3\x84", "K", 0), 1);
    // The bytes C3 84 and C3 A4 are the capital and small form of one letter outside ASCII, so
    // they do not match, while k and K do.
    EXPECT_EQ(ReadPreferenceNumber(f, "\xC3\xA4", "K", 0), 0);
}

// Reading skips leading blanks, takes at most one sign and stops at the first character that is no
// digit: "3.9" gives 3 and "+-3" gives 0. Numbers too large for 32 bits stop at the nearest limit
// instead of wrapping.
TEST(PreferenceReader, NumberRule) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {"+7", 7},
        {"-13", -13},
        {"  \t 5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"0010", 10},
        {"3.9", 3},
        {"- 4", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePreferenceNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(PreferenceReader, EmptyAndOddInput) {
    PreferenceFile empty = ParsePreferenceText("");
    EXPECT_TRUE(empty.Groups.empty());
    EXPECT_TRUE(empty.Ungrouped.empty());
    // A line without "=" is no entry; a key may be empty.
    PreferenceFile f = ParsePreferenceText("[G]\nno equals sign\n= v\n");
    ASSERT_EQ(f.Groups[0].Entries.size(), 1u);
    EXPECT_EQ(f.Groups[0].Entries[0].Key, "");
    EXPECT_EQ(f.Groups[0].Entries[0].Value, "v");
}

TEST(PreferenceReader, MissingFileFails) {
    PreferenceFile f;
    EXPECT_FALSE(OpenPreferenceFile("/nonexistent-dir-zelvan/none.prefs", 1024, f));
}

}  // namespace

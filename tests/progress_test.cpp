/*
 * Checks how four saved levels pass between Zelvan.save and ProgressSlots. The tests work in a
 * fresh TempDir whose path is put straight before the file name, so the directory text must end in
 * a separator. Reading is lenient: a missing line or one without a number gives 0, and larger
 * numbers wrap to signed 8 bits. An absent file fails the load and leaves 1 in the four slots.
 */
#include "data/progress.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

using namespace zelvan::data;

namespace {

TEST(Progress, Reading) {
    struct Case {
        const char* name;
        std::string file;
        std::array<int8_t, 4> levels;
    };
    // Numbers wrap modulo 256 into int8_t: 200 - 256 is -56, -129 + 256 is 127, and 10^21 + 1
    // leaves 1, since 10^21 is a multiple of 256.
    const Case cases[] = {
        {"four lines", "5\r\n1\r\n77\r\n12\r\n", {5, 1, 77, 12}},
        {"two lines", "7\r\n3\r\n", {7, 3, 0, 0}},
        {"last line without line end", "1\r\n2\r\n3\r\n4", {1, 2, 3, 4}},
        {"CR and LF alone", "1\r2\n3\r\n4\n", {1, 2, 3, 4}},
        {"empty line in the middle", "1\r\n\r\n3\r\n4\r\n", {1, 0, 3, 4}},
        {"200 keeps its low 8 bits", "200\r\n-129\r\n256\r\n-128\r\n", {-56, 127, 0, -128}},
        {"long digit runs wrap exactly", "1000000000000000000001\r\n+3\r\n", {1, 3, 0, 0}},
        {"not a number", "abc\r\n12abc\r\n \t9\r\n- 4\r\n", {0, 12, 9, 0}},
        {"empty file", "", {0, 0, 0, 0}},
        {"UTF-8 byte-order mark before line 1",
         "\xEF\xBB\xBF"
         "5\r\n6\r\n7\r\n8\r\n",
         {5, 6, 7, 8}},
        {"only the first mark is skipped",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "5\r\n",
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir.Dir() + "Zelvan.save", c.file);
        ProgressSlots slots;
        ASSERT_TRUE(LoadProgress(dir.Dir(), slots)) << c.name;
        EXPECT_EQ(slots.Levels, c.levels) << c.name;
    }
}

TEST(Progress, MissingFileGivesNewGames) {
    TempDir dir;
    ProgressSlots slots;
    // Starts from nines, so that the ones seen afterwards can only come from the failed load.
    slots.Levels = {9, 9, 9, 9};
    EXPECT_FALSE(LoadProgress(dir.Dir(), slots));
    EXPECT_EQ(slots.Levels, (std::array<int8_t, 4>{1, 1, 1, 1}));
}

TEST(Progress, WritesExactBytes) {
    TempDir dir;
    ASSERT_TRUE(SaveProgress(dir.Dir(), ProgressSlots{}));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.save"), "1\r\n1\r\n1\r\n1\r\n");

    ProgressSlots slots;
    slots.Levels = {6, 0, -56, 77};
    ASSERT_TRUE(SaveProgress(dir.Dir(), slots));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.save"), "6\r\n0\r\n-56\r\n77\r\n");

    ProgressSlots back;
    ASSERT_TRUE(LoadProgress(dir.Dir(), back));
    EXPECT_EQ(back.Levels, slots.Levels);
}

TEST(Progress, WriteFailureReported) {
    TempDir dir;
    // A plain file used as a directory makes the save path impossible to open.
    WriteBytes(dir.Dir() + "file", "");
    EXPECT_FALSE(SaveProgress(dir.Dir() + "file/", ProgressSlots{}));
}

}  // namespace

/*
 * Exercises the archive reader on zips that BuildZip makes in memory and on files written to a
 * scratch directory. SampleZip supplies the shared fixture, and the listing and lookup tests count
 * on its six entries and their order. Entries are read with a byte limit, by name or by index.
 * DamageFirstEntry changes a built zip in place so that it still opens and only the read of that
 * entry fails.
 */
#include "base/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "zip_builder.h"

using namespace zelvan::base;

namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Wipes the directory first, so files left by an earlier run cannot affect the result.
std::filesystem::path TestDir(const std::string& name) {
    auto dir = std::filesystem::path(ZELVAN_BINARY_DIR) / "test_tmp" / "archive" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The tests hard-code indices 0 to 5 in this order, so a new entry belongs at the end. The first
// two names differ only in case, and ../x.language would climb out of a directory if it were used
// as a path.
std::vector<uint8_t> SampleZip() {
    return BuildZip({{"en_GB.language", "hello"},
                     {"EN_GB.LANGUAGE", "shout"},
                     {"flags/", ""},
                     {"flags/en_GB.flag", "flag"},
                     {"../x.language", "escape"},
                     {"empty.txt", ""}});
}

TEST(Archive, ListsEntriesInOrderWithExactNames) {
    Archive archive;
    ASSERT_TRUE(OpenArchiveFromMemory(archive, SampleZip()));
    const auto entries = ListArchiveEntries(archive);
    ASSERT_EQ(entries.size(), 6u);
    const std::vector<std::string> names = {"en_GB.language",   "EN_GB.LANGUAGE", "flags/",
                                            "flags/en_GB.flag", "../x.language",  "empty.txt"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].Name, names[i]);
        // Only index 2, flags/, is a directory; empty.txt has no bytes either but must count as a
        // file.
        EXPECT_EQ(entries[i].IsDirectory, i == 2) << names[i];
        EXPECT_EQ(entries[i].Index, int64_t(i));
    }
    EXPECT_EQ(entries[0].Size, 5u);
}

TEST(Archive, FindsEntriesByExactName) {
    Archive archive;
    ASSERT_TRUE(OpenArchiveFromMemory(archive, SampleZip()));
    struct Case {
        std::string name;
        int64_t index;
    };
    // -1 stands for no match. Case must agree, the folder belongs to the name, and ../ is neither
    // stripped nor resolved.
    const Case cases[] = {
        {"en_GB.language", 0},   {"EN_GB.LANGUAGE", 1}, {"En_GB.language", -1}, {"en_GB.flag", -1},
        {"flags/en_GB.flag", 3}, {"../x.language", 4},  {"x.language", -1},     {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(FindArchiveEntry(archive, c.name), c.index) << c.name;

    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadArchiveEntry(archive, "EN_GB.LANGUAGE", 100, out));
    EXPECT_EQ(Text(out), "shout");
    // The limit is inclusive, so 0 still admits an entry of 0 bytes.
    ASSERT_TRUE(ReadArchiveEntry(archive, "empty.txt", 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ReadArchiveEntry(archive, "missing", 100, out));
    // The int64_t argument selects reading by index. -1 is also what a failed lookup returns, so
    // passing that on unchecked must fail too.
    EXPECT_FALSE(ReadArchiveEntry(archive, int64_t(99), 100, out));
    EXPECT_FALSE(ReadArchiveEntry(archive, int64_t(-1), 100, out));
}

TEST(Archive, EntryOverItsLimitFails) {
    const std::string content(1000, 'a');
    Archive archive;
    ASSERT_TRUE(OpenArchiveFromMemory(archive, BuildZip({{"big", content}})));
    // Starts non-empty, so the check after the failed read proves that the output was cleared.
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_FALSE(ReadArchiveEntry(archive, "big", 999, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(ReadArchiveEntry(archive, "big", 1000, out));
    EXPECT_EQ(Text(out), content);
}

// Flips one byte of the first entry's data, just past its local header.
void DamageFirstEntry(std::vector<uint8_t>& zip, size_t offsetInData) {
    // A zip's local header has 30 fixed bytes, with the name length at offset 26 and the extra
    // field's length at 28, both little-endian. For a.language without an extra field, data offset
    // 40 is byte 30 + 10 + 40 = 80.
    const size_t nameLength = zip[26] | (zip[27] << 8);
    const size_t extraLength = zip[28] | (zip[29] << 8);
    // XOR with a non-zero value changes the byte whatever it held.
    zip[30 + nameLength + extraLength + offsetInData] ^= 0x5A;
}

TEST(Archive, DamagedEntryFails) {
    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "line " + std::to_string(i * 7919 % 1000) + "\n";
    // In a stored entry only the checksum can reveal the flipped byte, while deflated data may
    // also fail to inflate, so both forms are tried.
    for (bool stored : {true, false}) {
        auto zip = BuildZip({{"a.language", longText, stored}, {"b.language", "intact"}});
        ASSERT_FALSE(zip.empty());
        DamageFirstEntry(zip, 40);
        Archive archive;
        ASSERT_TRUE(OpenArchiveFromMemory(archive, zip)) << "stored " << stored;
        std::vector<uint8_t> out;
        EXPECT_FALSE(ReadArchiveEntry(archive, "a.language", 1 << 20, out)) << "stored " << stored;
        EXPECT_TRUE(out.empty());
        ASSERT_TRUE(ReadArchiveEntry(archive, "b.language", 100, out));
        EXPECT_EQ(Text(out), "intact");
    }
}

TEST(Archive, BrokenOrMissingFilesFailToOpen) {
    const auto dir = TestDir("open");
    const auto zip = SampleZip();
    const std::string good = (dir / "good.zip").string();
    const std::string truncated = (dir / "truncated.zip").string();
    const std::string empty = (dir / "empty.zip").string();
    ASSERT_TRUE(WriteBytesToFile(good, zip));
    // A zip's closing record takes 22 bytes without a comment, so dropping 30 removes it and cuts
    // into the central directory.
    ASSERT_TRUE(WriteBytesToFile(truncated, std::vector<uint8_t>(zip.begin(), zip.end() - 30)));
    ASSERT_TRUE(WriteBytesToFile(empty, {}));

    Archive archive;
    EXPECT_TRUE(OpenArchive(archive, good));
    std::vector<uint8_t> out;
    EXPECT_TRUE(ReadArchiveEntry(archive, "en_GB.language", 100, out));
    EXPECT_EQ(Text(out), "hello");

    // The archive still holds good.zip here; a failed open must leave it closed, not on the
    // earlier file.
    EXPECT_FALSE(OpenArchive(archive, truncated));
    EXPECT_FALSE(ArchiveIsOpen(archive));
    EXPECT_TRUE(ListArchiveEntries(archive).empty());
    EXPECT_FALSE(OpenArchive(archive, empty));
    EXPECT_FALSE(OpenArchive(archive, (dir / "absent.zip").string()));
    EXPECT_FALSE(OpenArchive(archive, dir.string()));  // a directory is no archive

    EXPECT_FALSE(OpenArchiveFromMemory(archive, std::vector<uint8_t>(zip.begin(), zip.end() - 30)));
    EXPECT_FALSE(OpenArchiveFromMemory(archive, {}));
    EXPECT_FALSE(OpenArchiveFromMemory(archive, std::vector<uint8_t>(100, 0x41)));
}

TEST(Archive, MovedArchiveStaysReadable) {
    Archive first;
    ASSERT_TRUE(OpenArchiveFromMemory(first, SampleZip()));
    Archive second = std::move(first);
    EXPECT_FALSE(ArchiveIsOpen(first));
    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadArchiveEntry(second, "en_GB.language", 100, out));
    EXPECT_EQ(Text(out), "hello");
}

}  // namespace

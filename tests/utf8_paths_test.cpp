// Every way the game touches the disk, in folders and files whose names are not ASCII: the
// game keeps paths as UTF-8, and Windows must get them through its wide-character calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/utf8_path.h"
#include "data/directories.h"
#include "data/languages.h"
#include "platform/files.h"
#include "platform/system.h"
#include "temp_dir.h"
#include "zip_builder.h"

using namespace zelvan::base;
using namespace zelvan::data;
using namespace zelvan::platform;

namespace {

namespace fs = std::filesystem;

// "Spiele Prüfung/Ærø ゼルヴァン/" in UTF-8: Latin letters of two bytes and kana of three.
const std::string kFolder =
    "Spiele Pr\xC3\xBC"
    "fung/\xC3\x86r\xC3\xB8 \xE3\x82\xBC\xE3\x83\xAB\xE3\x83\xB4\xE3\x82\xA1\xE3\x83\xB3/";

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Utf8Paths, FilesFoldersArchivesAndLanguagePacks) {
    TempDir temp;
    const std::string dir = temp.Dir() + kFolder;
    ASSERT_TRUE(CreateDirectoryPath(dir));
    EXPECT_TRUE(IsDirectory(dir));
    // Seen from outside under the very same name, not a code-page rendering of it.
    EXPECT_TRUE(fs::is_directory(PathFromUtf8(dir)));

    const std::string save = dir + "Zelvan.save";
    ASSERT_TRUE(WriteFileReplacing(save, "2\r\n1\r\n1\r\n1\r\n"));
    ASSERT_TRUE(WriteFileReplacing(save, "3\r\n1\r\n1\r\n1\r\n"));  // over the old one
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(save, 1024, bytes));
    EXPECT_EQ(bytes, "3\r\n1\r\n1\r\n1\r\n");
    int64_t size = 0;
    EXPECT_TRUE(FileSize(save, size));
    EXPECT_EQ(size, 12);

    const std::string logName = "Log \xC3\xA9t\xC3\xA9.log";
    std::FILE* log = CreateFileReplacing(dir + logName);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(std::fwrite("Zelvan\r\n", 1, 8, log), 8u);
    std::fclose(log);
    ASSERT_TRUE(ReadWholeFile(dir + logName, 1024, bytes));
    EXPECT_EQ(bytes, "Zelvan\r\n");

    std::vector<std::string> names;
    ASSERT_TRUE(ListDirectory(dir, names));
    EXPECT_TRUE(Has(names, "Zelvan.save"));
    EXPECT_TRUE(Has(names, logName));
    EXPECT_EQ(names.size(), 2u);  // no temporary file left behind

    const std::vector<uint8_t> zip = BuildZip({{"a.txt", "alpha"}});
    const std::string archivePath = dir + "Zelvan.data";
    ASSERT_TRUE(WriteFileReplacing(archivePath, std::string(zip.begin(), zip.end())));
    Archive archive;
    ASSERT_TRUE(OpenArchive(archive, archivePath));
    std::vector<uint8_t> entry;
    ASSERT_TRUE(ReadArchiveEntry(archive, "a.txt", 64, entry));
    EXPECT_EQ(std::string(entry.begin(), entry.end()), "alpha");

    // A language pack that is a directory, found and read through its non-ASCII path.
    const std::string pack = dir + "Zelvan.languages/";
    ASSERT_TRUE(CreateDirectoryPath(pack));
    ASSERT_TRUE(WriteFileReplacing(pack + "de_DE.language",
                                   "\xEF\xBB\xBF\r\n[LANGUAGE FILE]\r\ntLangFileNAME = "
                                   "Deutsch\r\n[T]\r\ntMenuSTART = Los\r\n"));
    Languages languages;
    ASSERT_TRUE(ScanLanguages(languages, dir + "Zelvan.languages"));
    EXPECT_TRUE(HasLanguageId(languages, "de_DE"));
    ASSERT_TRUE(LoadLanguage(languages.Strings, dir + "Zelvan.languages", "de_DE"));
    EXPECT_EQ(languages.Strings.Texts["tMenuSTART"], "Los");

    EXPECT_TRUE(DeleteFilePath(save));
    EXPECT_FALSE(PathExists(save));
}

}  // namespace

/*
 * Checks how language packs are found, read and chosen, using the eight shipped files and small
 * packs built in temporary directories. A pack is a directory or a zip archive of ".language"
 * files: ScanLanguages lists what it holds, LoadLanguage merges one file into a StringTable by id,
 * and LookupText reads a key from that table, filling gaps with built-in English.
 * ChooseStartupLanguage joins these steps and records the outcome in the settings and the
 * Languages object. The last tests cover the text helpers: deriving an id from locale variables or
 * a preferred list, and upper-casing UTF-8. Keys and ids are compared exactly, letter case
 * included, throughout.
 */
#include "data/languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/preference_file.h"
#include "temp_dir.h"
#include "zip_builder.h"

using namespace zelvan::data;

namespace {

// ZELVAN_SOURCE_DIR must be defined by the build; it lets the tests read the real assets whatever
// the working directory is.
const std::string kShippedDir = std::string(ZELVAN_SOURCE_DIR) + "/assets/languages";
// Must match the ".language" files in kShippedDir one for one: DirectoryAndArchivePacksAgree
// compares the number of scanned entries with the size of this list, so a new language has to be
// added here too.
const std::vector<std::string> kShippedIds = {"de_DE", "en_GB", "es_ES", "fr_FR",
                                              "it_IT", "nl_NL", "pl_PL", "pt_BR"};

// Keys expected in the "[LANGUAGE FILE]" group. They land in the same table as the texts, so they
// count towards the table size checked in ShippedFilesHoldEveryKey.
const std::vector<std::string> kHeaderKeys = {"tLangFileNAME",   "tLangFileVERSION",
                                              "tLangFileDATE",   "tLangFileAUTHOR",
                                              "tLangFileLANGID", "tLangFileSOFTWARE"};

// The full set of text keys, without duplicates. ShippedFilesHoldEveryKey compares sizes as well
// as names, so a key added to the shipped files but not here fails, and so does one listed here
// that a file lacks.
const std::vector<std::string> kTextKeys = {
    "tMenuSTART",
    "tMenuSETTINGS",
    "tMenuHELP",
    "tMenuCREDITS",
    "tMenuQUIT",
    "tStartTITLE",
    "tStartNEW",
    "tStartLEVEL",
    "tStartBACK",
    "tDeleteTITLE",
    "tDeleteYES",
    "tDeleteCANCEL",
    "tHelpTITLE",
    "tHelpTEXT00",
    "tHelpTEXT01",
    "tHelpTEXT02",
    "tHelpBACK",
    "tCreditsTITLE",
    "tCreditsLEVELDESIGN",
    "tCreditsCODE",
    "tCreditsGFX",
    "tCreditsMUSICSFX",
    "tCreditsFONT",
    "tCreditsBACK",
    "tSettingsTITLE",
    "tSettingsLANGUAGE",
    "tSettingsMUSIC",
    "tSettingsSOUNDFX",
    "tSettingsSCREENMODE",
    "tSettingsRESOLUTION",
    "tSettingsREDUCEDMOTION",
    "tSettingsON",
    "tSettingsOFF",
    "tSettingsWINDOWED",
    "tSettingsFULLSCREEN",
    "tSettingsBORDERLESS",
    "tSettingsOK",
    "tSettingsCANCEL",
    "tQuitTITLE",
    "tQuitYES",
    "tQuitNO",
    "tInGameTITLE",
    "tInGameRESUME",
    "tInGameRESTART",
    "tInGameQUIT",
    "tFinishedSUCCESS",
    "tFinishedNEXT",
    "tFinishedMENU",
    "tFinishedLEVEL",
    "tCompletedTITLE",
    "tCompletedCONGRATS",
    "tCompletedTEXT1",
    "tCompletedTEXT2",
    "tCompletedTEXT3",
    "tCompletedMENU",
    "tGameOverTITLE",
    "tGameOverRETRY",
    "tGameOverMENU",
    "tGameOverROWFULL",
    "tGameOverNOTRIPLE",
    "tNoticePROGRESSFAILED",
    "tNoticeSETTINGSFAILED",
    "tNoticeNOSAVE",
    "tNoticeNOSOUND",
    "tErrorERROR",
    "tErrorASSET",
    "tErrorASSETWINDOWS",
    "tErrorSCREEN",
    "tErrorSUBSYSTEM",
    "tErrorRUNNING",
    "tNoticeSETTINGSUNREADABLE",
    "tNoticePROGRESSUNREADABLE",
    "tNoticeLANGUAGEDAMAGED",
    "tErrorFILES",
};

std::string ShippedFile(const std::string& id) {
    return kShippedDir + "/" + id + ".language";
}

// Builds a minimal file in the shipped layout: UTF-8 byte order mark, an empty line, a header
// holding only the display name, then the texts. The body has to bring its own CR LF line ends; an
// empty body gives a file with a name and no texts.
std::string LanguageText(const std::string& name, const std::string& body) {
    return "\xEF\xBB\xBF\r\n[LANGUAGE FILE]\r\ntLangFileNAME = " + name + "\r\n[Texts]\r\n" + body;
}

// An archive pack holding the shipped files, as the build packs them.
std::vector<uint8_t> ShippedArchive() {
    std::vector<ZipBuilderEntry> entries;
    for (const std::string& id : kShippedIds) {
        // The entry name is the bare id plus the extension, without a folder, because LoadLanguage
        // finds an archive entry by exactly that name.
        entries.push_back({id + ".language", ReadBytes(ShippedFile(id))});
    }
    return BuildZip(entries);
}

// A key the table lacks is added with its built-in English text, worded as the shipped
// en_GB file words it: a damaged pack never leaves a button or the message box blank. Keys
// the game does not know, and keys in other letter case, get the empty text.
TEST(StringTable, MissingKeysFallBackToTheShippedEnglish) {
    StringTable table;
    table.Texts["tMenuSTART"] = "Spielen";
    EXPECT_EQ(LookupText(table, "tMenuSTART"), "Spielen");
    EXPECT_EQ(LookupText(table, "tMenuQUIT"), "Quit");
    EXPECT_EQ(LookupText(table, "tmenustart"), "");  // letter case matters
    EXPECT_EQ(LookupText(table, "tNoSuchKEY"), "");
    // Four entries, though only one was set: the lookups of "tMenuQUIT", "tmenustart" and
    // "tNoSuchKEY" each stored what they returned, even the empty texts. A lookup therefore
    // changes the table.
    EXPECT_EQ(table.Texts.size(), 4u);
    EXPECT_EQ(table.Texts.at("tMenuQUIT"), "Quit");
    // A key that is present is returned as it stands, so an empty text from a file is not replaced
    // by the built-in "Help".
    table.Texts["tMenuHELP"] = "";  // the file holds the key with an empty text
    EXPECT_EQ(LookupText(table, "tMenuHELP"), "");

    StringTable shipped;
    ASSERT_TRUE(LoadLanguage(shipped, kShippedDir, "en_GB"));
    // Compares the whole maps, header keys included, so any edit to en_GB.language needs the same
    // edit in the built-in table.
    EXPECT_EQ(BuiltInEnglish().Texts, shipped.Texts);
    for (const std::string& key : kTextKeys) {
        StringTable empty;
        EXPECT_EQ(LookupText(empty, key), shipped.Texts.at(key)) << key;
        // The first lookup had to add the key; this one finds it stored and must give the same
        // text.
        EXPECT_EQ(LookupText(empty, key), shipped.Texts.at(key)) << key << " looked up again";
    }
}

// Loads three files in turn into one table, so each step depends on what the earlier ones left
// there.
TEST(Languages, KeysKeepTheirLetterCaseAndLoadingNeverRemoves) {
    TempDir dir;
    // The odd entries each test one rule: "tmenustart" is a different key from "tMenuSTART", the
    // spaces around "Quit" are trimmed, and "tMenuHELP" stands twice to show which value is kept.
    WriteBytes(dir.Dir() + "aa_AA.language",
               LanguageText("A",
                            "tmenustart = small\r\ntMenuQUIT =   Quit  \r\ntMenuHELP = Help\r\n"
                            "tMenuHELP = Help again\r\n"));
    WriteBytes(dir.Dir() + "bb_BB.language", LanguageText("B", "tMenuQUIT = Ende\r\n"));
    WriteBytes(dir.Dir() + "cc_CC.language", "tMenuQUIT = before any group\r\n[LANGUAGE FILE]\r\n");
    StringTable table;
    ASSERT_TRUE(LoadLanguage(table, dir.Dir(), "aa_AA"));
    EXPECT_EQ(LookupText(table, "tMenuSTART"), "Play");  // the file lacks it: built-in English
    EXPECT_EQ(LookupText(table, "tmenustart"), "small");
    EXPECT_EQ(LookupText(table, "tMenuQUIT"), "Quit");
    EXPECT_EQ(LookupText(table, "tMenuHELP"), "Help again");  // the last value read wins
    EXPECT_EQ(LookupText(table, "tLangFileNAME"), "A");       // the header is read too

    // Loading merges: keys in the new file overwrite, all others stay. A caller that wants one
    // language without leftovers has to start from an empty table.
    ASSERT_TRUE(LoadLanguage(table, dir.Dir(), "bb_BB"));
    EXPECT_EQ(LookupText(table, "tMenuQUIT"), "Ende");
    EXPECT_EQ(LookupText(table, "tMenuHELP"), "Help again");  // kept from the first language

    ASSERT_TRUE(LoadLanguage(table, dir.Dir(), "cc_CC"));
    EXPECT_EQ(LookupText(table, "tMenuQUIT"), "Ende");  // entries outside groups are not read

    // An unknown id and an empty id both fail, and a failed load leaves the texts loaded before as
    // they were.
    EXPECT_FALSE(LoadLanguage(table, dir.Dir(), "zz_ZZ"));
    EXPECT_FALSE(LoadLanguage(table, dir.Dir(), ""));
    EXPECT_EQ(LookupText(table, "tMenuQUIT"), "Ende");
}

TEST(Languages, ShippedFilesHoldEveryKey) {
    for (const std::string& id : kShippedIds) {
        const std::string bytes = ReadBytes(ShippedFile(id));
        // Has to stop the test here: for an empty file the size() - 2 further down would wrap
        // round to a huge position and substr would throw.
        ASSERT_FALSE(bytes.empty()) << id;
        EXPECT_EQ(bytes.substr(0, 5), "\xEF\xBB\xBF\r\n") << id;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // True only at the CR of a CR LF pair. In "a\r\n" index 1 passes the first check
            // through crlf, and index 2 passes the second because the byte before it is a CR. The
            // i > 0 test keeps a leading LF from reading before the string.
            const bool crlf = i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n';
            ASSERT_TRUE(bytes[i] != '\r' || crlf) << id << " lone CR at " << i;
            ASSERT_TRUE(bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) << id << " at " << i;
        }
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << id;

        // The header is read through the preference file, not through LoadLanguage, because the
        // string table keeps no trace of the group a key came from.
        PreferenceFile file;
        ASSERT_TRUE(OpenPreferenceFile(ShippedFile(id), kMaxLanguageFileBytes, file)) << id;
        const PreferenceGroup* header = FindPreferenceGroup(file, "LANGUAGE FILE");
        ASSERT_NE(header, nullptr) << id;
        for (const std::string& key : kHeaderKeys) {
            // A null pointer means the key is missing, while a pointer to an empty string means it
            // is there without a value; the two are checked apart.
            const std::string* value = FindPreferenceValue(header, key);
            ASSERT_NE(value, nullptr) << id << " " << key;
            EXPECT_FALSE(value->empty()) << id << " " << key;
        }
        // The id inside the file must equal the file name, since scanning and loading take the id
        // from the name alone.
        EXPECT_EQ(*FindPreferenceValue(header, "tLangFileLANGID"), id);

        StringTable table;
        ASSERT_TRUE(LoadLanguage(table, kShippedDir, id));
        // Together with the check of each key below, the equal count proves that the file holds no
        // keys beyond the two lists.
        EXPECT_EQ(table.Texts.size(), kTextKeys.size() + kHeaderKeys.size()) << id;
        for (const std::string& key : kTextKeys) {
            ASSERT_TRUE(table.Texts.count(key)) << id << " lacks " << key;
            const std::string& text = table.Texts.at(key);
            EXPECT_FALSE(text.empty()) << id << " " << key;
            // Every highlighted run is closed again.
            EXPECT_EQ(text.find("c{") == std::string::npos, text.find('}') == std::string::npos)
                << id << " " << key;
        }
        EXPECT_NE(table.Texts.at("tStartLEVEL").find('#'), std::string::npos) << id;
        EXPECT_NE(table.Texts.at("tFinishedLEVEL").find('#'), std::string::npos) << id;
        // The check above also passes for a text with neither "c{" nor "}", so the help texts are
        // asked separately for at least one highlighted run.
        for (const char* help : {"tHelpTEXT00", "tHelpTEXT01", "tHelpTEXT02"}) {
            EXPECT_NE(table.Texts.at(help).find("c{"), std::string::npos) << id << " " << help;
        }
    }
}

// The same files must give the same list and the same texts whether they lie in a directory or in
// an archive.
TEST(Languages, DirectoryAndArchivePacksAgree) {
    TempDir dir;
    const std::string archivePath = dir.Dir() + "Zelvan.languages";
    ASSERT_TRUE(WriteBytesToFile(archivePath, ShippedArchive()));

    Languages fromDirectory, fromArchive;
    ASSERT_TRUE(ScanLanguages(fromDirectory, kShippedDir));
    ASSERT_TRUE(ScanLanguages(fromArchive, archivePath));
    ASSERT_EQ(fromDirectory.List.Entries.size(), kShippedIds.size());
    ASSERT_EQ(fromArchive.List.Entries.size(), kShippedIds.size());
    // Comparing by index works because both lists are ordered by display name, not by the order in
    // which files or archive entries are met.
    for (size_t i = 0; i < kShippedIds.size(); ++i) {
        EXPECT_EQ(fromDirectory.List.Entries[i].Id, fromArchive.List.Entries[i].Id);
        EXPECT_EQ(fromDirectory.List.Entries[i].Name, fromArchive.List.Entries[i].Name);
    }
    EXPECT_EQ(fromDirectory.List.Current, 0);
    // The list follows the table keyed by display name.
    EXPECT_EQ(fromDirectory.List.Entries.front().Name, "Deutsch");
    EXPECT_EQ(fromDirectory.List.Entries.back().Name, "Português (Brasil)");

    for (const std::string& id : kShippedIds) {
        StringTable a, b;
        ASSERT_TRUE(LoadLanguage(a, kShippedDir, id)) << id;
        ASSERT_TRUE(LoadLanguage(b, archivePath, id)) << id;
        EXPECT_EQ(a.Texts, b.Texts) << id;
    }
    StringTable table;
    // A failed load from an archive adds nothing, not even the built-in English; that comes in
    // only with a lookup.
    EXPECT_FALSE(LoadLanguage(table, archivePath, "xx_XX"));
    EXPECT_TRUE(table.Texts.empty());
}

TEST(Languages, ArchiveEntriesAreFilteredAndNeverEscape) {
    TempDir dir;
    // The pack lies one level below the temporary directory so that "../x.language", if it were
    // ever unpacked, would land at dir/x.language, where the test can look for it.
    const std::string packDir = dir.Dir() + "game/";
    std::filesystem::create_directories(packDir);
    const std::string packPath = packDir + "Zelvan.languages";
    ASSERT_TRUE(WriteBytesToFile(
        packPath, BuildZip({{"../x.language", LanguageText("Escape", "tMenuSTART = x\r\n")},
                            {"/tmp/abs.language", LanguageText("Absolute", "")},
                            {"en_GB.language", LanguageText("English", "tMenuSTART = Play\r\n")},
                            {"de_DE.LANGUAGE", LanguageText("Capitals", "")},
                            {"en_GB.flag", "picture"},
                            {"folder.language/", ""},
                            {"noname.language", "[Texts]\r\ntMenuSTART = none\r\n"}})));

    Languages languages;
    ASSERT_TRUE(ScanLanguages(languages, packPath));
    // Reduced to display name and id so that one comparison shows both what was listed and what
    // was left out. The id is the last part of the entry name without its extension:
    // "../x.language" gives "x". The capital extension, the flag and the folder entry are dropped,
    // and a file without a header is listed under an empty name.
    std::map<std::string, std::string> found;
    for (const auto& [name, info] : languages.Infos) found[name] = info.Id;
    const std::map<std::string, std::string> expected = {
        {"", "noname"}, {"Absolute", "abs"}, {"English", "en_GB"}, {"Escape", "x"}};
    EXPECT_EQ(found, expected);

    StringTable table;
    // Refused although an entry called "../x.language" exists: an id with a path in it loads
    // nothing.
    EXPECT_FALSE(LoadLanguage(table, packPath, "../x"));
    EXPECT_FALSE(LoadLanguage(table, packPath, "x"));  // no entry is named "x.language"
    EXPECT_TRUE(LoadLanguage(table, packPath, "en_GB"));
    EXPECT_EQ(LookupText(table, "tMenuSTART"), "Play");

    // Nothing was written anywhere near the pack.
    EXPECT_FALSE(std::filesystem::exists(dir.Dir() + "x.language"));
    EXPECT_FALSE(std::filesystem::exists(packDir + "x.language"));
    std::vector<std::string> packDirFiles;
    for (const auto& item : std::filesystem::directory_iterator(packDir)) {
        packDirFiles.push_back(item.path().filename().string());
    }
    EXPECT_EQ(packDirFiles, std::vector<std::string>{"Zelvan.languages"});
}

TEST(Languages, BrokenPacks) {
    TempDir dir;
    Languages languages;
    EXPECT_FALSE(ScanLanguages(languages, dir.Dir() + "missing.languages"));
    WriteBytes(dir.Dir() + "empty.languages", "");
    EXPECT_FALSE(ScanLanguages(languages, dir.Dir() + "empty.languages"));
    WriteBytes(dir.Dir() + "text.languages", "not an archive");
    EXPECT_FALSE(ScanLanguages(languages, dir.Dir() + "text.languages"));
    StringTable table;
    EXPECT_FALSE(LoadLanguage(table, dir.Dir() + "empty.languages", "en_GB"));

    // A damaged entry is skipped; the rest of the pack still counts.
    std::string longBody;
    // About 890 bytes of body, so that the entry's data reaches past the byte changed below even
    // when it is packed smaller.
    for (int i = 0; i < 60; ++i) longBody += "tKey" + std::to_string(i) + " = text\r\n";
    auto zip = BuildZip({{"bad.language", LanguageText("Bad", longBody), true},
                         {"en_GB.language", LanguageText("English", "")}});
    // In a zip local header the name length is at bytes 26 and 27 and the extra field length at 28
    // and 29, both low byte first; the data follows the 30 fixed bytes and these two fields.
    // "bad.language" has 12 characters, so without an extra field the changed byte is 30 + 12 + 0
    // + 100 = 142. This relies on the bad entry being first in the archive. XOR with a nonzero
    // value guarantees that the byte changes.
    const size_t nameLength = zip[26] | (zip[27] << 8);
    zip[30 + nameLength + (zip[28] | (zip[29] << 8)) + 100] ^= 0x21;
    ASSERT_TRUE(WriteBytesToFile(dir.Dir() + "damaged.languages", zip));
    ASSERT_TRUE(ScanLanguages(languages, dir.Dir() + "damaged.languages"));
    ASSERT_EQ(languages.List.Entries.size(), 1u);
    EXPECT_EQ(languages.List.Entries[0].Id, "en_GB");
    EXPECT_FALSE(LoadLanguage(table, dir.Dir() + "damaged.languages", "bad"));
    EXPECT_TRUE(table.Texts.empty());
}

TEST(Languages, SameDisplayNameSharesOneRecord) {
    TempDir dir;
    WriteBytes(dir.Dir() + "a.language", LanguageText("Same", ""));
    WriteBytes(dir.Dir() + "b.language", LanguageText("Same", ""));
    WriteBytes(dir.Dir() + "c.language", "[Texts]\r\n");
    WriteBytes(dir.Dir() + "d.txt", LanguageText("Other", ""));
    Languages languages;
    ASSERT_TRUE(ScanLanguages(languages, dir.Dir()));
    ASSERT_EQ(languages.List.Entries.size(), 2u);
    EXPECT_EQ(languages.List.Entries[0].Name, "");
    EXPECT_EQ(languages.List.Entries[0].Id, "c");
    EXPECT_EQ(languages.List.Entries[1].Name, "Same");
    EXPECT_EQ(languages.List.Entries[1].Id, "b");
}

TEST(Languages, SelectLanguageEntry) {
    LanguageList list;
    SelectLanguageEntry(list, "en_GB");
    EXPECT_EQ(list.Current, -1);
    list.Entries = {{"de_DE", "Deutsch"}, {"en_GB", "English"}, {"fr_FR", "Français"}};
    SelectLanguageEntry(list, "en_GB");
    EXPECT_EQ(list.Current, 1);
    SelectLanguageEntry(list, "de_DE");
    EXPECT_EQ(list.Current, 0);
    // Current is 0 before this call, so the 2 expected next shows that a miss moves the choice to
    // the last entry instead of leaving it alone. With an empty list that same rule gives -1.
    SelectLanguageEntry(list, "EN_GB");
    EXPECT_EQ(list.Current, 2);  // no match leaves the last entry current
}

TEST(Languages, StartupChoice) {
    struct Case {
        std::string configured;
        std::string chosen;
        std::string startText;
    } cases[] = {
        {"de_DE", "de_DE", "Spielen"}, {"xx_XX", "en_GB", "Play"},
        {"", "en_GB", "Play"},         {"de_de", "en_GB", "Play"},  // ids are compared exactly
        {"../en_GB", "en_GB", "Play"},
    };
    // The configured id is used only if the pack has it; otherwise "en_GB" is loaded and also
    // written back to the settings, so the stored choice always names what was asked for last.
    for (const Case& c : cases) {
        GameSettings settings;
        settings.Language = c.configured;
        Languages languages;
        EXPECT_TRUE(ChooseStartupLanguage(settings, languages, kShippedDir)) << c.configured;
        EXPECT_EQ(settings.Language, c.chosen);
        EXPECT_EQ(LookupText(languages.Strings, "tMenuSTART"), c.startText);
        // Guards the cast below: a Current of -1 would turn into a huge index.
        ASSERT_GE(languages.List.Current, 0);
        EXPECT_EQ(languages.List.Entries[size_t(languages.List.Current)].Id, c.chosen);
    }

    // A pack without "en_GB": the load fails and the table stays empty (its lookups give the
    // built-in English).
    TempDir dir;
    // German is the only file, so neither "fr_FR" nor the fallback can load. The settings still
    // end up as "en_GB", and Current is 0 because a miss selects the last entry of a list of one.
    WriteBytes(dir.Dir() + "de_DE.language", ReadBytes(ShippedFile("de_DE")));
    GameSettings settings;
    settings.Language = "fr_FR";
    Languages languages;
    EXPECT_FALSE(ChooseStartupLanguage(settings, languages, dir.Dir()));
    EXPECT_EQ(settings.Language, "en_GB");
    EXPECT_TRUE(languages.Strings.Texts.empty());
    EXPECT_EQ(languages.List.Current, 0);
}

// What start-up says of a pack it cannot fully use: a truncated archive, a language file cut
// short, a pack without the language; a sound pack says nothing.
TEST(Languages, DamagedPacksAreNamed) {
    TempDir dir;
    std::vector<uint8_t> archive = ShippedArchive();
    // A zip keeps its directory of entries at the end, so the first half alone cannot be opened as
    // an archive.
    archive.resize(archive.size() / 2);
    ASSERT_TRUE(WriteBytesToFile(dir.Dir() + "truncated.languages", archive));
    std::filesystem::create_directories(dir.Path() / "cut");
    const std::string english = ReadBytes(ShippedFile("en_GB"));
    // Half of the file still parses, but the keys of the second half are gone; this is reported as
    // missing keys, not as an unreadable file.
    WriteBytes(dir.Dir() + "cut/en_GB.language", english.substr(0, english.size() / 2));
    std::filesystem::create_directories(dir.Path() / "german");
    WriteBytes(dir.Dir() + "german/de_DE.language", ReadBytes(ShippedFile("de_DE")));
    struct Case {
        std::string pack;
        std::string damage;  // the start of PackDamage; "" for none
    } cases[] = {
        {kShippedDir, ""},
        {dir.Dir() + "truncated.languages", "it cannot be read as a language pack"},
        {dir.Dir() + "cut", "en_GB.language lacks "},
        {dir.Dir() + "german", "en_GB.language is missing or cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        GameSettings settings;
        settings.Language = "en_GB";
        Languages languages;
        // The return value is not checked, since the cases differ in it; PackDamage is what they
        // are compared on.
        ChooseStartupLanguage(settings, languages, c.pack);
        // For the undamaged pack this compares two empty strings and always holds, so the next
        // check is the one that proves nothing was reported.
        EXPECT_EQ(languages.PackDamage.substr(0, c.damage.size()), c.damage);
        EXPECT_EQ(languages.PackDamage.empty(), c.damage.empty());
        // Whatever the pack, the buttons have their texts.
        EXPECT_EQ(LookupText(languages.Strings, "tMenuQUIT"), "Quit");
    }
}

// A scan reads at most kMaxLanguageFiles files and kMaxPackBytes bytes; what lies beyond is
// counted, never uncompressed.
TEST(Languages, ScanIsBounded) {
    // The first case reaches the limit on files, the second the limit on bytes. With 36 files too
    // many the first must report 36 as skipped; the second skips 6 less the number of largest
    // files that fit into kMaxPackBytes.
    struct Case {
        const char* name;
        int32_t files;
        size_t bytes;  // of each file
        int32_t read;
    } cases[] = {
        {"many small files", kMaxLanguageFiles + 36, 100, kMaxLanguageFiles},
        {"a few files of the largest size", 6, kMaxLanguageFileBytes,
         int32_t(kMaxPackBytes / kMaxLanguageFileBytes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZipBuilderEntry> entries;
        for (int32_t i = 0; i < c.files; ++i) {
            // Each file needs its own display name, because equal names share one record and the
            // entry count would then fall short of the files read.
            std::string text = LanguageText("L" + std::to_string(1000 + i), "");
            // Pads with spaces to the exact size. The text before padding is 54 bytes, so even the
            // 100 byte case keeps its header and name whole.
            text.resize(c.bytes, ' ');
            entries.push_back({"l" + std::to_string(1000 + i) + ".language", text});
        }
        TempDir dir;
        ASSERT_TRUE(WriteBytesToFile(dir.Dir() + "big.languages", BuildZip(entries)));
        Languages languages;
        ASSERT_TRUE(ScanLanguages(languages, dir.Dir() + "big.languages"));
        EXPECT_EQ(int32_t(languages.List.Entries.size()), c.read);
        EXPECT_EQ(languages.SkippedFiles, c.files - c.read);
    }
}

// Everything from "." or "@" on is cut off and "-" becomes "_", so "pl_PL.ISO-8859-2@euro" gives
// "pl_PL". "C" and "POSIX" name no language. LC_ALL goes before LC_MESSAGES, and that before LANG.
TEST(Languages, LocaleLanguageId) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string id;
    } cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
        {{{"LANG", "fr_FR"}}, "fr_FR"},
        {{{"LANG", "pl_PL.ISO-8859-2@euro"}}, "pl_PL"},
        {{{"LANG", "sr_RS@latin"}}, "sr_RS"},
        {{{"LANG", "pt-BR"}}, "pt_BR"},
        {{{"LANG", "de"}}, "de"},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{{"LANG", "C"}, {"LC_MESSAGES", "it_IT.UTF-8"}}, "it_IT"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "nl_NL.UTF-8"}, {"LC_ALL", "es_ES.UTF-8"}},
         "es_ES"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_ALL", ""}}, "en_GB"},  // an empty variable counts as unset
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The environment is passed in as a function, so the cases do not depend on the variables
        // of the machine running the test. False means unset; a variable set to "" returns true
        // with an empty value, and LocaleLanguageId has to pass over it itself.
        const std::string id = LocaleLanguageId([&](const std::string& name, std::string& value) {
            const auto it = c.environment.find(name);
            if (it == c.environment.end()) return false;
            value = it->second;
            return true;
        });
        EXPECT_EQ(id, c.id) << (c.environment.count("LANG") ? c.environment.at("LANG") : "");
    }
    // A default-constructed reader counts as an environment with nothing set.
    EXPECT_EQ(LocaleLanguageId(EnvironmentReader()), "");
}

// A first run's language: the environment in the C library's order, then SDL's list.
TEST(Languages, UserLanguageIdOrder) {
    using Environment = std::map<std::string, std::string>;
    // The first variable that is not empty settles the matter, even when it names no language:
    // LC_ALL=C gives "" although LANG and the preferred list both offer German. Only with all
    // variables unset or empty is the list searched, and there "C" and "" are skipped.
    struct Case {
        const char* name;
        Environment environment;
        std::vector<std::string> preferred;
        std::string id;
    } cases[] = {
        {"LC_ALL beats LANG and SDL",
         {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}},
         {"en_US"},
         "de_DE"},
        {"LC_MESSAGES beats LANG",
         {{"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}},
         {"en_US"},
         "fr_FR"},
        {"LC_ALL beats LC_MESSAGES",
         {{"LC_ALL", "es_ES"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}},
         {},
         "es_ES"},
        {"LANG beats SDL", {{"LANG", "nl_NL.UTF-8"}}, {"pl_PL", "en_US"}, "nl_NL"},
        {"an empty variable counts as unset",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "it_IT"}},
         {"pl_PL"},
         "it_IT"},
        {"no environment: SDL's first", {}, {"pt_BR", "en_US"}, "pt_BR"},
        {"only empty variables: SDL's first", {{"LC_ALL", ""}, {"LANG", ""}}, {"pl_PL"}, "pl_PL"},
        {"SDL entries without a language are passed over", {}, {"C", "", "de"}, "de"},
        {"a C locale in the environment means none, SDL is not asked",
         {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}},
         {"de_DE"},
         ""},
        {"a POSIX LANG means none", {{"LANG", "POSIX"}}, {"fr_FR"}, ""},
        {"nothing anywhere", {}, {}, ""},
    };
    for (const Case& c : cases) {
        const EnvironmentReader read = [&](const std::string& name, std::string& value) {
            const auto it = c.environment.find(name);
            if (it == c.environment.end()) return false;
            value = it->second;
            return true;
        };
        EXPECT_EQ(UserLanguageId(read, c.preferred), c.id) << c.name;
    }
    // Without a reader the preferred list decides alone.
    EXPECT_EQ(UserLanguageId(EnvironmentReader(), {"de_DE"}), "de_DE");
}

// Covers letters beyond ASCII in UTF-8. "ß" stays as it is, and "ı" becomes the one-byte "I", so
// the result can be shorter than the input. "÷" and "×" lie 0x20 apart, just like the letter pairs
// around them, yet must not be turned into each other. Text without case and a cut-off sequence at
// the end pass through unchanged.
TEST(Languages, UpperCaseText) {
    const std::pair<std::string, std::string> cases[] = {
        {"English", "ENGLISH"},
        {"Français", "FRANÇAIS"},
        {"Español", "ESPAÑOL"},
        {"Português (Brasil)", "PORTUGUÊS (BRASIL)"},
        {"Polski łąkę źdźbło ży", "POLSKI ŁĄKĘ ŹDŹBŁO ŻY"},
        {"Straße ÿ ı", "STRAßE Ÿ I"},
        {"1920x1080 ÷ ×", "1920X1080 ÷ ×"},
        {"日本語", "日本語"},
        {std::string("bad \xC3"), std::string("BAD \xC3")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UpperCaseText(in), out) << in;
}

}  // namespace

/*
 * Finds the translations in a language pack, loads one into the string table and answers text
 * lookups from it. A pack is a directory or an archive; both routes parse into a PreferenceFile
 * and then share AddLanguage for scanning and ReadIntoTable for loading. ChooseStartupLanguage
 * runs the sequence of scanning, settling on an id, loading and selecting the list entry. Scanning
 * rebuilds the list without touching the loaded texts, and loading leaves the list alone. The
 * remaining code turns locale names into language ids and capitalises UTF-8 text independently of
 * the C library's locale.
 */
#include "data/languages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/archive.h"
#include "base/utf8_path.h"
#include "data/log.h"
#include "data/preference_file.h"

namespace zelvan::data {
using namespace zelvan::base;

namespace {

constexpr std::string_view kExtension = ".language";
constexpr const char* kHeaderGroup = "LANGUAGE FILE";
constexpr const char* kFallbackLanguage = "en_GB";

// The texts of a fatal error, for when the language pack cannot give them: without the
// pack the message box would be blank, and a broken installation most needs to say so.
// The wording is en_GB.language's.
constexpr std::pair<std::string_view, std::string_view> kBuiltInEnglish[] = {
    {"tErrorERROR", "Error"},
    {"tErrorASSET", "A game file is missing or damaged. Please reinstall Zelvan."},
    {"tErrorSCREEN", "The screen could not be opened. Please check your display settings."},
    {"tErrorSUBSYSTEM", "A system component could not be started"},
    {"tErrorRUNNING", "Zelvan is already running. Please close the other window first."},
    {"tErrorFILES",
     "Too many files are open, so Zelvan cannot open its own. Please close some programs or "
     "raise the limit of open files, then start Zelvan again."},
};

// A linear search is enough, because LookupText stores the result in its table and does not ask
// again for a key that is there.
std::string BuiltInEnglishText(std::string_view key) {
    for (const auto& [builtInKey, text] : kBuiltInEnglish) {
        if (builtInKey == key) return std::string(text);
    }
    return "";
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The file name without any path and without its last extension.
std::string IdFromFileName(const std::string& name) {
    // Either kind of slash ends the path part, and the last dot alone counts:
    // "packs/en_GB.language" gives "en_GB" and "a.b.language" gives "a.b".
    const size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    return base;
}

void AddLanguage(Languages& languages, const std::string& fileName, const PreferenceFile& file) {
    const std::string name =
        CappedText(ReadPreferenceText(file, kHeaderGroup, "tLangFileNAME", ""));
    // Infos is keyed by display name, so files with the same name share one entry and the one
    // added last supplies the Id. The map's byte order of names also becomes the order of the
    // list.
    LanguageInfo& info = languages.Infos[name];
    info.Id = IdFromFileName(fileName);
    info.Name = name;
}

void BuildLanguageList(Languages& languages) {
    languages.List.Entries.clear();
    for (const auto& [name, info] : languages.Infos) {
        languages.List.Entries.push_back({info.Id, info.Name});
    }
    // A rebuild puts Current back to the first entry, so SelectLanguageEntry has to follow a scan
    // before the list shows the language in use.
    languages.List.Current = languages.List.Entries.empty() ? -1 : 0;
}

// Every entry of every group, in file order; the header group is read like the others.
void ReadIntoTable(StringTable& table, const PreferenceFile& file) {
    for (const PreferenceGroup& group : file.Groups) {
        // The groups are flattened into one table. A key that occurs twice, even in different
        // groups, ends with its last value, and keys the file lacks keep the text the table
        // already had.
        for (const PreferenceEntry& entry : group.Entries)
            table.Texts[CappedText(entry.Key)] = CappedText(entry.Value);
    }
}

bool IsDirectory(const std::string& path) {
    // The error_code form reports a missing path as false instead of throwing; ScanLanguages and
    // LoadLanguage then try the path as an archive.
    std::error_code ec;
    return std::filesystem::is_directory(PathFromUtf8(path), ec);
}

bool ScanDirectory(Languages& languages, const std::string& packPath) {
    std::error_code ec;
    std::filesystem::directory_iterator it(PathFromUtf8(packPath), ec);
    // Leaving before Infos is cleared keeps the result of an earlier scan when the directory
    // cannot be opened.
    if (ec) return false;
    std::vector<std::string> names;
    for (const auto& item : it) {
        std::error_code typeError;
        if (!item.is_regular_file(typeError)) continue;
        const std::string name = Utf8FromPath(item.path().filename());
        if (EndsWith(name, kExtension)) names.push_back(name);
    }
    // The listing order is the file system's; sorting makes the run repeatable.
    std::sort(names.begin(), names.end());
    languages.Infos.clear();
    for (const std::string& name : names) {
        PreferenceFile file;
        // A file that cannot be opened costs its own language and the scan goes on.
        if (!OpenPreferenceFile(packPath + "/" + name, kMaxLanguageFileBytes, file)) continue;
        AddLanguage(languages, name, file);
    }
    BuildLanguageList(languages);
    return true;
}

// Entries are parsed straight from memory: no file is ever created from an entry's name.
bool ScanArchive(Languages& languages, const std::string& packPath) {
    Archive archive;
    if (!OpenArchive(archive, packPath)) return false;
    languages.Infos.clear();
    const std::vector<ArchiveEntry> entries = ListArchiveEntries(archive);
    for (const ArchiveEntry& entry : entries) {
        if (entry.IsDirectory) continue;
        // The comparison starts after the dot and is exact in case, so "de.language" is taken and
        // "de.LANGUAGE" is not.
        const size_t dot = entry.Name.rfind('.');
        if (dot == std::string::npos ||
            entry.Name.compare(dot + 1, std::string::npos, "language") != 0) {
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadArchiveEntry(archive, entry.Index, kMaxLanguageFileBytes, bytes)) continue;
        const PreferenceFile file = ParsePreferenceText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        AddLanguage(languages, entry.Name, file);
    }
    BuildLanguageList(languages);
    return true;
}

}  // namespace

std::string CappedText(std::string text) {
    if (text.size() <= kMaxTextBytes) return text;
    // text[end] exists because the text is longer than the cap. If a three-byte character starts
    // at byte 8191, byte 8192 is a continuation byte, so end steps back to 8191 and the whole
    // character is dropped.
    size_t end = kMaxTextBytes;
    // Back to the first byte of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::string LookupText(StringTable& table, const std::string& key) {
    // try_emplace leaves an existing text alone and otherwise adds an empty one, so a single
    // lookup tells both cases apart. The English fallback then stays in the table until a loaded
    // file overwrites it.
    const auto [it, added] = table.Texts.try_emplace(key);
    if (added) it->second = BuiltInEnglishText(key);
    return it->second;
}

bool ScanLanguages(Languages& languages, const std::string& packPath) {
    return IsDirectory(packPath) ? ScanDirectory(languages, packPath)
                                 : ScanArchive(languages, packPath);
}

bool LoadLanguage(StringTable& table, const std::string& packPath, const std::string& id) {
    // Ids come from the preference file too; one naming another directory is refused.
    if (id.empty() || id.find_first_of("/\\") != std::string::npos) return false;
    const std::string fileName = id + std::string(kExtension);
    PreferenceFile file;
    if (IsDirectory(packPath)) {
        if (!OpenPreferenceFile(packPath + "/" + fileName, kMaxLanguageFileBytes, file))
            return false;
    } else {
        Archive archive;
        if (!OpenArchive(archive, packPath)) return false;
        std::vector<uint8_t> bytes;
        if (!ReadArchiveEntry(archive, fileName, kMaxLanguageFileBytes, bytes)) return false;
        file = ParsePreferenceText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The table is first touched here, after reading and parsing are done, which is why the
    // failure returns above leave it unchanged.
    ReadIntoTable(table, file);
    return true;
}

void SelectLanguageEntry(LanguageList& list, const std::string& id) {
    if (list.Entries.empty()) {
        list.Current = -1;
        return;
    }
    // The last entry is set beforehand as the answer for an unknown id. With three entries, an id
    // matching the second gives 1 and one matching none gives 2.
    list.Current = int32_t(list.Entries.size()) - 1;
    for (size_t i = 0; i < list.Entries.size(); ++i) {
        if (list.Entries[i].Id == id) {
            list.Current = int32_t(i);
            return;
        }
    }
}

bool HasLanguageId(const Languages& languages, const std::string& id) {
    for (const auto& [name, info] : languages.Infos) {
        if (info.Id == id) return true;
    }
    return false;
}

bool ChooseStartupLanguage(GameSettings& settings, Languages& languages,
                           const std::string& packPath) {
    // The scan has to come first because HasLanguageId looks through Infos. If nothing was listed,
    // the check below fails and the fallback id is tried.
    ScanLanguages(languages, packPath);
    LogLine("");
    LogLine("[AVAILABLE LANGUAGES]");
    for (const LanguageListEntry& entry : languages.List.Entries) LogEntry("Language:", entry.Name);
    LogLine("");
    LogLine("[STARTING GAME]");

    // The fallback is written into settings, so loading, the log line and the selected entry below
    // agree on one id.
    if (!HasLanguageId(languages, settings.Language)) settings.Language = kFallbackLanguage;
    const bool loaded = LoadLanguage(languages.Strings, packPath, settings.Language);
    LogEntry("Load language (" + settings.Language + "):", loaded ? "OK" : "FAILED");
    SelectLanguageEntry(languages.List, settings.Language);
    return loaded;
}

std::string LocaleLanguageIdFromName(const std::string& localeName) {
    // Without "." or "@" the search gives npos and substr keeps the whole name. "de-DE.UTF-8" is
    // cut to "de-DE" and becomes "de_DE" below; "C.UTF-8" is cut to "C" and gives no language.
    std::string id = localeName.substr(0, localeName.find_first_of(".@"));
    if (id == "C" || id == "POSIX") return "";
    std::replace(id.begin(), id.end(), '-', '_');
    return id;
}

std::string LocaleLanguageId(const EnvironmentReader& readEnvironment) {
    return UserLanguageId(readEnvironment, {});
}

std::string UserLanguageId(const EnvironmentReader& readEnvironment,
                           const std::vector<std::string>& preferredLocales) {
    if (readEnvironment) {
        // The order in which the C library itself decides the language of messages.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            std::string value;
            // A variable set to nothing counts as unset. The first one with a value ends the
            // search even when it yields "": with LC_ALL=C, neither LANG nor preferredLocales is
            // consulted.
            if (readEnvironment(name, value) && !value.empty())
                return LocaleLanguageIdFromName(value);
        }
    }
    // On Linux SDL builds this list from LANG and LANGUAGE alone; elsewhere it asks the
    // system, which is all there is to go by when the environment names no locale.
    for (const std::string& locale : preferredLocales) {
        const std::string id = LocaleLanguageIdFromName(locale);
        if (!id.empty()) return id;
    }
    return "";
}

std::string LocaleLanguageId() {
    return LocaleLanguageId([](const std::string& name, std::string& value) {
        // getenv returns null for an unset variable, and a null pointer must not be assigned to a
        // string.
        const char* text = std::getenv(name.c_str());
        if (text == nullptr) return false;
        value = text;
        return true;
    });
}

namespace {

// Appends one UTF-8 code point.
void AppendUtf8(std::string& out, uint32_t cp) {
    // Three bytes reach up to 0xFFFF, which is enough because UpperCaseText decodes no longer
    // sequences. 0xE9 takes the two-byte branch and gives C3 A9.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Maps one code point to one code point, mostly by ranges where small and capital letters lie a
// fixed distance apart. Special cases stand before the range that would swallow them: final sigma,
// 0x3C2, would otherwise become 0x3A2, which is not a letter.
uint32_t UpperCodePoint(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // 0xF7 is the division sign, not a letter. The capital of 0xFF lies outside Latin-1, hence its
    // own line below.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 0x49;  // dotless i
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs: upper even, lower odd, except two runs
        // where the pairing is shifted by one.
        const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // In a shifted run the small letter is even, so 0x13A gives 0x139. Outside them it is odd,
        // so 0x101 gives 0x100. Capitals have the other parity and stay.
        if (shifted) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

}  // namespace

std::string UpperCaseText(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t b = uint8_t(utf8[i]);
        size_t len = 1;
        uint32_t cp = b;
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0x80) {
            len = 0;  // a lead byte we do not map, or a stray byte
        }
        // The length test comes before the loop so that a character cut off by the end of the
        // string is not read past it.
        bool ok = len > 0 && i + len <= utf8.size();
        for (size_t j = 1; ok && j < len; ++j) {
            const uint8_t cont = uint8_t(utf8[i + j]);
            if ((cont & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cont & 0x3F);
        }
        // Overlong forms are refused as well: C1 81 would decode to 0x41. One byte is copied and
        // decoding resumes at the next, so a four-byte character passes through byte by byte.
        if (!ok || (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800)) {
            out += utf8[i];  // copied through untouched
            ++i;
            continue;
        }
        AppendUtf8(out, UpperCodePoint(cp));
        i += len;
    }
    return out;
}

}  // namespace zelvan::data

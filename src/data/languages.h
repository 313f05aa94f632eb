#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ports.h"

namespace zelvan::data {
using namespace zelvan::core;

// Every shown text by key ("tMenuSTART"); keys compared exactly.
struct StringTable {
    std::unordered_map<std::string, std::string> Texts;
};

// The text of key. A key the table lacks is added with its built-in English text (the
// shipped en_GB.language's, built into the program), which is returned; a key the game
// does not know gets the empty text.
std::string LookupText(StringTable& table, const std::string& key);

// The built-in English texts by key.
const StringTable& BuiltInEnglish();

// One language found in the pack.
struct LanguageInfo {
    std::string Name;  // the "tLangFileNAME" value
    std::string Id;    // the file name without its extension and path, such as "en_GB"
};

struct LanguageListEntry {
    std::string Id;
    std::string Name;
};

// The languages in the order of the name-keyed table, with the current one.
struct LanguageList {
    std::vector<LanguageListEntry> Entries;
    int32_t Current = -1;  // index into Entries, -1 when the list is empty
};

// The run's language state: the table keyed by display name (case-sensitive), the list
// built from it and the loaded texts.
struct Languages {
    std::map<std::string, LanguageInfo> Infos;
    LanguageList List;
    StringTable Strings;
    // Language files the last scan left unread: beyond kMaxLanguageFiles or kMaxPackBytes.
    int32_t SkippedFiles = 0;
    // Why the pack, or the start-up language in it, is damaged; "" when it is sound.
    std::string PackDamage;
};

// Largest language file read, from an archive or a directory pack; a bigger one is skipped.
constexpr size_t kMaxLanguageFileBytes = 1 << 20;
// What one scan of a pack reads at most: the game ships eight files of some 5 KB, and a pack
// of thousands of large entries must not hold the start-up up. The rest is skipped.
constexpr int32_t kMaxLanguageFiles = 64;
constexpr size_t kMaxPackBytes = 4 << 20;

// Longest text kept from a language file, in UTF-8 bytes: twenty times the longest the game
// ships. Every key and value read from a pack is cut to it (at a character boundary), so one
// oversized text cannot make every later measuring and drawing of it costly.
constexpr size_t kMaxTextBytes = 8192;

// text cut to at most kMaxTextBytes bytes without splitting a UTF-8 character.
std::string CappedText(std::string text);

// Lists the languages of the pack: a directory of ".language" files or a zip archive of
// them. Rebuilds Infos and List. False when the directory cannot be listed or the archive
// cannot be opened (a missing or empty file included).
bool ScanLanguages(Languages& languages, const std::string& packPath);

// Reads the file of that id from the pack into the string table, on top of what it holds.
// False, leaving the table as it was, when the file is missing or unreadable, or when id
// is empty or holds a path separator.
bool LoadLanguage(StringTable& table, const std::string& packPath, const std::string& id);

// The first entry with that id becomes current; without one, the last entry does.
void SelectLanguageEntry(LanguageList& list, const std::string& id);

// True when a scanned language has exactly that id.
bool HasLanguageId(const Languages& languages, const std::string& id);

// The start-up steps after the preferences: scan the pack, log the names, fall back to
// "en_GB" when the pack lacks settings.Language, load it (logged) and select its entry.
// Returns whether the language was loaded. A pack that cannot be read, a language that
// cannot be loaded, or one lacking texts of the game sets PackDamage and is logged
// ("Language pack:"), as is what the scan skipped; the missing texts show in English.
bool ChooseStartupLanguage(GameSettings& settings, Languages& languages,
                           const std::string& packPath);

// Reads one environment variable; false when it is not set.
using EnvironmentReader = std::function<bool(const std::string& name, std::string& value)>;

// The user's language id from the locale: the first non-empty of LC_ALL, LC_MESSAGES and
// LANG, without its ".codeset" and "@modifier", "-" replaced by "_" ("de_DE.UTF-8" gives
// "de_DE"). The C and POSIX locales, and no locale at all, give "".
std::string LocaleLanguageId(const EnvironmentReader& readEnvironment);
std::string LocaleLanguageIdFromName(const std::string& localeName);
// The user's language id for a first run. The environment decides as the C library does:
// the first of LC_ALL, LC_MESSAGES and LANG that is set wins, and a C or POSIX locale there
// means no language (""). Only when none is set do the system's preferred locales count
// ("de_DE" or "de", best first); the first that names a language gives the id.
std::string UserLanguageId(const EnvironmentReader& readEnvironment,
                           const std::vector<std::string>& preferredLocales);
// The same for the running process's environment.
std::string LocaleLanguageId();

// Capital letters for a display name: ASCII, Latin-1 and Latin Extended-A letters
// ("Français" gives "FRANÇAIS"); other characters stay as they are.
std::string UpperCaseText(const std::string& utf8);

}  // namespace zelvan::data

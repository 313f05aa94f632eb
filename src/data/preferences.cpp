#include "data/preferences.h"

#include <type_traits>

#include "data/preference_file.h"
#include "platform/files.h"

namespace zelvan::data {
using namespace zelvan::platform;

namespace {

// A number setting's field read and written as the number the file holds, whatever type
// it has in GameSettings.
template <auto Field>
int32_t NumberOf(const GameSettings& settings) {
    return static_cast<int32_t>(settings.*Field);
}
template <auto Field>
void SetNumber(GameSettings& settings, int32_t value) {
    using Type = std::remove_reference_t<decltype(settings.*Field)>;
    settings.*Field = static_cast<Type>(value);
}

// One persisted setting: its key in the file, where it lives in GameSettings, what a
// missing key reads as, and how a number outside its range is brought back. Reading,
// repairing and writing all walk the one table below, so they cannot disagree.
struct SettingRow {
    const char* Key;
    std::string GameSettings::*Text = nullptr;  // set for the text row (Language)
    // Set for the number rows.
    int32_t (*Number)(const GameSettings&) = nullptr;
    void (*SetNumber)(GameSettings&, int32_t) = nullptr;
    const char* TextDefault = "";
    int32_t Default = 0;
    bool MissingKeepsCurrent = false;  // instead of Default, a missing key keeps the value
    int32_t Low = 0;
    int32_t High = 0;
    int32_t Repair = 0;  // replaces a value below Low or above High
    // Written only when it differs from Default: a setting added later leaves
    // the file of a player who never changed it as it always was.
    bool WrittenWhenChanged = false;
};

constexpr SettingRow TextSetting(const char* key, std::string GameSettings::*field,
                                 const char* fallback) {
    SettingRow row{key};
    row.Text = field;
    row.TextDefault = fallback;
    return row;
}

template <auto Field>
constexpr SettingRow NumberSetting(const char* key, int32_t fallback, int32_t low, int32_t high,
                                   int32_t repair) {
    SettingRow row{key};
    row.Number = &NumberOf<Field>;
    row.SetNumber = &SetNumber<Field>;
    row.Default = fallback;
    row.Low = low;
    row.High = high;
    row.Repair = repair;
    return row;
}

// A number whose missing key leaves the value held now.
template <auto Field>
constexpr SettingRow KeptNumberSetting(const char* key, int32_t low, int32_t high, int32_t repair) {
    SettingRow row = NumberSetting<Field>(key, 0, low, high, repair);
    row.MissingKeepsCurrent = true;
    return row;
}

// Added after the six first settings; a file without it reads as the fallback.
template <auto Field>
constexpr SettingRow LaterNumberSetting(const char* key, int32_t fallback, int32_t low,
                                        int32_t high, int32_t repair) {
    SettingRow row = NumberSetting<Field>(key, fallback, low, high, repair);
    row.WrittenWhenChanged = true;
    return row;
}

// In file order.
constexpr SettingRow kSettingRows[] = {
    TextSetting("Language", &GameSettings::Language, ""),
    NumberSetting<&GameSettings::Music>("Music", kOn, kOff, kOn, kOn),
    // A file without the key keeps the mode held now: the start-up one on the first read.
    KeptNumberSetting<&GameSettings::GameScreen>("GameScreen", kFullScreen, kBorderless,
                                                 kBorderless),
    // 9 is the resolution table's last index.
    NumberSetting<&GameSettings::Resolution>("Resolution", 1, 0, 9, 1),
    NumberSetting<&GameSettings::Sounds>("Sounds", kOn, kOff, kOn, kOn),
    NumberSetting<&GameSettings::MusicVolume>("MusicVolume", 100, 0, 100, 100),
    LaterNumberSetting<&GameSettings::ReducedMotion>("ReducedMotion", kOff, kOff, kOn, kOff),
};

constexpr const char* kGroup = "Settings";

}  // namespace

bool ReadPreferences(const std::string& directory, GameSettings& settings) {
    return ReadPreferencesReporting(directory, settings) == ReadOutcome::Read;
}

ReadOutcome ReadPreferencesReporting(const std::string& directory, GameSettings& settings,
                                     std::string* reason) {
    PreferenceFile file;
    const ReadOutcome outcome = OpenPreferenceFileReporting(directory + kPreferencesFileName,
                                                            kMaxPreferencesFileBytes, file, reason);
    if (outcome != ReadOutcome::Read) return outcome;
    const PreferenceGroup* group = FindPreferenceGroup(file, kGroup);
    for (const SettingRow& row : kSettingRows) {
        if (row.Text) {
            settings.*row.Text = ReadPreferenceText(group, row.Key, row.TextDefault);
            continue;
        }
        int32_t value = ReadPreferenceNumber(
            group, row.Key, row.MissingKeepsCurrent ? row.Number(settings) : row.Default);
        if (value < row.Low || value > row.High) value = row.Repair;
        row.SetNumber(settings, value);
    }
    return ReadOutcome::Read;
}

std::string FormatPreferences(const GameSettings& settings) {
    PreferenceWriter writer = CreatePreferenceWriter();
    AddPreferenceComment(writer, "Zelvan Preferences");
    AddPreferenceGroup(writer, kGroup);
    for (const SettingRow& row : kSettingRows) {
        if (row.Text) {
            AddPreferenceText(writer, row.Key, settings.*row.Text);
        } else if (!row.WrittenWhenChanged || row.Number(settings) != row.Default) {
            AddPreferenceNumber(writer, row.Key, row.Number(settings));
        }
    }
    return writer.Bytes;
}

bool WritePreferences(const std::string& directory, const GameSettings& settings,
                      std::string* failure) {
    return WriteFileReplacing(directory + kPreferencesFileName, FormatPreferences(settings),
                              failure);
}

}  // namespace zelvan::data

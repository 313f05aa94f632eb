#include "data/preferences.h"

#include "platform/files.h"
#include "data/preference_file.h"

namespace {

void RepairRange(int32_t& value, int32_t low, int32_t high, int32_t replacement) {
    if (value < low || value > high) value = replacement;
}

}  // namespace

bool ReadPreferences(const std::string& directory, GameSettings& settings) {
    PreferenceFile file;
    if (!OpenPreferenceFile(directory + kPreferencesFileName, file)) return false;
    const PreferenceGroup* group = FindPreferenceGroup(file, "Settings");
    settings.Language = ReadPreferenceText(group, "Language", "");
    settings.Music = ReadPreferenceNumber(group, "Music", 1);
    settings.GameScreen = ReadPreferenceNumber(group, "GameScreen", settings.GameScreen);
    settings.Resolution = ReadPreferenceNumber(group, "Resolution", 1);
    settings.Sounds = ReadPreferenceNumber(group, "Sounds", 1);
    settings.MusicVolume = ReadPreferenceNumber(group, "MusicVolume", 100);

    RepairRange(settings.GameScreen, 0, 2, 2);
    RepairRange(settings.Music, 0, 1, 1);
    RepairRange(settings.Resolution, 0, 9, 1);  // the resolution table's last index
    RepairRange(settings.Sounds, 0, 1, 1);
    RepairRange(settings.MusicVolume, 0, 100, 100);
    return true;
}

std::string FormatPreferences(const GameSettings& settings) {
    PreferenceWriter writer = CreatePreferenceWriter();
    AddPreferenceComment(writer, "Zelvan Preferences");
    AddPreferenceGroup(writer, "Settings");
    AddPreferenceText(writer, "Language", settings.Language);
    AddPreferenceNumber(writer, "Music", settings.Music);
    AddPreferenceNumber(writer, "GameScreen", settings.GameScreen);
    AddPreferenceNumber(writer, "Resolution", settings.Resolution);
    AddPreferenceNumber(writer, "Sounds", settings.Sounds);
    AddPreferenceNumber(writer, "MusicVolume", settings.MusicVolume);
    return writer.Bytes;
}

bool WritePreferences(const std::string& directory, const GameSettings& settings) {
    return WriteFileReplacing(directory + kPreferencesFileName, FormatPreferences(settings));
}

#include "app/services.h"

#include <memory>

#include "platform/audio_device.h"
#include "platform/display.h"
#include "platform/system.h"
#include "data/directories.h"
#include "data/languages.h"
#include "data/log.h"
#include "data/preferences.h"
#include "app/dispatch.h"
#include "app/text.h"

namespace {

struct AudioOwner {
    std::unique_ptr<GameAudio> Audio;
    AudioDevice Device;
};

AudioOwner& Owner() {
    static AudioOwner owner;
    return owner;
}

// Music track of the state group: the menu music in the front end, the level track in play.
int32_t GroupTrack(const Game& game) {
    return IsGameState(game.Loop.State) ? game.Level.LevelTrack : 0;
}

}  // namespace

void ResetStringTables(Game&) {
    GameLanguages = Languages{};
}

std::string LocaleLanguageIdForUser() {
    return UserLanguageId(ReadEnvironmentVariable, PreferredLocales());
}

void SetUpLanguage(Game& game) {
    ChooseStartupLanguage(game.Settings, GameLanguages, GameDirectory(game) + "Zelvan.languages");
}

std::string UiText(const std::string& key) {
    return LookupText(key);
}

void ResetGameData(Game& game) {
    game.Progress = ProgressSlots{};
    game.Level.CurrentSlot = 1;
}

void SetUpDirectoriesAndPreferences(Game& game, const std::vector<std::string>& args) {
    DetermineDirectories(SystemDirectoryInputs(), game.Settings, GameDirectories,
                         [] { return LocaleLanguageIdForUser(); });
    // The log header counts the displays, so the video facility comes up quietly
    // here; its own start-up step reports it later.
    const int32_t displays = InitVideoFacility() ? QueryDesktop().displayCount : 0;
    if (StartLogFromCommandLine(args, GameDirectories, game.Settings.Language, displays))
        LogInitialSettings(game.Settings);
}

bool InitSoundFacility(Game& game) {
    AudioOwner& o = Owner();
    if (!o.Audio) o.Audio = std::make_unique<GameAudio>(game.Settings);
    if (!OpenAudioDevice(o.Device, o.Audio->Mixer)) return false;
    game.Audio = o.Audio.get();
    return true;
}

bool LoadSoundAsset(Game&, const std::string& name, std::vector<uint8_t> bytes) {
    // Every play takes its volume from the settings, so nothing is applied here.
    AudioOwner& o = Owner();
    return o.Audio && LoadSound(*o.Audio, name, std::move(bytes));
}

void LoadProgressFile(Game& game) {
    LoadProgress(SaveTo(), game.Progress);
}

void StartMenuMusicLooping(Game& game) {
    if (game.Audio) StartMusic(*game.Audio, 0);
}

void ApplyVolumeForSettings(Game& game) {
    if (game.Audio) ApplyVolumeToAll(*game.Audio, game.Settings.MusicVolume);
}

void FadeOutMusicOfGroup(Game& game, bool levelTrack) {
    if (game.Audio) StopMusic(*game.Audio, levelTrack ? game.Level.LevelTrack : 0);
}

void StartMusicOfGroup(Game& game, bool levelTrack) {
    if (game.Audio) StartMusic(*game.Audio, levelTrack ? game.Level.LevelTrack : 0);
}

void PauseStateMusic(Game& game) {
    if (!game.Audio) return;
    const int32_t track = GroupTrack(game);
    if (MusicPlaying(*game.Audio, track)) PauseMusic(*game.Audio, track);
}

void ResumeStateMusic(Game& game) {
    if (!game.Audio) return;
    const int32_t track = GroupTrack(game);
    if (MusicPaused(*game.Audio, track)) ResumeMusic(*game.Audio, track);
}

void PlayClickSound(Game& game) {
    if (game.Audio) PlayEffect(*game.Audio, SoundEffect::Click);
}

std::string GameDirectory(const Game&) {
    if (!GameDir().empty()) return GameDir();
    return DirectoryOfPath(SystemDirectoryInputs().ExecutablePath);
}

std::string SaveDirectory(const Game&) {
    return SaveTo();
}

void SavePreferencesFile(Game& game) {
    WritePreferences(SaveTo(), game.Settings);
}

void SaveProgressFile(Game& game) {
    SaveProgress(SaveTo(), game.Progress);
}

void ShutdownServices(Game& game) {
    AudioOwner& o = Owner();
    CloseAudioDevice(o.Device);
    game.Audio = nullptr;
    o.Audio.reset();
    CloseLog();
}

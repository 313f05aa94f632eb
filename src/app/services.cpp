#include "app/services.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "data/directories.h"
#include "data/languages.h"
#include "data/log.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "platform/audio_device.h"
#include "platform/display.h"
#include "platform/instance_lock.h"
#include "platform/system.h"

namespace zelvan::app {
using namespace zelvan::platform;
using namespace zelvan::data;

namespace {

// Kept open in the save directory while the game runs, so a second copy knows.
constexpr const char* kLockFileName = "Zelvan.lock";

// Music track of the state group: the menu music in the front end, the level track in play.
int32_t GroupTrack(const Game& game) {
    return IsGameState(game.Loop.State) ? game.Level.LevelTrack : 0;
}

}  // namespace

std::string LocaleLanguageIdForUser() {
    return UserLanguageId(ReadEnvironmentVariable, PreferredLocales());
}

void SetUpLanguage(Game& game) {
    ChooseStartupLanguage(game.Settings, game.Language, LanguagePackPath(game));
}

std::string UiText(Game& game, const std::string& key) {
    return LookupText(game.Language.Strings, key);
}

void ResetGameData(Game& game) {
    game.Language = Languages{};
    game.Progress = ProgressSlots{};
    game.Level.CurrentSlot = 1;
}

void SetUpDirectoriesAndPreferences(Game& game, const std::vector<std::string>& args,
                                    void (*afterDirectories)(Game&)) {
    DetermineDirectories(SystemDirectoryInputs(), game.Settings, game.Dirs,
                         [] { return LocaleLanguageIdForUser(); });
    if (!CanSave(game)) {
        if (afterDirectories) afterDirectories(game);
        // Said here once, and on screen once the menu shows (ShowStartUpNotices).
        std::fprintf(stderr,
                     "Zelvan: no user directory (HOME is not set and the account has none); "
                     "playing without saving.\n");
        return;
    }
    switch (TakeInstanceLock(SaveDirectory(game) + kLockFileName, game.SaveLock)) {
        case LockResult::Taken:
            game.Shutdowns.push_back([&game] { ReleaseInstanceLock(game.SaveLock); });
            // A run killed while saving leaves its new file under a temporary name; only
            // the holder of the lock may tidy, or it could take a file another copy is
            // writing.
            RemoveStaleTemporaryFiles(game.Dirs.SaveTo);
            break;
        case LockResult::HeldElsewhere:
            // Start-up ends once the language can say why; nothing is written before.
            game.AlreadyRunning = true;
            return;
        case LockResult::Unavailable:
            // A directory that cannot hold the lock cannot hold the saves either; the
            // game runs, and the failed writes are reported as they happen.
            break;
    }
    // Not for a copy that is about to leave to the one already running.
    if (afterDirectories) afterDirectories(game);
    // The log header counts the displays, so the video facility comes up quietly
    // here; its own start-up step reports it later.
    const int32_t displays = InitVideoFacility() ? QueryDesktop().displayCount : 0;
    if (StartLogFromCommandLine(args, game.Dirs, game.Settings.Language, displays)) {
        LogInitialSettings(game.Settings);
        game.Shutdowns.push_back([] { CloseLog(); });
    }
}

bool InitSoundFacility(Game& game, std::string* failure) {
    AudioOwner& o = game.Sound;
    if (!o.Audio) o.Audio = std::make_unique<GameAudio>(game.Settings);
    // The mixer and its sounds stay for the run, with or without a device.
    game.Shutdowns.push_back([&game] {
        CloseAudioDevice(game.Sound.Device);
        game.Audio = nullptr;
        game.Sound.Audio.reset();
    });
    o.StartedSilent = !OpenAudioDevice(o.Device, PullFromMixer, &o.Audio->Mixer, failure);
    if (o.StartedSilent) return false;
    game.Audio = o.Audio.get();
    return true;
}

namespace {

// The music the current state plays when the music is on: the menu music in the front end,
// the level track in a level and its two panels, none on the outcome screens.
int32_t WantedTrack(const Game& game) {
    switch (game.Loop.State) {
        case GameState::Playing:
        case GameState::PauseMenu:
        case GameState::InGameQuitConfirm:
            return game.Level.LevelTrack;
        case GameState::LevelFinished:
        case GameState::AllCompleted:
        case GameState::GameOver:
            return -1;
        default:
            return 0;
    }
}

}  // namespace

void KeepSoundDevice(Game& game) {
    AudioOwner& o = game.Sound;
    if (!o.Audio) return;
    if (AudioDeviceLost(o.Device)) {
        CloseAudioDevice(o.Device);
        game.Audio = nullptr;
        // The instance that was playing would go on where it stopped once a device pulls
        // again; the music is started afresh for the state the game is in by then.
        if (o.Audio->MusicChannelTrack >= 0) o.Audio->StopMusic(o.Audio->MusicChannelTrack);
        LogEntry("Sound device:", "LOST");
        std::fprintf(stderr, "Zelvan: the sound device has gone; playing without sound.\n");
        o.NextTry = std::chrono::steady_clock::now() + kSoundRetryPeriod;
        return;
    }
    // Without a device since start-up there is nothing to come back: the game stays silent
    // rather than probe every sound system of the machine every few seconds.
    if (o.Device.DeviceId != 0 || o.Device.Driver.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < o.NextTry) return;
    o.NextTry = now + kSoundRetryPeriod;
    if (!OpenAudioDevice(o.Device, PullFromMixer, &o.Audio->Mixer)) return;
    game.Audio = o.Audio.get();
    LogEntry("Sound device:", "OK");
    std::fprintf(stderr, "Zelvan: a sound device is open again.\n");
    const int32_t track = WantedTrack(game);
    if (game.Settings.Music != 1 || track < 0) return;
    StartMusic(*game.Audio, track);
    // A window in the background keeps its music paused until it comes back.
    if (game.Loop.WasInactive) PauseMusic(*game.Audio, track);
}

bool LoadSoundAsset(Game& game, const std::string& name, std::vector<uint8_t> bytes) {
    // Every play takes its volume from the settings, so nothing is applied here.
    AudioOwner& o = game.Sound;
    return o.Audio && LoadSound(*o.Audio, name, std::move(bytes));
}

bool LoadPreparedSoundAsset(Game& game, const std::string& name,
                            std::unique_ptr<MixerSound> sound) {
    AudioOwner& o = game.Sound;
    return o.Audio && LoadPreparedSound(*o.Audio, name, std::move(sound));
}

void LoadProgressFile(Game& game) {
    if (!CanSave(game)) return;
    LoadProgress(SaveDirectory(game), game.Progress);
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

std::string GameDirectory(const Game& game) {
    if (!game.Dirs.GameDir.empty()) return game.Dirs.GameDir;
    return DirectoryOfPath(SystemDirectoryInputs().ExecutablePath);
}

std::string DataDirectory(const Game& game) {
    if (!game.Dirs.DataDir.empty()) return game.Dirs.DataDir;
    return GameDirectory(game);
}

std::string LanguagePackPath(const Game& game) {
    return DataDirectory(game) + "Zelvan.languages";
}

std::string SaveDirectory(const Game& game) {
    return game.Dirs.SaveTo;
}

bool CanSave(const Game& game) {
    return !game.Dirs.SaveTo.empty();
}

void ShowStartUpNotices(Game& game) {
    // Shown first, so that a notice about the saves, which matters more, is the one that stays.
    if (game.Sound.StartedSilent && game.Sound.Device.DeviceId == 0)
        ShowNotice(game.Notices, game.Looks.Pictures, "tNoticeNOSOUND");
    if (!CanSave(game)) ShowNotice(game.Notices, game.Looks.Pictures, "tNoticeNOSAVE");
}

namespace {

bool ReportSave(Game& game, bool written, const char* label, const char* what,
                const std::string& failure, const char* noticeKey) {
    if (written) {
        LogEntry(label, "OK");
        return true;
    }
    LogEntry(label, "FAILED (" + failure + ")");
    std::fprintf(stderr, "Zelvan: the %s could not be saved: %s\n", what, failure.c_str());
    ShowNotice(game.Notices, game.Looks.Pictures, noticeKey);
    return false;
}

}  // namespace

bool SavePreferencesFile(Game& game) {
    // Without a save directory a relative name would land in whatever the
    // current directory is.
    if (SaveDirectory(game).empty()) return false;
    std::string failure;
    const bool written = WritePreferences(SaveDirectory(game), game.Settings, &failure);
    return ReportSave(game, written, "Saving preferences:", "settings", failure,
                      "tNoticeSETTINGSFAILED");
}

bool SaveProgressFile(Game& game) {
    if (SaveDirectory(game).empty()) return false;
    std::string failure;
    const bool written = SaveProgress(SaveDirectory(game), game.Progress, &failure);
    return ReportSave(game, written, "Saving progress:", "progress", failure,
                      "tNoticePROGRESSFAILED");
}

void ShutdownServices(Game& game) {
    while (!game.Shutdowns.empty()) {
        const std::function<void()> close = std::move(game.Shutdowns.back());
        game.Shutdowns.pop_back();
        close();
    }
}

}  // namespace zelvan::app

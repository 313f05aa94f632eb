#include "app/services.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/fatal_error.h"
#include "base/threads.h"
#include "data/directories.h"
#include "data/languages.h"
#include "data/log.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "data/save_files.h"
#include "platform/audio_device.h"
#include "platform/display.h"
#include "platform/instance_lock.h"
#include "platform/system.h"

namespace zelvan::app {
using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::data;

namespace {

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
    if (!game.Language.PackDamage.empty())
        std::fprintf(stderr,
                     "Zelvan: the language pack %s is damaged: %s; English texts stand in.\n",
                     NativePath(LanguagePackPath(game)).c_str(), game.Language.PackDamage.c_str());
}

std::string UiText(Game& game, const std::string& key) {
    return LookupText(game.Language.Strings, key);
}

void ResetGameData(Game& game) {
    game.Language = Languages{};
    game.Progress = ProgressSlots{};
    game.Level.CurrentSlot = 1;
}

namespace {

void LogUnreadableFile(const UnreadableSaveFile& file) {
    const std::string what = file.MovedTo.empty() ? "; left as it is (" + file.MoveFailure + ")"
                                                  : "; moved to " + file.MovedTo;
    LogEntry("Unreadable file (" + file.Name + "):", file.Reason + what);
}

// A save file that stands but cannot be read is never written over: it goes aside whole,
// under a dated name beside it, and the run goes on with the defaults. One the system merely
// failed to read may be sound: it stays where it is, and this run leaves it alone.
void SetAsideUnreadable(Game& game, const std::string& name, const SaveFileProblem& problem) {
    UnreadableSaveFile file{name, problem.Reason, "", ""};
    const std::string dir = SaveDirectory(game);
    if (problem.Outcome == ReadOutcome::Failed) {
        file.MoveFailure = "the system failed to read it, so it may be sound";
    } else {
        SetAsideSaveFile(dir, FormatLogDate(CurrentLocalDateTime()), file);
    }
    if (file.MovedTo.empty()) {
        std::fprintf(stderr,
                     "Zelvan: %s could not be read (%s) and is left as it is (%s); this run "
                     "will not write over it.\n",
                     NativePath(dir + name).c_str(), problem.Reason.c_str(),
                     file.MoveFailure.c_str());
    } else {
        std::fprintf(stderr, "Zelvan: %s could not be read (%s); it was moved to %s.\n",
                     NativePath(dir + name).c_str(), problem.Reason.c_str(),
                     NativePath(dir + file.MovedTo).c_str());
    }
    LogUnreadableFile(file);
    game.UnreadableFiles.push_back(std::move(file));
}

// How long the video facility may take to come up. It waits on the X server and
// on the session bus, and a stuck one would otherwise hold the start for good.
std::chrono::seconds VideoStartLimit() {
    const char* asked = std::getenv("ZELVAN_VIDEO_START_SECONDS");
    const long seconds = asked ? std::strtol(asked, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 && seconds <= 3600 ? seconds : 20);
}

}  // namespace

bool StartVideoFacility(Game& game) {
    struct Watch {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Waiting = false;
        bool Done = false;
    } watch;
    const std::chrono::seconds limit = VideoStartLimit();
    // Where no thread can be had, the start goes on without its watchdog.
    std::thread watchdog =
        TryStartThread([&watch, limit, settings = game.Settings, pack = LanguagePackPath(game)] {
            std::unique_lock<std::mutex> lock(watch.Lock);
            watch.Waiting = true;
            watch.Changed.notify_all();
            if (watch.Changed.wait_for(lock, limit, [&watch] { return watch.Done; })) return;
            lock.unlock();
            FatalErrorFromWatchdog(settings, pack, FatalKind::Screen,
                                   "the video facility did not come up within " +
                                       std::to_string(limit.count()) + " s");
        });
    if (!watchdog.joinable()) return InitVideoFacility();
    // The video start may fork (the session bus's helper): the watchdog must be
    // waiting, holding no lock a forked child could need.
    {
        std::unique_lock<std::mutex> lock(watch.Lock);
        watch.Changed.wait(lock, [&watch] { return watch.Waiting; });
    }
    const bool up = InitVideoFacility();
    {
        std::lock_guard<std::mutex> lock(watch.Lock);
        watch.Done = true;
    }
    watch.Changed.notify_all();
    watchdog.join();
    return up;
}

int32_t SetUpDirectoriesAndPreferences(Game& game) {
    SaveFileProblem preferencesProblem;
    DetermineDirectories(
        SystemDirectoryInputs(), game.Settings, game.Dirs, [] { return LocaleLanguageIdForUser(); },
        &preferencesProblem);
    if (!CanSave(game)) {
        // Before any other thread starts: the video start changes the locale and
        // may fork, neither of which is safe beside running threads.
        StartVideoFacility(game);
        // Said here once, and on screen once the menu shows (ShowStartUpNotices).
        std::fprintf(stderr,
                     "Zelvan: no user directory (HOME is not set and the account has none); "
                     "playing without saving.\n");
        return 0;
    }
    // The save folder itself is locked, so whatever lies in it cannot turn the lock off.
    switch (TakeInstanceLock(SaveDirectory(game), game.SaveLock)) {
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
            return 0;
        case LockResult::Unavailable:
            // A directory that cannot hold the lock cannot hold the saves either; the
            // game runs, and the failed writes are reported as they happen.
            break;
    }
    // Only a copy that stays may move files of the save folder.
    if (preferencesProblem.Outcome != ReadOutcome::Read)
        SetAsideUnreadable(game, kPreferencesFileName, preferencesProblem);
    // The log header counts the displays, so the video facility comes up quietly
    // here, before any other thread starts (see above); its own start-up step
    // reports it later.
    return StartVideoFacility(game) ? QueryDesktop().displayCount : 0;
}

void StartRunLog(Game& game, const std::vector<std::string>& args, int32_t displays) {
    if (!CanSave(game) || game.AlreadyRunning) return;
    if (StartLogFromCommandLine(args, game.Dirs, game.Settings.Language, displays)) {
        LogInitialSettings(game.Settings);
        game.Shutdowns.push_back([] { CloseLog(); });
        // Set aside before the log was open.
        for (const UnreadableSaveFile& file : game.UnreadableFiles) LogUnreadableFile(file);
    }
}

bool InitSoundFacility(Game& game, std::string* failure) {
    AudioOwner& o = game.Sound;
    if (!o.Audio) {
        o.Audio = std::make_unique<GameAudio>(game.Settings);
        // The device's thread sleeps through silence; a sound started wakes it.
        std::lock_guard<std::mutex> hold(o.Audio->Mixer.Lock);
        o.Audio->Mixer.Wake = [](void* device) {
            WakeAudioDevice(*static_cast<AudioDevice*>(device));
        };
        o.Audio->Mixer.WakeUser = &o.Device;
    }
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
    if (game.Settings.Music != kOn || track < 0) return;
    game.Audio->StartMusic(track);
    // A window in the background keeps its music paused until it comes back.
    if (game.Loop.WasInactive) game.Audio->PauseMusic(track);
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
    SaveFileProblem problem;
    problem.Outcome = LoadProgressReporting(SaveDirectory(game), game.Progress, &problem.Reason);
    if (problem.Outcome == ReadOutcome::Unreadable || problem.Outcome == ReadOutcome::Failed)
        SetAsideUnreadable(game, kProgressFileName, problem);
}

void StartMenuMusicLooping(Game& game) {
    if (game.Audio) game.Audio->StartMusic(0);
}

void ApplyVolumeForSettings(Game& game) {
    if (game.Audio) game.Audio->ApplyVolumeToAll(game.Settings.MusicVolume);
}

void FadeOutMusicOfGroup(Game& game, bool levelTrack) {
    if (game.Audio) game.Audio->StopMusic(levelTrack ? game.Level.LevelTrack : 0);
}

void StartMusicOfGroup(Game& game, bool levelTrack) {
    if (game.Audio) game.Audio->StartMusic(levelTrack ? game.Level.LevelTrack : 0);
}

void PauseStateMusic(Game& game) {
    if (!game.Audio) return;
    const int32_t track = GroupTrack(game);
    if (game.Audio->MusicPlaying(track)) game.Audio->PauseMusic(track);
}

void ResumeStateMusic(Game& game) {
    if (!game.Audio) return;
    const int32_t track = GroupTrack(game);
    if (game.Audio->MusicPaused(track)) game.Audio->ResumeMusic(track);
}

void PlayClickSound(Game& game) {
    if (game.Audio) game.Audio->PlayEffect(SoundEffect::Click);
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
    // One after the other, what puts the player's saves at risk first.
    if (!CanSave(game)) QueueNotice(game.Notices, game.Looks.Pictures, "tNoticeNOSAVE");
    for (const UnreadableSaveFile& file : game.UnreadableFiles) {
        QueueNotice(game.Notices, game.Looks.Pictures,
                    file.Name == kPreferencesFileName ? "tNoticeSETTINGSUNREADABLE"
                                                      : "tNoticePROGRESSUNREADABLE",
                    file.MovedTo.empty() ? file.Name : file.MovedTo);
    }
    if (!game.Language.PackDamage.empty())
        QueueNotice(game.Notices, game.Looks.Pictures, "tNoticeLANGUAGEDAMAGED");
    if (game.Sound.StartedSilent && game.Sound.Device.DeviceId == 0)
        QueueNotice(game.Notices, game.Looks.Pictures, "tNoticeNOSOUND");
}

namespace {

bool ReportSave(Game& game, bool written, const char* label, const char* what,
                const std::string& failure, const char* noticeKey, std::string& lastFailure) {
    lastFailure = written ? "" : failure;
    if (written) {
        LogEntry(label, "OK");
        return true;
    }
    LogEntry(label, "FAILED (" + failure + ")");
    std::fprintf(stderr, "Zelvan: the %s could not be saved: %s\n", what, failure.c_str());
    ShowNotice(game.Notices, game.Looks.Pictures, noticeKey);
    return false;
}

// False for a file that could not be read nor moved aside: it stays as the player left it.
bool WriteOverAllowed(const Game& game, const std::string& name, std::string& failure) {
    if (!KeptUnreadable(game.UnreadableFiles, name)) return true;
    failure = NativePath(SaveDirectory(game) + name) +
              " could not be read at start and is kept as it was, not written over";
    return false;
}

}  // namespace

bool SavePreferencesFile(Game& game) {
    // Without a save directory a relative name would land in whatever the
    // current directory is.
    if (SaveDirectory(game).empty()) return false;
    std::string failure;
    const bool written = WriteOverAllowed(game, kPreferencesFileName, failure) &&
                         WritePreferences(SaveDirectory(game), game.Settings, &failure);
    return ReportSave(game, written, "Saving preferences:", "settings", failure,
                      "tNoticeSETTINGSFAILED", game.PreferencesSaveFailure);
}

bool SaveProgressFile(Game& game) {
    if (SaveDirectory(game).empty()) return false;
    std::string failure;
    const bool written = WriteOverAllowed(game, kProgressFileName, failure) &&
                         SaveProgress(SaveDirectory(game), game.Progress, &failure);
    return ReportSave(game, written, "Saving progress:", "progress", failure,
                      "tNoticePROGRESSFAILED", game.ProgressSaveFailure);
}

void ShutdownServices(Game& game) {
    while (!game.Shutdowns.empty()) {
        const std::function<void()> close = std::move(game.Shutdowns.back());
        game.Shutdowns.pop_back();
        close();
    }
}

}  // namespace zelvan::app

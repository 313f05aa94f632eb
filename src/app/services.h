#pragma once
// The glue between start-up, the frame loop and the directories, preferences,
// languages, progress and audio.
#include <string>
#include <vector>

#include "app/game.h"
#include "data/log.h"

namespace zelvan::app {
using namespace zelvan::data;

void ResetGameData(Game& game);
// afterDirectories, when given, runs as soon as the directories are known, the lock is
// not another copy's and the video facility is up (before the log).
void SetUpDirectoriesAndPreferences(Game& game, const std::vector<std::string>& args,
                                    void (*afterDirectories)(Game&) = nullptr);
void SetUpLanguage(Game& game);
// InitVideoFacility under a watchdog: a start that does not finish in time ends the
// game with the screen error (status 1).
bool StartVideoFacility(Game& game);
// Makes the mixer and opens the sound device. False, with failure saying why, when no device
// could be opened: the game then plays silently for the run.
bool InitSoundFacility(Game& game, std::string* failure = nullptr);
// Once a frame: a device that has gone is closed (the game plays on silently) and every few
// seconds one of the same sound system is looked for; once one opens, the music of the current
// state starts again.
void KeepSoundDevice(Game& game);
void LoadProgressFile(Game& game);
void StartMenuMusicLooping(Game& game);
void ApplyVolumeForSettings(Game& game);
// M key: the menu music in the front end, the level track in a level.
void FadeOutMusicOfGroup(Game& game, bool levelTrack);
void StartMusicOfGroup(Game& game, bool levelTrack);
bool LoadSoundAsset(Game& game, const std::string& name, std::vector<uint8_t> bytes);
// The same for a sound decoded beforehand (PrepareSound).
bool LoadPreparedSoundAsset(Game& game, const std::string& name, std::unique_ptr<MixerSound> sound);
// The directory holding the program.
std::string GameDirectory(const Game& game);
// The directory holding the archives: beside the program, or the installed data directory.
std::string DataDirectory(const Game& game);
std::string LanguagePackPath(const Game& game);
void PlayClickSound(Game& game);
// Music of the current state group: the menu music in the front end, the
// level track in play.
void PauseStateMusic(Game& game);
void ResumeStateMusic(Game& game);
// The user's language id ("de_DE") from the system locale.
std::string LocaleLanguageIdForUser();
// Each replaces its file in the save directory. A failure is logged with its
// reason, written to standard error and shown on screen; the game goes on and
// the next change tries again.
bool SavePreferencesFile(Game& game);
bool SaveProgressFile(Game& game);
// Runs every registered shutdown, last started first.
void ShutdownServices(Game& game);
// False when no save directory could be found: the game then plays without writing
// anything.
bool CanSave(const Game& game);
// Notices about the run shown once the menu is on screen.
void ShowStartUpNotices(Game& game);
// The directory that screenshots, the log, settings and progress go to.
std::string SaveDirectory(const Game& game);
// A shown text; empty when the key is missing.
std::string UiText(Game& game, const std::string& key);

}  // namespace zelvan::app

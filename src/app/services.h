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
// Fixes the directories, takes the instance lock, reads the preferences and brings the
// video facility up, quietly, while this is the only thread. Returns the number of
// displays, for the log's header. When another copy holds the lock, only AlreadyRunning
// is set: nothing else is done.
int32_t SetUpDirectoriesAndPreferences(Game& game);
// Starts the log the command line asks for, with the preferences read: not without a save
// directory, nor for a copy that is about to leave to the one already running.
void StartRunLog(Game& game, const std::vector<std::string>& args, int32_t displays);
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

#pragma once
// The glue between the frame loop and the settings, language, progress and
// audio subsystems.
#include <string>
#include <vector>

#include "data/log.h"
#include "app/game.h"

void ResetStringTables(Game& game);
void ResetGameData(Game& game);
void SetUpDirectoriesAndPreferences(Game& game, const std::vector<std::string>& args);
void SetUpLanguage(Game& game);
bool InitSoundFacility(Game& game);
void LoadProgressFile(Game& game);
void BuildAllPanelsFor(Game& game);
void StartMenuMusicLooping(Game& game);
void ApplyVolumeForSettings(Game& game);
// M key: the menu music in the front end, the level track in a level.
void FadeOutMusicOfGroup(Game& game, bool levelTrack);
void StartMusicOfGroup(Game& game, bool levelTrack);
bool LoadSoundAsset(Game& game, const std::string& name, std::vector<uint8_t> bytes);
std::string GameDirectory(const Game& game);
void PlayClickSound(Game& game);
void PauseStateMusic(Game& game);
void ResumeStateMusic(Game& game);
// The user's language id ("de_DE") from the system locale.
std::string LocaleLanguageIdForUser();
void SavePreferencesFile(Game& game);
void SaveProgressFile(Game& game);
void ShutdownServices(Game& game);
// The directory that screenshots, the log, settings and progress go to.
std::string SaveDirectory(const Game& game);

#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/ports.h"
#include "data/save_files.h"

namespace zelvan::data {
using namespace zelvan::core;

// Where the game reads and writes its files. Every directory ends in "/". UserDir is
// empty when the user has no home to be found; SaveTo is then empty too, and the game
// keeps nothing: the working directory is never used by accident.
struct Directories {
    std::string GameDir;  // the directory holding the running program
    std::string UserDir;  // the per-user data directory + "Orvenhall/Zelvan/"
    std::string SaveTo;   // GameDir when "Zelvan.prefs" was read there, otherwise UserDir
    std::string DataDir;  // where "Zelvan.data", "Zelvan.languages" and "Zelvan.pointer" are
};

// What the system tells about the program and the user; tests pass their own.
struct DirectoryInputs {
    std::string ExecutablePath;  // full path, links resolved; "" when unknown
    std::string HomeDirectory;   // "" when unknown
    std::function<bool(const std::string& name, std::string& value)> ReadEnvironment;
    // The data directory fixed when the game was configured for installation (such as
    // "/usr/share/games/zelvan/"); "" when there is none.
    std::string InstalledDataDir;
};

DirectoryInputs SystemDirectoryInputs();

// The directory part of a path, up to and including its last "/"; "" when there is none.
std::string DirectoryOfPath(const std::string& path);

// $XDG_DATA_HOME (when absolute) or home + "/.local/share", then "/Orvenhall/Zelvan/";
// home + "/Orvenhall/Zelvan/" on Windows when the roaming folder is unknown; "" without
// a home.
std::string UserDirFrom(const DirectoryInputs& inputs);

// GameDir when "Zelvan.data" is there (a build tree, a portable copy), otherwise the
// installed data directory with a closing "/"; GameDir again when there is none.
std::string ChooseDataDir(const std::string& gameDir, const std::string& installedDataDir);

// Creates every missing level of path. True when nothing failed.
bool CreateDirectoryPath(const std::string& path);

// Fixes GameDir, UserDir, SaveTo and DataDir and reads the preferences: from GameDir when the
// file is there, otherwise from UserDir, created first if missing; an empty directory is
// neither read nor created. On the UserDir path an empty
// Language becomes localeLanguageId() or, when that is empty too, "en_GB". A preference file
// beside the program that cannot be read counts as none there. When the user directory's
// stands but cannot be read as one, preferencesProblem (when given) says so and why: the
// settings keep their start values and the caller sees to the file.
void DetermineDirectories(const DirectoryInputs& inputs, GameSettings& settings,
                          Directories& directories,
                          const std::function<std::string()>& localeLanguageId,
                          SaveFileProblem* preferencesProblem = nullptr);

// Deletes what a run killed while replacing one of its files leaves in directory: the
// fresh name "<file>.<16 hex digits>.tmp" of "Zelvan.prefs", "Zelvan.save", a log or a
// screenshot. Every other name is left alone, and an empty directory touches nothing.
// Returns how many were deleted.
int32_t RemoveStaleTemporaryFiles(const std::string& directory);

}  // namespace zelvan::data

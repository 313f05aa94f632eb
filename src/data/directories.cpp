/*
 * Works out where the game keeps its files and clears up after interrupted saves.
 * SystemDirectoryInputs gathers the program path, the home directory and an environment reader;
 * DetermineDirectories turns them into a Directories record and reads the preferences on the way,
 * because finding them beside the program decides where saves go. File names are joined to these
 * directories by plain appending, which relies on their closing slash. RemoveStaleTemporaryFiles
 * recognises leftovers by the name forms listed here, so these must match what the writers use.
 */
#include "data/directories.h"

#include <string_view>
#include <vector>

#include "data/preferences.h"
#include "data/progress.h"
#include "platform/files.h"
#include "platform/system.h"

namespace zelvan::data {
using namespace zelvan::platform;

namespace {

constexpr const char* kGameSubdirectory = "Orvenhall/Zelvan/";

// name has the form of pattern, each "#" standing for one decimal digit.
bool MatchesWithDigits(const std::string& name, std::string_view pattern) {
    // Equal lengths let the loop index pattern with i without a bound check of its own. "##-##"
    // accepts "07-31", refuses "7-31" here and "07-3x" in the loop.
    if (name.size() != pattern.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (pattern[i] == '#' ? !digit : name[i] != pattern[i]) return false;
    }
    return true;
}

// The files the game replaces whole in its save directory.
bool IsOwnReplacedFile(const std::string& name) {
    // Deletion of temporary files rests on this list, so the log pattern must follow
    // FormatLogDate.
    return name == kPreferencesFileName || name == kProgressFileName ||
           MatchesWithDigits(name, "Log ####-##-##--##-##-##.log") ||
           MatchesWithDigits(name, "Zelvan ##-##-#### ##-##-##.bmp");
}

// The size test keeps a lone "/" from becoming empty, while "/home/u//" becomes "/home/u".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

DirectoryInputs SystemDirectoryInputs() {
    DirectoryInputs inputs;
    inputs.ExecutablePath = ExecutablePath();
    inputs.HomeDirectory = HomeDirectory();
    inputs.ReadEnvironment = [](const std::string& name, std::string& value) {
        return ReadEnvironmentVariable(name, value);
    };
#ifdef ZELVAN_DATA_DIR
    inputs.InstalledDataDir = ZELVAN_DATA_DIR;
#endif
    return inputs;
}

std::string DirectoryOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

std::string UserDirFrom(const DirectoryInputs& inputs) {
    std::string value;
    bool known = inputs.ReadEnvironment != nullptr;
    const UserDataConvention rule = SystemUserDataConvention();
    // The value is known not to be empty before value[0] is looked at. A relative path, where the
    // rule forbids one, falls through to the home directory. "/d/" gives "/d/Orvenhall/Zelvan/".
    if (known && inputs.ReadEnvironment(rule.Variable, value) && !value.empty() &&
        (!rule.MustBeAbsolute || value[0] == '/')) {
        return WithoutTrailingSlashes(value) + "/" + kGameSubdirectory;
    }
    if (!inputs.HomeDirectory.empty()) {
        return WithoutTrailingSlashes(inputs.HomeDirectory) + "/" + rule.BelowHome +
               kGameSubdirectory;
    }
    return std::string();
}

std::string ChooseDataDir(const std::string& gameDir, const std::string& installedDataDir) {
    // The program's own directory wins, so a build tree or an unpacked copy never reads
    // the archives of an installed game of another version.
    if (installedDataDir.empty() || PathExists(gameDir + "Zelvan.data")) return gameDir;
    std::string dir = installedDataDir;
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool CreateDirectoryPath(const std::string& path) {
    std::string full = path;
    if (full.empty() || full.back() != '/') full += '/';
    if (PathExists(full)) return true;
    bool ok = true;
    // Starting at index 1 passes over the root slash. For "/a/b" full is "/a/b/", and the loop
    // visits "/a" and then "/a/b", parents first, since a directory needs its parent. A level that
    // fails clears ok but does not end the loop.
    for (size_t slash = full.find('/', 1); slash != std::string::npos;
         slash = full.find('/', slash + 1)) {
        std::string level = full.substr(0, slash);
        if (level.empty() || level.back() == '/') continue;  // doubled separators
        if (!PathExists(level) && !CreateOneDirectory(level)) ok = false;
    }
    return ok;
}

void DetermineDirectories(const DirectoryInputs& inputs, GameSettings& settings,
                          Directories& directories,
                          const std::function<std::string()>& localeLanguageId,
                          SaveFileProblem* preferencesProblem) {
    directories.GameDir = DirectoryOfPath(inputs.ExecutablePath);
    directories.UserDir = UserDirFrom(inputs);
    // SaveTo keeps this value through the early return below. That return also passes over the
    // language default, so an empty Language read beside the program stays empty.
    directories.SaveTo = directories.GameDir;
    directories.DataDir = ChooseDataDir(directories.GameDir, inputs.InstalledDataDir);
    // An empty directory would name files in the working directory, which is
    // nobody's place for the game's files: such a run reads and saves nothing.
    if (!directories.GameDir.empty() && ReadPreferences(directories.GameDir, settings)) return;

    directories.SaveTo = directories.UserDir;
    if (!directories.UserDir.empty()) {
        if (!PathExists(directories.UserDir)) CreateDirectoryPath(directories.UserDir);
        SaveFileProblem problem;
        problem.Outcome = ReadPreferencesReporting(directories.UserDir, settings, &problem.Reason);
        if (problem.Outcome != ReadOutcome::Read && problem.Outcome != ReadOutcome::Missing &&
            preferencesProblem)
            *preferencesProblem = problem;
    }
    if (settings.Language.empty()) {
        if (localeLanguageId) settings.Language = localeLanguageId();
        if (settings.Language.empty()) settings.Language = "en_GB";
    }
}

int32_t RemoveStaleTemporaryFiles(const std::string& directory) {
    std::vector<std::string> names;
    if (directory.empty() || !ListDirectory(directory, names)) return 0;
    int32_t removed = 0;
    for (const std::string& name : names) {
        std::string target;
        // IsReplacementTempName has to run first because it supplies target, the name that
        // IsOwnReplacedFile then judges.
        if (IsReplacementTempName(name, target) && IsOwnReplacedFile(target) &&
            DeleteFilePath(directory + name))
            ++removed;
    }
    return removed;
}

}  // namespace zelvan::data

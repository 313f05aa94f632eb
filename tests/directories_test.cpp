/*
 * Checks how the program's folder, the user's folder, the save folder and the data folder are
 * worked out, and what each choice does to the settings and the disk. Inputs stands in for the
 * process environment, so a test decides what every variable holds without changing the real one.
 * The pure path functions are compared with fixed strings. DetermineDirectories and
 * CreateDirectoryPath work on a TempDir, because their results depend on which files exist and
 * they can create folders. The expected folder strings end in "/", so a file name can be appended
 * directly, and an empty string stands for no folder part.
 */
#include "data/directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "temp_dir.h"

using namespace zelvan::data;

namespace {

namespace fs = std::filesystem;

// The variable that names the per-user data folder: the roaming application-data folder
// on Windows, the XDG data home elsewhere.
#if defined(_WIN32)
const std::string kDataHome = "APPDATA";
#else
const std::string kDataHome = "XDG_DATA_HOME";
#endif

// Builds the inputs from a path, a home and a map of variables. A name missing from env reads as
// unset (false, value untouched), while one mapped to "" reads as set but empty; the tests need
// both, since either must lead to the default folder.
DirectoryInputs Inputs(const std::string& exe, const std::string& home,
                       std::map<std::string, std::string> env) {
    DirectoryInputs in;
    in.ExecutablePath = exe;
    in.HomeDirectory = home;
    // Captures env by copy: the function outlives this call, and a reference to the parameter
    // would dangle.
    in.ReadEnvironment = [env](const std::string& name, std::string& value) {
        auto it = env.find(name);
        if (it == env.end()) return false;
        value = it->second;
        return true;
    };
    return in;
}

// Closing slashes are dropped before the fixed part is joined on, so "/data//" gives
// "/data/Orvenhall/Zelvan/". With neither a variable nor a home the result is "", not a path
// relative to the working directory.
TEST(Directories, UserDirChoice) {
    struct Case {
        const char* name;
        std::string home;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    const Case cases[] = {
#if defined(_WIN32)
        {"APPDATA",
         "C:/Users/p",
         {{"APPDATA", "C:/Users/p/AppData/Roaming"}},
         "C:/Users/p/AppData/Roaming/Orvenhall/Zelvan/"},
        {"trailing slash",
         "C:/Users/p",
         {{"APPDATA", "D:/Roaming//"}},
         "D:/Roaming/Orvenhall/Zelvan/"},
        {"no APPDATA: the profile", "C:/Users/p", {}, "C:/Users/p/Orvenhall/Zelvan/"},
        {"empty APPDATA", "C:/Users/p/", {{"APPDATA", ""}}, "C:/Users/p/Orvenhall/Zelvan/"},
        {"XDG_DATA_HOME means nothing",
         "C:/Users/p",
         {{"XDG_DATA_HOME", "C:/data"}},
         "C:/Users/p/Orvenhall/Zelvan/"},
#else
        {"XDG_DATA_HOME", "/home/p", {{"XDG_DATA_HOME", "/data"}}, "/data/Orvenhall/Zelvan/"},
        {"trailing slash", "/home/p", {{"XDG_DATA_HOME", "/data//"}}, "/data/Orvenhall/Zelvan/"},
        {"default", "/home/p", {}, "/home/p/.local/share/Orvenhall/Zelvan/"},
        {"empty XDG", "/home/p", {{"XDG_DATA_HOME", ""}}, "/home/p/.local/share/Orvenhall/Zelvan/"},
        {"relative XDG ignored",
         "/home/p/",
         {{"XDG_DATA_HOME", "rel"}},
         "/home/p/.local/share/Orvenhall/Zelvan/"},
#endif
        {"no home", "", {}, ""},
    };
    for (const Case& c : cases) {
        // The program's path is the same in every case, so only the home and the environment can
        // account for a difference.
        EXPECT_EQ(UserDirFrom(Inputs("/x/zelvan", c.home, c.env)), c.expected) << c.name;
    }
}

// The result keeps its closing slash, even for the root. A bare file name has no folder part and
// gives "".
TEST(Directories, DirectoryOfPath) {
    EXPECT_EQ(DirectoryOfPath("/opt/games/zelvan"), "/opt/games/");
    EXPECT_EQ(DirectoryOfPath("/zelvan"), "/");
    EXPECT_EQ(DirectoryOfPath("zelvan"), "");
    EXPECT_EQ(DirectoryOfPath(""), "");
}

TEST(Directories, PrefsBesideProgramKeepsEverythingThere) {
    TempDir root;
    fs::create_directory(root.Path() / "game");
    WriteBytes(root.Dir() + "game/Zelvan.prefs", "");  // empty counts as found
    GameSettings s;
    Directories d;
    // Set only by the locale callback, to prove that it is not called when preferences are found
    // beside the program.
    bool askedLocale = false;
    DetermineDirectories(Inputs(root.Dir() + "game/zelvan", "", {{kDataHome, root.Dir() + "data"}}),
                         s, d, [&] {
                             askedLocale = true;
                             return std::string("de_DE");
                         });
    EXPECT_EQ(d.GameDir, root.Dir() + "game/");
    EXPECT_EQ(d.SaveTo, d.GameDir);
    // The user folder is still worked out on this path, but must not be created.
    EXPECT_EQ(d.UserDir, root.Dir() + "data/Orvenhall/Zelvan/");
    EXPECT_FALSE(fs::exists(root.Path() / "data"));
    EXPECT_EQ(s.Language, "");  // left for the language pack to settle
    EXPECT_FALSE(askedLocale);
}

// Neither place holds preferences here. Not even "a" exists, so four nested folders have to be
// made: a, b, Orvenhall and Zelvan. The home is a path that would show up in UserDir if the
// variable were ignored.
TEST(Directories, FirstRunCreatesUserDirWithEveryLevel) {
    TempDir root;
    fs::create_directory(root.Path() / "game");
    GameSettings s;
    Directories d;
    DetermineDirectories(
        Inputs(root.Dir() + "game/zelvan", "/nowhere", {{kDataHome, root.Dir() + "a/b"}}), s, d,
        [] { return std::string("fr_FR"); });
    EXPECT_EQ(d.UserDir, root.Dir() + "a/b/Orvenhall/Zelvan/");
    EXPECT_EQ(d.SaveTo, d.UserDir);
    EXPECT_TRUE(fs::is_directory(root.Path() / "a/b/Orvenhall/Zelvan"));
    EXPECT_EQ(s.Language, "fr_FR");
    EXPECT_EQ(s.GameScreen, 2);
}

TEST(Directories, UserDirPrefsAreReadAndLanguageFallsBack) {
    TempDir root;
    fs::create_directories(root.Path() / "d/Orvenhall/Zelvan");
    // Sets Music but no language, so the empty answer from the locale callback below has to end in
    // the fallback.
    WriteBytes(root.Dir() + "d/Orvenhall/Zelvan/Zelvan.prefs", "[Settings]\nMusic = 0\n");
    GameSettings s;
    Directories d;
    DetermineDirectories(Inputs(root.Dir() + "zelvan", "", {{kDataHome, root.Dir() + "d"}}), s, d,
                         [] { return std::string(); });
    EXPECT_EQ(s.Music, 0);
    EXPECT_EQ(s.Language, "en_GB");
    EXPECT_EQ(d.SaveTo, root.Dir() + "d/Orvenhall/Zelvan/");
}

// The archives come from beside the program when they are there (a build tree, a
// portable copy), otherwise from the data directory the installed game was built for.
TEST(Directories, DataDirChoice) {
    TempDir root;
    fs::create_directories(root.Path() / "tree");
    fs::create_directories(root.Path() / "usr/games");
    fs::create_directories(root.Path() / "usr/share/games/zelvan");
    // An empty file is enough: the choice rests on the archive being there, not on its contents.
    WriteBytes(root.Dir() + "tree/Zelvan.data", "");
    // Kept without a closing slash so that the cases can pass it both ways and expect the same
    // folder.
    const std::string share = root.Dir() + "usr/share/games/zelvan";
    struct Case {
        const char* name;
        std::string gameDir;
        std::string installed;
        std::string expected;
    };
    const Case cases[] = {
        {"installed", root.Dir() + "usr/games/", share + "/", share + "/"},
        {"installed without closing slash", root.Dir() + "usr/games/", share, share + "/"},
        {"archive beside the program wins", root.Dir() + "tree/", share, root.Dir() + "tree/"},
        {"nothing configured", root.Dir() + "usr/games/", "", root.Dir() + "usr/games/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseDataDir(c.gameDir, c.installed), c.expected) << c.name;

    // DetermineDirectories takes it from its inputs, on either preferences path.
    DirectoryInputs in =
        Inputs(root.Dir() + "usr/games/zelvan", "", {{kDataHome, root.Dir() + "d"}});
    // usr/games holds no archive, so the installed folder must win, slash added, while GameDir
    // stays the program's own.
    in.InstalledDataDir = share;
    GameSettings s;
    Directories d;
    DetermineDirectories(in, s, d, [] { return std::string(); });
    EXPECT_EQ(d.GameDir, root.Dir() + "usr/games/");
    EXPECT_EQ(d.DataDir, share + "/");
}

TEST(Directories, CreateDirectoryPath) {
    TempDir root;
    EXPECT_TRUE(CreateDirectoryPath(root.Dir() + "x/y/z"));  // no trailing "/"
    EXPECT_TRUE(fs::is_directory(root.Path() / "x/y/z"));
#if !defined(_WIN32)
    // Only the user may enter: nobody else reads the saves or holds the folder's lock.
    for (const char* level : {"x", "x/y", "x/y/z"})
        EXPECT_EQ(fs::status(root.Path() / level).permissions() & fs::perms::all,
                  fs::perms::owner_all)
            << level;
#endif
    EXPECT_TRUE(CreateDirectoryPath(root.Dir() + "x/y/z/"));  // already there
    // A doubled slash counts as one: x is already there and only w is made inside it.
    EXPECT_TRUE(CreateDirectoryPath(root.Dir() + "x//w/"));
    EXPECT_TRUE(fs::is_directory(root.Path() / "x/w"));
    // A plain file where a folder is needed cannot be entered, so the call must report failure.
    WriteBytes(root.Dir() + "file", "");
    EXPECT_FALSE(CreateDirectoryPath(root.Dir() + "file/sub/"));
    EXPECT_TRUE(CreateDirectoryPath(""));  // the working directory
}

}  // namespace

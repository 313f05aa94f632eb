#pragma once
// Runs the real program (POSIX): a copy of it beside the build's archives, a home holding
// the save folder, started with "/LOG" on the dummy drivers and ended through its normal
// quit path (SIGTERM) once its first frame is shown.
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_game.h"
#include "temp_dir.h"

namespace real_program {

namespace fs = std::filesystem;

inline const fs::path kBuild = ZELVAN_BINARY_DIR;
inline constexpr uid_t kNobody = 65534;

struct ProgramRun {
    int Status = -1;     // as waitpid gives it
    std::string Errors;  // standard error
    std::string Log;     // the log written in the save folder, "" when none
};

// The program is copied, since it finds its directory with links resolved.
struct GameFolders {
    TempDir Root;
    fs::path Game = Root.Path() / "game";
    fs::path Home = Root.Path() / "home";
    fs::path Save = Home / "data" / "Orvenhall" / "Zelvan";
    GameFolders() {
        fs::create_directories(Game);
        fs::create_directories(Save);
        fs::create_directories(Home / "run");
        fs::permissions(Home / "run", fs::perms::owner_all);
        fs::copy_file(kBuild / "zelvan", Game / "zelvan");
        fs::create_symlink(kBuild / "Zelvan.data", Game / "Zelvan.data");
        fs::create_symlink(kBuild / "Zelvan.languages", Game / "Zelvan.languages");
    }
    // Every file of the tree becomes the user's, so that a run as that user owns its home.
    // The archives are copied in first: the build tree may lie where that user cannot
    // read (a checkout under /root).
    void GiveTo(uid_t user) const {
        for (const char* archive : {"Zelvan.data", "Zelvan.languages"}) {
            fs::remove(Game / archive);
            fs::copy_file(kBuild / archive, Game / archive);
        }
        for (const auto& e : fs::recursive_directory_iterator(Root.Path()))
            if (lchown(e.path().c_str(), user, user) != 0) break;
        if (lchown(Root.Path().c_str(), user, user) != 0) return;
    }
    std::vector<std::string> SaveNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Save))
            names.push_back(e.path().filename().string());
        return names;
    }
};

// A started copy of the program.
struct RunningProgram {
    run_game::RunningGame Game;
    std::string ErrorsPath;
    bool Shown = false;  // its first frame came before it ended
    bool Ended = false;  // it ended before its first frame
    int Status = -1;     // as waitpid gives it, once ended
};

// Starts the program and waits until it shows its first frame or ends. asUser 0 runs it as
// this process's user; dataHome replaces XDG_DATA_HOME when given.
inline RunningProgram StartProgram(const GameFolders& f, const std::string& name, uid_t asUser = 0,
                                   const std::string& dataHome = "") {
    run_game::GameStart start;
    start.Dir = f.Game;
    start.Clean = true;
    start.AsUser = asUser;
    start.Errors = f.Root.Path() / (name + ".stderr");
    start.Environment = {
        "HOME=" + f.Home.string(),
        "XDG_DATA_HOME=" + (dataHome.empty() ? (f.Home / "data").string() : dataHome),
        "XDG_RUNTIME_DIR=" + (f.Home / "run").string(),
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        "ZELVAN_BENCH_FRAMES=1",
        "ASAN_OPTIONS=detect_leaks=0",
    };
    RunningProgram p;
    p.Game = run_game::StartGame(start);
    p.ErrorsPath = start.Errors.string();
    p.Shown = run_game::WaitForStage(p.Game, "zelvan-bench first-frame");
    p.Ended = p.Game.Ended;
    p.Status = p.Game.Status;
    return p;
}

// Ends a running copy through the normal quit path (SIGTERM) and collects what it left.
inline ProgramRun QuitProgram(const GameFolders& f, RunningProgram& p) {
    const run_game::GameRun ended = run_game::QuitGame(p.Game);
    p.Ended = true;
    p.Status = ended.Status;
    ProgramRun run;
    run.Status = ended.Status;
    run.Errors = ended.Errors;
    run.Log = run_game::LogIn(f.Save);
    return run;
}

inline ProgramRun RunToFirstFrameAndQuit(const GameFolders& f, uid_t asUser = 0,
                                         const std::string& dataHome = "") {
    RunningProgram p = StartProgram(f, "run", asUser, dataHome);
    return QuitProgram(f, p);
}

inline bool ExitedWith(int status, int code) {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

}  // namespace real_program

#endif

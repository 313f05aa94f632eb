#pragma once
// Runs the real program (POSIX): a copy of it beside the build's archives, a home holding
// the save folder, started with "/LOG" on the dummy drivers and ended through its normal
// quit path (SIGTERM) once its first frame is shown.
#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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
    pid_t Pid = -1;
    std::string ErrorsPath;
    bool Shown = false;  // its first frame came before it ended
    bool Ended = false;
    int Status = -1;
};

// Starts the program and waits until it shows its first frame or ends. asUser 0 runs it as
// this process's user; dataHome replaces XDG_DATA_HOME when given.
inline RunningProgram StartProgram(const GameFolders& f, const std::string& name, uid_t asUser = 0,
                                   const std::string& dataHome = "") {
    RunningProgram p;
    p.ErrorsPath = (f.Root.Path() / (name + ".stderr")).string();
    std::vector<std::string> environment = {
        "HOME=" + f.Home.string(),
        "XDG_DATA_HOME=" + (dataHome.empty() ? (f.Home / "data").string() : dataHome),
        "XDG_RUNTIME_DIR=" + (f.Home / "run").string(),
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        "ZELVAN_BENCH_FRAMES=1",
        "ASAN_OPTIONS=detect_leaks=0",
    };
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = "./zelvan";
    char logSwitch[] = "/LOG";
    char* argv[] = {program, logSwitch, nullptr};
    const std::string game = f.Game.string();
    const std::string errors = p.ErrorsPath;
    p.Pid = fork();
    if (p.Pid < 0) return p;
    if (p.Pid == 0) {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (chdir(game.c_str()) != 0 || fd < 0 || dup2(fd, 2) < 0) _exit(120);
        if (asUser != 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(122);
        execve(program, argv, envp.data());
        _exit(121);
    }
    for (int i = 0; i < 1200 && !p.Shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        p.Shown = ReadBytes(errors).find("zelvan-bench first-frame") != std::string::npos;
        if (waitpid(p.Pid, &p.Status, WNOHANG) == p.Pid) {
            p.Ended = true;
            break;
        }
    }
    return p;
}

// Ends a running copy through the normal quit path (SIGTERM) and collects what it left.
inline ProgramRun QuitProgram(const GameFolders& f, RunningProgram& p) {
    ProgramRun run;
    if (p.Pid > 0 && !p.Ended) {
        kill(p.Pid, SIGTERM);
        int waited = 0;
        for (int i = 0; i < 1200 && (waited = waitpid(p.Pid, &p.Status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (waited == 0) {
            kill(p.Pid, SIGKILL);
            waitpid(p.Pid, &p.Status, 0);
        }
        p.Ended = true;
    }
    run.Status = p.Status;
    run.Errors = ReadBytes(p.ErrorsPath);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(f.Save, ec)) {
        if (e.path().filename().string().rfind("Log ", 0) == 0) run.Log = ReadBytes(e.path());
    }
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

#pragma once
// Starts the real program built beside the tests (POSIX): in a folder of its own, with
// the environment the test gives, bounded by a timeout, so a game that hangs fails its
// test instead of holding up the whole run. The Windows program's own runs are
// tests/windows/run_wine_e2e.py.
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace run_game {

namespace fs = std::filesystem;

// The build tree holding the program and its archives.
const fs::path& BuildDir();

// Copies the program into dir, which is created (a copy: the program finds its folder with
// links resolved), and, when asked, links the archives beside it.
void CopyProgram(const fs::path& dir, bool withData = true, bool withLanguages = true);

// A limit of the system's resources put on the run (both its soft and hard value).
struct ResourceLimit {
    int Resource = 0;  // RLIMIT_STACK, RLIMIT_FSIZE ...
    rlim_t Value = 0;
};

// How one run is started.
struct GameStart {
    fs::path Dir;                                   // where ./zelvan is and the run starts
    std::vector<std::string> Arguments = {"/LOG"};  // after the program's name
    // NAME=value entries set on top of the test's own environment (which carries the
    // environment guard); NAME alone removes a variable.
    std::vector<std::string> Environment;
    bool Clean = false;                   // start from an empty environment instead
    uid_t AsUser = 0;                     // 0: this process's user
    fs::path Errors;                      // standard error; "" for Dir / "stderr.txt"
    bool ErrorsToStandardOutput = false;  // the program's standard output goes there too
    int TimeoutSeconds = 60;              // the whole run; a run past it is killed
    std::vector<ResourceLimit> Limits;
    // Standard error comes through a pipe instead of a file (which a limit of the file size
    // would cut short); Errors is then not used.
    bool ErrorsThroughPipe = false;
};

// What the run left.
struct GameRun {
    int Status = -1;        // as waitpid gives it
    bool TimedOut = false;  // it was killed at its timeout
    std::string Errors;     // its standard error
    bool ExitedWith(int code) const;
    // As a shell gives it: the exit status, or 128 + the signal that ended it.
    int ShellStatus() const;
};

// A started run.
struct RunningGame {
    pid_t Pid = -1;
    GameStart Start;
    bool Ended = false;
    int Status = -1;
    bool TimedOut = false;
    long long DeadlineMs = 0;  // on the steady clock
    int ErrorsPipe = -1;       // the reading end, with ErrorsThroughPipe
    std::string ErrorsRead;    // what came through it so far
    bool Watched = false;      // started by another process (WatchGame)
};

// The variables every run of the dummy drivers gets: HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR at home (created), the dummy video and audio drivers, no leak report.
std::vector<std::string> DummyEnvironment(const fs::path& home);

RunningGame StartGame(const GameStart& start);
// A run another process started (the end-to-end script's), by its pid and the file its
// standard error goes to, to be waited on as a started one is. Its end is seen but not
// reaped: the status stays with its parent.
RunningGame WatchGame(pid_t pid, const fs::path& errors, int timeoutSeconds);
// The waits below give up timeoutSeconds from now instead.
void RestartTimeout(RunningGame& game, int timeoutSeconds);

// Waits until its standard error holds line (a stage line such as "zelvan-bench
// first-frame") or it ends or its timeout passes; true when the line came.
bool WaitForStage(RunningGame& game, const std::string& line);
// The same for the first of several lines.
bool WaitForAnyStage(RunningGame& game, const std::vector<std::string>& lines);
// The same for the frame count on its standard error ("zelvan-bench tick N", written
// every fifth frame of the loop): true once it has counted at least frame.
bool WaitForFrame(RunningGame& game, long long frame);
// The frames it has counted so far, by those lines; 0 before the first.
long long FramesCounted(RunningGame& game);
// The same for a line of the log it writes in dir that starts with start.
bool WaitForLogLine(RunningGame& game, const fs::path& dir, const std::string& start);
// Waits for the end, killing it at its timeout (TimedOut); a watched run's Status stays -1.
GameRun WaitForEnd(RunningGame& game);
// Asks it to quit through its normal path (SIGTERM), then waits for the end.
GameRun QuitGame(RunningGame& game);
// Starts it and waits for its end.
GameRun RunGame(const GameStart& start);

// The log a run left in dir ("Log ....log", the latest of them), "" when none; and its last line
// that is not empty, with the "\r" of its line end.
std::string LogIn(const fs::path& dir);
std::string LastLogLine(const fs::path& dir);

}  // namespace run_game

#endif

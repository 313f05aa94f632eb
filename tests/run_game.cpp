/*
 * Runs the game as a separate process, watches its output and collects how it ended. StartGame
 * forks and executes a copy, while WatchGame follows a process started elsewhere; both fill a
 * RunningGame that the later calls share and update. The waiting functions poll the error output
 * or the log, and WaitForEnd gathers the final state, killing a run that passes its deadline. That
 * deadline counts from the start and covers all the waits together unless RestartTimeout moves it.
 */
#include "run_game.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "temp_dir.h"

extern char** environ;

namespace run_game {

namespace {

// The steady clock keeps deadlines right when the system time is changed.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The environment of the child: the test's own (unless clean) with the start's entries
// put over it. Made before the fork: after it, the child makes only system calls.
std::vector<std::string> EnvironmentOf(const GameStart& start) {
    std::vector<std::string> out;
    if (!start.Clean)
        for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    for (const std::string& entry : start.Environment) {
        const std::string name = NameOf(entry);
        // Removing the old entry first leaves one value per name. An entry without "=" only
        // removes: "HOME" unsets the variable, while "HOME=" sets it to empty text.
        std::erase_if(out, [&](const std::string& e) { return NameOf(e) == name; });
        if (entry.find('=') != std::string::npos) out.push_back(entry);
    }
    return out;
}

// Takes what the pipe holds now, without waiting for more.
void DrainPipe(RunningGame& game) {
    // The loop ends when the pipe is empty, because StartGame made it non-blocking, or at end of
    // file. The polls must keep calling this: a full pipe would block the program in its own
    // write.
    if (game.ErrorsPipe < 0) return;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(game.ErrorsPipe, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) game.ErrorsRead.append(buffer, size_t(n));
}

// Whether a process this one did not start has ended: gone, or a zombie its parent has
// not yet reaped.
bool WatchedEnded(pid_t pid) {
    // Signal 0 only tests for the process. Other errors, such as lacking permission to signal it,
    // still mean that it exists.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself contain one, so the last is sought: in
    // "42 (a) b) Z 1" the state letter is two characters after it.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// Returns true once the run is over or when there is nothing to wait for. With WNOHANG it looks
// once; with 0 it blocks. A watched process is not a child, so waitpid cannot serve it and its
// Status is never filled in. Ended also prevents a second waitpid on a process already reaped.
bool Reap(RunningGame& game, int options) {
    if (game.Ended || game.Pid <= 0) return true;
    DrainPipe(game);
    if (game.Watched) {
        while (!(game.Ended = WatchedEnded(game.Pid)) && !(options & WNOHANG))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (waitpid(game.Pid, &game.Status, options) == game.Pid) {
        game.Ended = true;
    }
    return game.Ended;
}

std::string ErrorsOf(RunningGame& game);

fs::path ErrorsPath(const GameStart& start) {
    return start.Errors.empty() ? start.Dir / "stderr.txt" : start.Errors;
}

std::string ErrorsOf(RunningGame& game) {
    if (game.Start.ErrorsThroughPipe) return game.ErrorsRead;
    return ReadBytes(ErrorsPath(game.Start).string());
}

}  // namespace

const fs::path& BuildDir() {
    static const fs::path dir = ZELVAN_BINARY_DIR;
    return dir;
}

// The program is copied because it finds its directory with links resolved; the archives can be
// links. The copy throws if the target already exists.
void CopyProgram(const fs::path& dir, bool withData, bool withLanguages) {
    fs::create_directories(dir);
    fs::copy_file(BuildDir() / "zelvan", dir / "zelvan");
    if (withData) fs::create_symlink(BuildDir() / "Zelvan.data", dir / "Zelvan.data");
    if (withLanguages)
        fs::create_symlink(BuildDir() / "Zelvan.languages", dir / "Zelvan.languages");
}

bool GameRun::ExitedWith(int code) const {
    return !TimedOut && WIFEXITED(Status) && WEXITSTATUS(Status) == code;
}

// Follows the shell's convention: an end by SIGTERM, signal 15, gives 143.
int GameRun::ShellStatus() const {
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
    return -1;
}

std::vector<std::string> DummyEnvironment(const fs::path& home) {
    fs::create_directories(home);
    return {"HOME=" + home.string(),
            "XDG_DATA_HOME=" + home.string(),
            "XDG_RUNTIME_DIR=" + home.string(),
            "SDL_VIDEODRIVER=dummy",
            "SDL_AUDIODRIVER=dummy",
            "ASAN_OPTIONS=detect_leaks=0"};
}

RunningGame StartGame(const GameStart& start) {
    RunningGame game;
    game.Start = start;
    game.DeadlineMs = NowMs() + 1000LL * start.TimeoutSeconds;
    std::vector<std::string> environment = EnvironmentOf(start);
    // These pointers lead into the strings of environment, which must stay alive and unchanged
    // until the child has called execve. The same holds for argv below.
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Relative to start.Dir, which the child enters before execve.
    std::string program = "./zelvan";
    std::vector<std::string> arguments = start.Arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir = start.Dir.string();
    const std::string errors = ErrorsPath(start).string();
    const bool both = start.ErrorsToStandardOutput;
    const uid_t user = start.AsUser;
    const std::vector<ResourceLimit> limits = start.Limits;
    int pipeEnds[2] = {-1, -1};
    if (start.ErrorsThroughPipe && pipe(pipeEnds) != 0) {
        game.Ended = true;
        return game;
    }
    game.Pid = fork();
    if (game.Pid == 0) {
        // Opened before chdir, so a relative error path is resolved from the test's directory and
        // not the game's. The exit codes tell the failures apart: 120 redirection or directory,
        // 121 execve, 122 user, 123 limits.
        const int fd = pipeEnds[1] >= 0 ? pipeEnds[1]
                                        : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int out = both ? fd : open("/dev/null", O_WRONLY);
        if (chdir(dir.c_str()) != 0 || fd < 0 || out < 0 || dup2(fd, 2) < 0 || dup2(out, 1) < 0)
            _exit(120);
        if (pipeEnds[0] >= 0) close(pipeEnds[0]);
        // The copies at 1 and 2 remain. Closing the extras leaves more room under a low descriptor
        // limit, and the second test avoids closing a shared descriptor twice.
        if (fd > 2) close(fd);
        if (out > 2 && out != fd) close(out);
        // Set after the files are open, so the limits do not hinder the redirection, and before
        // the user changes, while any privilege to raise them is still there.
        for (const ResourceLimit& l : limits) {
            const rlimit value{l.Value, l.Value};
            if (setrlimit(l.Resource, &value) != 0) _exit(123);
        }
        // The group goes first, since after setuid the right to change it may be gone. User 0
        // means no change.
        if (user != 0 && (setgid(user) != 0 || setuid(user) != 0)) _exit(122);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(121);
    }
    // While the parent held its own write end, reading would never reach end of file.
    if (pipeEnds[1] >= 0) close(pipeEnds[1]);
    if (pipeEnds[0] >= 0) {
        fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
        game.ErrorsPipe = pipeEnds[0];
    }
    if (game.Pid < 0) game.Ended = true;
    return game;
}

RunningGame WatchGame(pid_t pid, const fs::path& errors, int timeoutSeconds) {
    RunningGame game;
    game.Pid = pid;
    game.Watched = true;
    game.Start.Errors = errors;
    RestartTimeout(game, timeoutSeconds);
    return game;
}

void RestartTimeout(RunningGame& game, int timeoutSeconds) {
    game.Start.TimeoutSeconds = timeoutSeconds;
    game.DeadlineMs = NowMs() + 1000LL * timeoutSeconds;
}

namespace {

// Polls seen until it holds, the run ends or its timeout passes.
bool WaitUntil(RunningGame& game, const std::function<bool()>& seen) {
    while (true) {
        if (seen()) return true;
        // Looks once more after the end or the timeout, since the awaited output may have come
        // between the last look and then.
        if (Reap(game, WNOHANG) || NowMs() >= game.DeadlineMs) return seen();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

bool WaitForStage(RunningGame& game, const std::string& line) {
    return WaitForAnyStage(game, {line});
}

// Matches text anywhere in the output, not whole lines, so "tick 1" is also found in "tick 12".
bool WaitForAnyStage(RunningGame& game, const std::vector<std::string>& lines) {
    return WaitUntil(game, [&] {
        const std::string errors = ErrorsOf(game);
        for (const std::string& line : lines)
            if (errors.find(line) != std::string::npos) return true;
        return false;
    });
}

// Searches backwards, so "tick 41" with its line end followed by an unfinished "tick 4" gives 41.
// The step at position 0 is special because 0 - 1 would wrap and find the same place for ever. Up
// to 18 digits fit in a long long, so stoll cannot overflow; other text gives 0.
long long FramesCounted(RunningGame& game) {
    static const std::string kTick = "zelvan-bench tick ";
    const std::string errors = ErrorsOf(game);
    // The last whole line: one still being written counts once it is.
    for (size_t at = errors.rfind(kTick); at != std::string::npos;
         at = at == 0 ? std::string::npos : errors.rfind(kTick, at - 1)) {
        const size_t from = at + kTick.size();
        size_t end = errors.find('\n', from);
        if (end == std::string::npos) continue;
        // The Windows build's lines end in CR LF.
        if (end > from && errors[end - 1] == '\r') --end;
        const std::string digits = errors.substr(from, end - from);
        if (digits.empty() || digits.size() > 18 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return std::stoll(digits);
    }
    return 0;
}

bool WaitForFrame(RunningGame& game, long long frame) {
    return WaitUntil(game, [&] { return FramesCounted(game) >= frame; });
}

bool WaitForLogLine(RunningGame& game, const fs::path& dir, const std::string& start) {
    return WaitUntil(game, [&] {
        const std::string log = LogIn(dir);
        // The text must begin a line: either the first of the log or one after a line feed.
        return log.rfind(start, 0) == 0 || log.find("\n" + start) != std::string::npos;
    });
}

GameRun WaitForEnd(RunningGame& game) {
    while (!Reap(game, WNOHANG)) {
        if (NowMs() >= game.DeadlineMs) {
            kill(game.Pid, SIGKILL);
            // Blocks until the killed process is gone, so that its status and last output can be
            // collected.
            Reap(game, 0);
            game.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child the program left behind may hold the pipe open: that is the end too.
    DrainPipe(game);
    if (game.ErrorsPipe >= 0) {
        close(game.ErrorsPipe);
        game.ErrorsPipe = -1;
    }
    GameRun run;
    run.Status = game.Status;
    run.TimedOut = game.TimedOut;
    run.Errors = ErrorsOf(game);
    return run;
}

// The original deadline still applies: a program that does not react to SIGTERM is killed when it
// passes.
GameRun QuitGame(RunningGame& game) {
    if (!game.Ended && game.Pid > 0) kill(game.Pid, SIGTERM);
    return WaitForEnd(game);
}

GameRun RunGame(const GameStart& start) {
    RunningGame game = StartGame(start);
    return WaitForEnd(game);
}

std::string LogIn(const fs::path& dir) {
    // Logs are named by the time they were started: the last name is the latest run's.
    fs::path latest;
    // With an error code, a missing directory yields no entries instead of throwing, and the
    // result is empty text.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind("Log ", 0) == 0 &&
            (latest.empty() || latest.filename() < e.path().filename()))
            latest = e.path();
    return latest.empty() ? std::string() : ReadBytes(latest.string());
}

std::string LastLogLine(const fs::path& dir) {
    const std::string log = LogIn(dir);
    std::string last;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        // Blank lines are passed over, also those holding only a CR. The line returned keeps its
        // own CR: a log ending in "b", CR LF, CR LF gives "b" with a CR.
        if (!line.empty() && line != "\r") last = line;
        start = end + 1;
    }
    return last;
}

}  // namespace run_game

#endif

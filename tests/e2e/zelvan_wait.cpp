// The end-to-end script's waits on a game it started, made by the launcher of the C++
// tests (tests/run_game.h), so that both wait the same way: for a stage line on standard
// error, a line of the log, a frame count or the end, each bounded by a timeout.
//
// usage: zelvan_wait PID STDERR_FILE LOG_DIR
//
// Reads one request a line on standard input, its fields separated by tabs, and answers
// each with one line:
//   stage SECONDS LINE [LINE ...]  the first of the stage lines
//   log SECONDS START              a log line starting with START
//   frame SECONDS N                at least N frames counted
//   end SECONDS                    the game's end; at the timeout it is killed
//   count                          answers the frames counted so far
// A wait answers "yes" when it saw what it waited for, "ended" when the game ended
// first, "timeout" when the time ran out. It ends when its input does.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tests/run_game.h"

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        out.push_back(line.substr(start, tab - start));
    out.push_back(line.substr(start));
    return out;
}

long long Number(const std::string& field) {
    try {
        return std::stoll(field);
    } catch (...) {
        return 0;
    }
}

std::string Outcome(bool seen, const run_game::RunningGame& game) {
    return seen ? "yes" : game.Ended ? "ended" : "timeout";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zelvan_wait PID STDERR_FILE LOG_DIR\n");
        return 2;
    }
    const pid_t pid = pid_t(std::stol(argv[1]));
    const run_game::fs::path logDir = argv[3];
    run_game::RunningGame game = run_game::WatchGame(pid, argv[2], 0);
    for (std::string line; std::getline(std::cin, line);) {
        const std::vector<std::string> f = Fields(line);
        const std::string& what = f[0];
        std::string answer = "bad request";
        if (what == "count") {
            answer = std::to_string(run_game::FramesCounted(game));
        } else if (f.size() >= 2) {
            run_game::RestartTimeout(game, int(Number(f[1])));
            if (what == "stage" && f.size() >= 3) {
                const std::vector<std::string> lines(f.begin() + 2, f.end());
                answer = Outcome(run_game::WaitForAnyStage(game, lines), game);
            } else if (what == "log" && f.size() == 3) {
                answer = Outcome(run_game::WaitForLogLine(game, logDir, f[2]), game);
            } else if (what == "frame" && f.size() == 3) {
                answer = Outcome(run_game::WaitForFrame(game, Number(f[2])), game);
            } else if (what == "end" && f.size() == 2) {
                answer = run_game::WaitForEnd(game).TimedOut ? "timeout" : "yes";
            }
        }
        std::cout << answer << std::endl;
    }
    return 0;
}

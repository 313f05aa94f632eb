// The real program under resource limits: what it cannot have fails as a result it reports,
// never as an abort or a signal that ends it.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "run_game.h"
#include "temp_dir.h"

using namespace zelvan::platform;

namespace {

#if !defined(_WIN32)

namespace fs = std::filesystem;

struct LimitedRun {
    std::string errors;  // standard error
    int status = -1;     // as the shell reports it: 128 + N for signal N
};

// Starts the program in dir under the limit; once it has shown its first frame it is asked
// to quit with SIGTERM, as the system does at log-out.
LimitedRun RunUnderLimit(const fs::path& dir, const run_game::ResourceLimit& limit) {
    run_game::GameStart start;
    start.Dir = dir;
    start.Environment = run_game::DummyEnvironment(dir / "home");
    start.Environment.push_back("ZELVAN_BENCH_FRAMES=1");
    start.Limits = {limit};
    // The standard error goes through a pipe: a file would be held to the size limit too.
    start.ErrorsThroughPipe = true;
    start.TimeoutSeconds = 90;
    run_game::RunningGame game = run_game::StartGame(start);
    run_game::WaitForStage(game, "zelvan-bench first-frame");
    const run_game::GameRun ended = run_game::QuitGame(game);
    EXPECT_FALSE(ended.TimedOut) << ended.Errors;
    LimitedRun run;
    run.errors = ended.Errors;
    run.status = ended.ShellStatus();
    return run;
}

TEST(ResourceLimits, TheProgramReportsWhatItCannotHave) {
    const fs::path build = ZELVAN_BINARY_DIR;
    if (!fs::exists(build / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    struct Case {
        std::string label;
        run_game::ResourceLimit limit;
        int status;                // the exit status expected
        std::string said;          // on standard error
        bool unsanitized = false;  // only where the sanitizers can run under the limit
    };
    const std::vector<Case> cases = {
        // Thread stacks as large as this cannot be had, so no thread starts (as under
        // --as, which the sanitizers' own reservations do not fit in): the game does the
        // work itself, plays silently (SDL's sound thread cannot start either) and quits
        // normally.
        {"threads", {RLIMIT_STACK, 200000000000}, 0, "playing without sound"},
        // The log and the preference file outgrow the limit: their writes fail (the log's
        // silently) and the quit reports the settings that could not be saved, ending with 1.
        {"file-size", {RLIMIT_FSIZE, 40}, 1, "could not be saved: cannot write a new file beside"},
        // Too few descriptors to open the game's own files: that is what the player is told.
        {"open-files", {RLIMIT_NOFILE, 7}, 1, "Zelvan: too many open files (the limit is 7)", true},
    };
    for (const Case& c : cases) {
#if defined(ZELVAN_TEST_SANITIZED)
        if (c.unsanitized) {
            std::printf("%s: not run under the sanitizers\n", c.label.c_str());
            continue;
        }
#endif
        TempDir temp;
        const fs::path dir = temp.Path();
        run_game::CopyProgram(dir);
        WriteBytes((dir / "Zelvan.prefs").string(),
                   "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = en_GB\r\n");
        const LimitedRun run = RunUnderLimit(dir, c.limit);
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << c.label << ": " << run.errors;
        for (const char* fault : {"terminate called", "runtime error", "Sanitizer", "reinstall"})
            EXPECT_EQ(run.errors.find(fault), std::string::npos) << c.label << ": " << run.errors;
    }
}

// The test of the descriptors left, in this process: true only while none can be had.
TEST(ResourceLimits, OpenFileLimitReachedOnlyWithoutDescriptors) {
    int64_t limit = -1;
    EXPECT_FALSE(OpenFileLimitReached(limit));
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    std::vector<int> held;
    struct rlimit tight = before;
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (int fd = dup(2); fd >= 0; fd = dup(2)) held.push_back(fd);
    const bool reached = OpenFileLimitReached(limit);
    for (const int fd : held) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_TRUE(reached);
    EXPECT_EQ(limit, 64);
    EXPECT_FALSE(OpenFileLimitReached(limit));
}

#endif

}  // namespace

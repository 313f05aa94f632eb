// The launcher of the real program ends a run that outlives its timeout and says so, so a
// game that hangs fails its test instead of holding up the run.
#include "run_game.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "temp_dir.h"

#if !defined(_WIN32)

namespace {

TEST(RunGame, ARunPastItsTimeoutIsKilledAndMarked) {
    if (!std::filesystem::exists(run_game::BuildDir() / "Zelvan.data"))
        GTEST_SKIP() << "no asset archive built";
    TempDir temp;
    run_game::CopyProgram(temp.Path());
    WriteBytes(temp.Dir() + "Zelvan.prefs",
               "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = en_GB\r\n");
    run_game::GameStart start;
    start.Dir = temp.Path();
    start.Environment = run_game::DummyEnvironment(temp.Path() / "home");
    start.Environment.push_back("ZELVAN_BENCH_FRAMES=1");
    start.TimeoutSeconds = 2;
    // The game plays on until it is asked to quit: the wait for its end runs out.
    run_game::RunningGame game = run_game::StartGame(start);
    EXPECT_TRUE(run_game::WaitForStage(game, "zelvan-bench first-frame"));
    const run_game::GameRun run = run_game::WaitForEnd(game);
    EXPECT_TRUE(run.TimedOut);
    EXPECT_FALSE(run.ExitedWith(0));
    EXPECT_EQ(run.ShellStatus(), 128 + 9);
}

// The end-to-end script's waits (zelvan_wait) are these on a run another process
// started: they see its lines, its frames and its end, which its parent has not yet
// reaped. A script stands in for the game.
TEST(RunGame, ARunStartedElsewhereIsWaitedOnAsOneStartedHere) {
    TempDir temp;
    WriteBytes(temp.Dir() + "zelvan",
               "#!/bin/sh\n"
               "printf 'OffsetY:\\t\\t0\\r\\n' > 'Log 2026-01-01--00-00-00.log'\n"
               "printf 'Start\\r\\n' > 'Log 2026-01-01--00-00-01.log'\n"
               "echo 'zelvan-bench tick 5' >&2\n"
               "printf 'OffsetY:\\t\\t0\\r\\n' >> 'Log 2026-01-01--00-00-01.log'\n"
               // The Windows build under Wine ends its lines with CR LF.
               "printf 'zelvan-bench tick 10\\r\\n' >&2\n"
               "echo 'zelvan-bench first-frame' >&2\n"
               "printf 'zelvan-bench tick 15' >&2\n"
               "exec sleep 60\n");
    std::filesystem::permissions(temp.Path() / "zelvan", std::filesystem::perms::owner_all);
    run_game::GameStart start;
    start.Dir = temp.Path();
    start.Arguments = {};
    run_game::RunningGame started = run_game::StartGame(start);
    run_game::RunningGame watched =
        run_game::WatchGame(started.Pid, temp.Path() / "stderr.txt", 60);
    EXPECT_TRUE(run_game::WaitForAnyStage(watched, {"no such line", "zelvan-bench first-frame"}));
    // The latest log; a tick line not yet ended does not count.
    EXPECT_EQ(run_game::LogIn(temp.Path()), "Start\r\nOffsetY:\t\t0\r\n");
    EXPECT_TRUE(run_game::WaitForLogLine(watched, temp.Path(), "OffsetY:"));
    EXPECT_EQ(run_game::FramesCounted(watched), 10);
    EXPECT_TRUE(run_game::WaitForFrame(watched, 10));
    run_game::RestartTimeout(watched, 1);
    EXPECT_FALSE(run_game::WaitForFrame(watched, 11));
    EXPECT_FALSE(run_game::WaitForStage(watched, "no such line"));
    EXPECT_FALSE(watched.Ended);

    run_game::RestartTimeout(watched, 60);
    kill(started.Pid, SIGTERM);
    EXPECT_FALSE(run_game::WaitForEnd(watched).TimedOut);
    EXPECT_TRUE(watched.Ended);
    EXPECT_FALSE(run_game::WaitForStage(watched, "no such line"));
    // The status is its parent's to read.
    EXPECT_EQ(run_game::WaitForEnd(started).ShellStatus(), 128 + SIGTERM);
}

}  // namespace

#endif

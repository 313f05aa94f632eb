// The launcher of the real program ends a run that outlives its timeout and says so, so a
// game that hangs fails its test instead of holding up the run.
#include "run_game.h"

#include <gtest/gtest.h>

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

}  // namespace

#endif

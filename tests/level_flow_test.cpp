/*
 * Drives the level flow as a player would, from choosing a slot through picks, wins, losses and
 * pauses back to the menu, and checks the screens, sounds and stored progress that result. The
 * flow works on a context of settings, progress, audio and an event list; the fixture runs one
 * operation at a time, then reads and empties that list, turning events into a screen state and
 * into text. Audio calls are recorded as strings. Helpers play whole levels through clicks and
 * frames, with the solver supplying the winning moves. The star burst is tested on its own,
 * without the fixture.
 */
#include "core/level_flow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/solver.h"

using namespace zelvan::core;
using namespace zelvan::audio;

namespace {

// Where the events of the level flow leave the player.
enum class At { Start, Playing, Paused, QuitAsked, Won, Lost, Completed, Menu };

const char* KindName(LevelEventKind k) {
    // Indexed by the enum value, so the order must match LevelEventKind; a kind added in the
    // middle of the enum needs its name at the same place here.
    static constexpr const char* kNames[] = {
        "LevelShown", "LevelStarted", "TileLaunched", "TileLanded", "Triple",
        "LevelWon",   "LevelLost",    "AllCompleted", "SlotReset",  "Paused",
        "Resumed",    "QuitAsked",    "LeftLevel"};
    return kNames[int(k)];
}

// A level flow at 1920 x 1080 with recording audio; every operation goes
// through the fixture, which notes its events and the screen they lead to.
struct Fixture : ::testing::Test {
    At State = At::Start;
    GameSettings Settings;
    ProgressSlots Progress;
    RecordingAudio Audio;
    LevelFlow Flow;
    // Tests change Settings and Progress after this point and read Progress back, so the context
    // has to refer to these members and not to copies of them.
    LevelContext Ctx{Settings, Progress, Audio, {}};
    std::vector<std::string> Events;  // "Kind slot level", the picks and landings left out

    // Has to follow each operation, since the events gathered by it are what moves State. When one
    // operation emits several, the last that names a screen wins: LevelShown then LevelStarted
    // ends in Playing. LevelShown and SlotReset are noted without changing State.
    void Sync() {
        for (const LevelEvent& e : Ctx.Events) {
            switch (e.Kind) {
                case LevelEventKind::LevelStarted:
                case LevelEventKind::Resumed:
                    State = At::Playing;
                    break;
                case LevelEventKind::Paused:
                    State = At::Paused;
                    break;
                case LevelEventKind::QuitAsked:
                    State = At::QuitAsked;
                    break;
                case LevelEventKind::LevelWon:
                    State = At::Won;
                    break;
                case LevelEventKind::LevelLost:
                    State = At::Lost;
                    break;
                case LevelEventKind::AllCompleted:
                    State = At::Completed;
                    break;
                case LevelEventKind::LeftLevel:
                    State = At::Menu;
                    break;
                default:
                    break;
            }
            if (e.Kind == LevelEventKind::TileLaunched || e.Kind == LevelEventKind::TileLanded ||
                e.Kind == LevelEventKind::Triple)
                continue;
            Events.push_back(std::string(KindName(e.Kind)) + " " + std::to_string(e.Slot) + " " +
                             std::to_string(e.Level));
        }
        Ctx.Events.clear();
    }
    void FromSlot(int32_t slot) {
        StartLevelFromSlot(Flow, Ctx, slot);
        Sync();
    }
    void Click(int32_t x, int32_t y) {
        ClickInPlaying(Flow, Ctx, x, y);
        Sync();
    }
    void Step() {
        StepFlight(Flow, Ctx);
        Sync();
    }
    void Act(LevelVerb verb) {
        ApplyLevelVerb(Flow, Ctx, verb);
        Sync();
    }

    void SetUp() override {
        // Points the recorder at the settings object the tests change, so effects played with
        // Sounds off can be noted as muted.
        Audio.Settings = &Settings;
        PlayLayout& p = Flow.Layout;
        p.Board = MakeBoardMetrics(1920, 1080, 128);
        p.MenuButtonLeft = 1793;
        p.MenuButtonTop = 953;
        p.MenuButtonRight = 1855;
        p.MenuButtonBottom = 1015;
        p.ScreenCentreX = 960;
        p.ScreenCentreY = 540;
        p.StarHalf = 32;
        p.StarDrift = {{{16, 2}, {16, 8}, {16, 16}, {8, 16}, {2, 16}, {0, 0}}};
    }

    // Picks a cell by clicking its centre, then flies it until it lands.
    void PickAndLand(const SolverMove& m) {
        int32_t x = 0, y = 0;
        CellClickPoint(Flow.TheBoard, m.Column, m.Row, m.Layer, x, y);
        Click(x, y);
        ASSERT_TRUE(Flow.Flight.Flying) << "cell " << int(m.Column) << "," << int(m.Row);
        for (int i = 0; i < 11 && State == At::Playing && Flow.Flight.Flying; ++i) Step();
    }

    // Solves the stored record, not the board in play, so it must be called on a freshly started
    // level. Afterwards CurrentLevel already names the next level.
    void WinCurrentLevel() {
        std::vector<SolverMove> moves;
        ASSERT_TRUE(SolveLevel(*FindLevelRecord(Flow.CurrentLevel), moves));
        for (const SolverMove& m : moves) PickAndLand(m);
        ASSERT_EQ(State, At::Won);
    }

    // Picks free tiles greedily avoiding triples until the row fills: a loss.
    void LoseCurrentLevel() {
        // The bound ends the loop should State stay at Playing. Each round makes one pick and then
        // scans again from the top layer, since a pick changes which tiles are free and what the
        // row holds.
        for (int guard = 0; guard < 200 && State == At::Playing; ++guard) {
            bool picked = false;
            const Board& b = Flow.TheBoard;
            for (int l = b.MaxLayer; l >= 0 && !picked; --l)
                for (int r = 0; r <= b.MaxRow && !picked; ++r)
                    for (int c = 0; c <= b.MaxColumn && !picked; ++c) {
                        if (!IsFree(b, c, r, l)) continue;
                        const PictureRef pic = b.Cell(c, r, l).Picture;
                        int same = 0;
                        // Counts the tiles of this picture already in the row. Two may stay, but a
                        // third would form a triple and free their slots. Level 4 with its three
                        // slots is therefore lost after three picks.
                        for (int i = 0; i < Flow.Slots.NextSlot; ++i)
                            same += Flow.Slots.Slots[i].Picture == pic;
                        if (same >= 2) continue;
                        PickAndLand(SolverMove{int8_t(c), int8_t(r), int8_t(l)});
                        picked = true;
                    }
            if (!picked) break;
        }
        ASSERT_EQ(State, At::Lost);
    }
};

using LevelFlowTest = Fixture;

TEST_F(LevelFlowTest, SlotStartSwitchesFromMenuMusicToTheLevelTrack) {
    // Slot numbers start at 1 and the array at 0, so FromSlot(1) reads Levels[0]. Track 0 is the
    // menu music, and level 4 has track 1.
    Progress.Levels = {4, 1, 1, 1};
    FromSlot(1);
    EXPECT_EQ(State, At::Playing);
    EXPECT_EQ(Flow.CurrentLevel, 4);
    EXPECT_EQ(Flow.LevelTrack, 1);
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"StopMusic 0", "StartMusic 1"}));
    EXPECT_EQ(Events, (std::vector<std::string>{"LevelShown 1 4", "LevelStarted 1 4"}));
}

TEST_F(LevelFlowTest, SlotsOutsideTheCatalogueStartLevelOneAndTheirCaptionsSaySo) {
    // The stored level is a signed byte, in which 200 would read as -56. The values here outside
    // 1..77 start level 1; 0 does so too, though its button shows 0. 77 means every level is done
    // and opens the panel instead, so the loop skips starting it.
    const struct {
        int8_t stored;
        int32_t shown;  // the level the slot's button names
    } cases[] = {{0, 0}, {-56, 1}, {-128, 1}, {78, 1}, {127, 1}, {76, 76}, {77, 77}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShownSlotLevel(c.stored), c.shown) << int(c.stored);
        if (c.stored == AllLevelsDone) continue;
        Progress.Levels[1] = c.stored;
        FromSlot(2);
        EXPECT_EQ(State, At::Playing);
        EXPECT_EQ(Flow.CurrentLevel, LevelForSlot(c.stored)) << int(c.stored);
        EXPECT_EQ(Flow.CurrentLevel, c.stored == 76 ? 76 : 1) << int(c.stored);
    }
}

// A slot that won every level: the all-completed panel over an empty board
// and row, as after the last win, and leaving it sets the slot back to 1.
TEST_F(LevelFlowTest, SlotAtAllLevelsDoneShowsTheAllCompletedPanel) {
    FromSlot(1);  // a board left over from an earlier level
    Progress.Levels = {1, 1, 77, 1};
    Audio.Calls.clear();
    Events.clear();
    FromSlot(3);
    EXPECT_EQ(State, At::Completed);
    EXPECT_EQ(Flow.CurrentSlot, 3);
    EXPECT_EQ(Flow.CurrentLevel, 77);
    EXPECT_EQ(Flow.TheBoard.TileCount, 0);
    EXPECT_EQ(Flow.TheBoard.Cell(0, 0, 0).Picture, NoPicture);
    EXPECT_EQ(Flow.Slots.NextSlot, 0);
    EXPECT_FALSE(Flow.Flight.Flying);
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"StopMusic 0", "PlayEffect AllCompleted"}));
    // The shown event names 76, the last level with a record, while CurrentLevel and the completed
    // event say 77.
    EXPECT_EQ(Events, (std::vector<std::string>{"LevelShown 3 76", "AllCompleted 3 77"}));
    Audio.Calls.clear();
    Act(LevelVerb::LeaveCompleted);
    EXPECT_EQ(State, At::Menu);
    EXPECT_EQ(Progress.Levels[2], 1);
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"StartMusic 0"}));
}

TEST_F(LevelFlowTest, MusicOffStartsNothing) {
    Settings.Music = kOff;
    FromSlot(1);
    LoseCurrentLevel();
    Act(LevelVerb::Retry);
    Act(LevelVerb::Restart);
    // With a start position of 0, rfind can match only at the beginning, which makes it a prefix
    // test; StopMusic calls remain allowed.
    for (const std::string& c : Audio.Calls)
        EXPECT_EQ(c.rfind("StartMusic", 0), std::string::npos) << c;
}

TEST_F(LevelFlowTest, WinStoresTheNextLevelAndTheMenuButtonReturns) {
    FromSlot(3);
    Audio.Calls.clear();
    WinCurrentLevel();
    // Progress moves on at the win itself, not when the player leaves, so the slot already holds
    // level 2 while State is still Won.
    EXPECT_EQ(Flow.CurrentLevel, 2);
    EXPECT_EQ(Progress.Levels[2], 2);
    EXPECT_EQ(Audio.Calls.back(), "PlayEffect LevelWon");
    EXPECT_NE(std::find(Audio.Calls.begin(), Audio.Calls.end(), "StopMusic 1"), Audio.Calls.end());
    Act(LevelVerb::LeaveWonLevel);
    EXPECT_EQ(State, At::Menu);
    EXPECT_EQ(Audio.Calls.back(), "StartMusic 0");
    FromSlot(3);
    EXPECT_EQ(Flow.CurrentLevel, 2);
}

TEST_F(LevelFlowTest, WinningLevel76LeadsToAllCompletedAndResetsTheSlot) {
    Progress.Levels = {76, 1, 1, 1};
    FromSlot(1);
    // Called directly instead of playing level 76 through, so it needs its own Sync for State to
    // follow. The event and the slot carry the next number, 77, which Next turns into the
    // completed panel rather than a level.
    WinLevel(Flow, Ctx);  // the landing of the last triple
    Sync();
    EXPECT_EQ(State, At::Won);
    EXPECT_EQ(Progress.Levels[0], 77);
    EXPECT_EQ(Events.back(), "LevelWon 1 77");
    Act(LevelVerb::Next);  // next
    EXPECT_EQ(State, At::Completed);
    EXPECT_EQ(Audio.Calls.back(), "PlayEffect AllCompleted");
    Act(LevelVerb::LeaveCompleted);
    EXPECT_EQ(State, At::Menu);
    EXPECT_EQ(Progress.Levels[0], 1);
    EXPECT_EQ(Events.back(), "LeftLevel 0 0");
    // The slot is reset before the flow reports leaving, and LeftLevel itself carries 0 for slot
    // and level.
    EXPECT_EQ(Events[Events.size() - 2], "SlotReset 1 1");
}

// Level 1 in a slot that has never won shows a hand over a free tile until
// the first pick; any other start shows none.
TEST_F(LevelFlowTest, FirstLevelOfANewSlotPointsAtAFreeTileUntilThePick) {
    Progress.Levels = {1, 3, 1, 1};
    FromSlot(2);
    EXPECT_FALSE(Flow.PickHint);
    FromSlot(1);
    ASSERT_TRUE(Flow.PickHint);
    EXPECT_TRUE(IsFree(Flow.TheBoard, Flow.HintColumn, Flow.HintRow, Flow.HintLayer));
    EXPECT_NE(Flow.TheBoard.Cell(Flow.HintColumn, Flow.HintRow, Flow.HintLayer).Picture, NoPicture);
    // It bobs frame by frame while nothing is picked.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(Flow.HintFrame, 5);
    // A click beside every tile picks nothing: the hand stays.
    Click(0, 0);
    EXPECT_TRUE(Flow.PickHint);
    int32_t x = 0, y = 0;
    CellClickPoint(Flow.TheBoard, Flow.HintColumn, Flow.HintRow, Flow.HintLayer, x, y);
    Click(x, y);
    EXPECT_FALSE(Flow.PickHint);
}

TEST_F(LevelFlowTest, LossKeepsProgressAndRetryRestartsTheTrack) {
    Progress.Levels = {4, 1, 1, 1};
    FromSlot(1);
    LoseCurrentLevel();
    EXPECT_EQ(Progress.Levels[0], 4);
    EXPECT_EQ(Flow.LastLoss, LossReason::RowFull);  // the panel says why
    EXPECT_EQ(Audio.Calls.back(), "PlayEffect LevelLost");
    Audio.Calls.clear();
    Act(LevelVerb::Retry);
    EXPECT_EQ(State, At::Playing);
    // Retry has to start the track again, whereas Restart in the middle of play makes no audio
    // call at all.
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"StartMusic 1"}));
}

TEST_F(LevelFlowTest, RestartKeepsTheMusicAndDiscardsAFlight) {
    FromSlot(1);
    int32_t x = 0, y = 0;
    CellClickPoint(Flow.TheBoard, 0, 0, 0, x, y);
    // Taken before the pick, so the count after the restart has to include the tile that was in
    // flight.
    const int32_t tiles = Flow.TheBoard.TileCount;
    Click(x, y);
    ASSERT_TRUE(Flow.Flight.Flying);
    Audio.Calls.clear();
    Act(LevelVerb::Restart);
    EXPECT_FALSE(Flow.Flight.Flying);
    EXPECT_EQ(Flow.TheBoard.TileCount, tiles);
    EXPECT_TRUE(Audio.Calls.empty());
}

TEST_F(LevelFlowTest, EscapeFreezesAFlightAndResumeLetsItLand) {
    FromSlot(1);
    int32_t x = 0, y = 0;
    CellClickPoint(Flow.TheBoard, 0, 0, 0, x, y);
    Click(x, y);
    Step();
    Act(LevelVerb::Pause);
    EXPECT_EQ(State, At::Paused);
    const FlyingTile frozen = Flow.Flight;
    Act(LevelVerb::Resume);
    EXPECT_EQ(State, At::Playing);
    EXPECT_EQ(Flow.Flight.X, frozen.X);
    // One step before the pause and ten after make the eleven a flight needs. Had the flight begun
    // anew on resume, these ten would leave it one step short of landing.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_FALSE(Flow.Flight.Flying);
    EXPECT_EQ(Flow.Slots.NextSlot, 1);
}

TEST_F(LevelFlowTest, MenuButtonClickIsStrictAndIgnoredDuringAFlight) {
    FromSlot(1);
    Click(1793, 980);  // on the left edge
    EXPECT_EQ(State, At::Playing);
    // The button spans 1793..1855 and these edges do not count as inside: the click on 1793
    // missed, and the hover hits at 1794 but misses at 1855.
    UpdateMenuButtonHover(Flow, 1794, 980);
    EXPECT_TRUE(Flow.MenuButtonHighlighted);
    UpdateMenuButtonHover(Flow, 1855, 980);
    EXPECT_FALSE(Flow.MenuButtonHighlighted);
    int32_t x = 0, y = 0;
    CellClickPoint(Flow.TheBoard, 0, 0, 0, x, y);
    Click(x, y);
    // The tile is still flying, so this click inside the button does nothing. Eleven steps later
    // it has landed, and the same click pauses.
    Click(1794, 980);
    EXPECT_EQ(State, At::Playing);
    for (int i = 0; i < 11; ++i) Step();
    Audio.Calls.clear();
    Click(1794, 980);
    EXPECT_EQ(State, At::Paused);
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"PlayEffect Click"}));
}

TEST_F(LevelFlowTest, APickSoundsWhenTheTileLeavesAndAgainWhenItLands) {
    FromSlot(1);
    std::vector<SolverMove> moves;
    // Level 1 has two kinds of three tiles each. The checks below need the solver to take three
    // equal ones first, so that the third landing makes the triple and the fourth does not.
    ASSERT_TRUE(SolveLevel(*FindLevelRecord(1), moves));
    Audio.Calls.clear();
    int32_t x = 0, y = 0;
    CellClickPoint(Flow.TheBoard, moves[0].Column, moves[0].Row, moves[0].Layer, x, y);
    Click(x, y);
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"PlayEffect Pick"}));
    Click(x, y);  // during the flight: no pick, no sound
    for (int i = 0; i < FlightFrames; ++i) Step();
    EXPECT_EQ(Audio.Calls.size(), 1u);
    Step();  // the landing frame
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"PlayEffect Pick", "PlayEffect Land"}));
    // A click beside every tile picks nothing and plays nothing.
    Audio.Calls.clear();
    Click(2, 2);
    EXPECT_TRUE(Audio.Calls.empty());
    // The third equal tile lands first, then vanishes with the triple.
    PickAndLand(moves[1]);
    Audio.Calls.clear();
    PickAndLand(moves[2]);
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"PlayEffect Pick", "PlayEffect Land",
                                                     "PlayEffect Triple"}));
    // With effects off the calls are made and muted, as every effect is.
    Settings.Sounds = kOff;
    Audio.Calls.clear();
    PickAndLand(moves[3]);
    EXPECT_EQ(Audio.Calls,
              (std::vector<std::string>{"PlayEffect Pick muted", "PlayEffect Land muted"}));
}

// A tile flies ten frames and lands in the next; with motion reduced it flies
// three, to the same slot.
TEST_F(LevelFlowTest, ReducedMotionShortensTheFlight) {
    for (const auto& [reduced, frames] :
         std::vector<std::pair<OnOff, int32_t>>{{kOff, FlightFrames}, {kOn, ShortFlightFrames}}) {
        SCOPED_TRACE(int(reduced));
        Settings.ReducedMotion = reduced;
        FromSlot(1);
        std::vector<SolverMove> moves;
        ASSERT_TRUE(SolveLevel(*FindLevelRecord(1), moves));
        int32_t x = 0, y = 0;
        CellClickPoint(Flow.TheBoard, moves[0].Column, moves[0].Row, moves[0].Layer, x, y);
        Click(x, y);
        ASSERT_TRUE(Flow.Flight.Flying);
        for (int32_t i = 0; i < frames; ++i) Step();
        EXPECT_TRUE(Flow.Flight.Flying);
        // The last move ends within a step of the slot.
        const SlotRecord& slot = Flow.Slots.Slots[0];
        // The tolerance leaves room for whole-pixel steps: 100 pixels in 3 frames at 33 each stop
        // at 99, one short. The landing step then puts the tile into the slot.
        EXPECT_LE(std::abs(Flow.Flight.X - slot.Left), frames);
        EXPECT_LE(std::abs(Flow.Flight.Y - slot.Top), frames);
        Step();
        EXPECT_FALSE(Flow.Flight.Flying);
        EXPECT_EQ(Flow.Slots.NextSlot, 1);
        Act(LevelVerb::Pause);
        // Resets only the fixture's own state; the flow stays paused until FromSlot starts the
        // level again with an empty row.
        State = At::Start;
    }
}

TEST_F(LevelFlowTest, InGameQuitStopsTheTrackAndKeepsProgress) {
    Progress.Levels = {5, 1, 1, 1};
    FromSlot(1);
    Audio.Calls.clear();
    Act(LevelVerb::AskToQuit);
    EXPECT_EQ(State, At::QuitAsked);
    Act(LevelVerb::KeepPlaying);
    EXPECT_EQ(State, At::Paused);
    Act(LevelVerb::AskToQuit);
    Act(LevelVerb::QuitToMenu);
    EXPECT_EQ(State, At::Menu);
    // Level 5 has track (5 - 1) % 3 + 1 = 2. Asking and declining add no audio call; it is the
    // quit that stops the track and starts the menu music.
    EXPECT_EQ(Audio.Calls, (std::vector<std::string>{"StopMusic 2", "StartMusic 0"}));
    EXPECT_EQ(Progress.Levels[0], 5);
}

TEST(StarBurst, DriftSpawnAndLifetime) {
    LevelFlow flow;
    flow.Layout.ScreenCentreX = 960;
    flow.Layout.ScreenCentreY = 540;
    flow.Layout.StarHalf = 32;
    flow.Layout.StarDrift = {{{16, 2}, {16, 8}, {16, 16}, {8, 16}, {2, 16}, {0, 0}}};
    UpdateStarBurst(flow);  // the frame of the win spawns the first pair
    ASSERT_EQ(flow.StarBurst.size(), 1u);
    // A star starts at the centre minus its half size, 960 - 32 = 928 across and 540 - 32 = 508
    // down, and does not move in the frame that spawns it.
    EXPECT_EQ(flow.StarBurst[0].X1, 928);
    EXPECT_EQ(flow.StarBurst[0].DX, 16);
    EXPECT_EQ(flow.StarBurst[0].DY, 2);
    UpdateStarBurst(flow);
    UpdateStarBurst(flow);
    EXPECT_EQ(flow.StarBurst.size(), 1u);
    // Two moves since the spawn: X1 has gone left and X2 right by 2 x 16, and Y1 up by 2 x 2.
    EXPECT_EQ(flow.StarBurst[0].X1, 928 - 32);
    EXPECT_EQ(flow.StarBurst[0].X2, 928 + 32);
    EXPECT_EQ(flow.StarBurst[0].Y1, 508 - 4);
    UpdateStarBurst(flow);  // fourth frame: the second pair
    ASSERT_EQ(flow.StarBurst.size(), 2u);
    EXPECT_EQ(flow.StarBurst[1].DY, 8);
    // The first pair moves 51 times and goes at the update after its alpha reaches 0.
    for (int i = 0; i < 48; ++i) UpdateStarBurst(flow);
    EXPECT_EQ(flow.StarBurst[0].Alpha, 0);
    EXPECT_EQ(flow.StarBurst[0].DY, 2);
    UpdateStarBurst(flow);
    EXPECT_EQ(flow.StarBurst[0].DY, 8);
    // The sixth pair never moves.
    for (const StarPair& p : flow.StarBurst) {
        if (p.DX == 0 && p.DY == 0) {
            EXPECT_EQ(p.X1, 928);
        }
    }
    // With a new pair every third update and 52 updates of life each, at most 18 exist at once:
    // those spawned at updates 1, 4 and so on up to 52.
    EXPECT_LE(flow.StarBurst.size(), 18u);
}

}  // namespace

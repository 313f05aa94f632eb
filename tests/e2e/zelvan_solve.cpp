// Click points for driving the game from the outside: the buttons of every
// screen the end-to-end test uses, and the tile picks that win or lose a level,
// all in window pixels for a given window size.
//
//   zelvan_solve buttons W H        "screen.N x y" lines, the centre of each button
//   zelvan_solve win LEVEL W H      "x y" per pick, in order, winning the level
//   zelvan_solve lose LEVEL W H     "x y" per pick that fills the slot row without a triple
//   zelvan_solve keys LEVEL W H     xdotool key names, one a line, that win the level
//                                   with the board cursor (the first only shows it)
//   zelvan_solve pad LEVEL W H      the same as controller buttons: up, down, left,
//                                   right and a (no Tab: only the four directions)
//   zelvan_solve solve-all          solves every level, prints "level moves nodes" lines
//   zelvan_solve prefs LANGUAGE MUSIC GAMESCREEN RESOLUTION SOUNDS VOLUME
//                                   the exact bytes of a preference file with these settings
//   zelvan_solve session FILE DATADIR    a session for "zelvan --replay": menus, settings,
//                                   a won level, pause, a lost level and the quit, in a
//                                   1024 x 576 window, with the progress it ends with
//   zelvan_solve all-levels FILE DATADIR a session that wins all 76 levels from a new slot
//   (DATADIR holds "Zelvan.languages"; both play the game's own frame function, without
//   a window, on the frames they write)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../cursor_keys.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "app/session.h"
#include "core/board.h"
#include "core/level_catalogue.h"
#include "core/solver.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "data/replay_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "ui/layout.h"

using namespace zelvan::core;
using namespace zelvan::data;
using namespace zelvan::ui;
using namespace zelvan::app;
using namespace zelvan::platform;

namespace {

struct Rect {
    int32_t Left, Top, Right, Bottom;
};

void Print(const char* screen, int32_t number, const Rect& r) {
    std::printf("%s.%d %d %d\n", screen, number, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A caption button centred on its panel, its top at panel height * n / d.
Rect Centred(const LayoutMetrics& m, int32_t panelW, int32_t panelH, int32_t n, int32_t d) {
    const int32_t panelLeft = m.ScreenWidth / 2 - panelW / 2;
    const int32_t panelTop = m.ScreenHeight / 2 - panelH / 2;
    Rect r{};
    r.Left = panelLeft + panelW / 2 - m.LongButtonWidth / 2;
    r.Top = panelTop + panelH * n / d;
    r.Right = r.Left + m.LongButtonWidth;
    r.Bottom = r.Top + m.ButtonHeight;
    return r;
}

void PrintPanel(const LayoutMetrics& m, const char* screen, int32_t w, int32_t h,
                std::vector<int32_t> ns, int32_t d) {
    for (size_t i = 0; i < ns.size(); ++i)
        Print(screen, int32_t(i + 1), Centred(m, w, h, ns[i], d));
}

int Buttons(int32_t width, int32_t height) {
    const LayoutMetrics m = ComputeLayout(width, height);
    PrintPanel(m, "main", m.MainMenuPanelWidth, m.MainMenuPanelHeight, {124, 310, 496, 682, 868},
               1054);
    {
        const int32_t w = m.StartMenuPanelWidth, h = m.StartMenuPanelHeight;
        const int32_t left = m.ScreenWidth / 2 - w / 2, top = m.ScreenHeight / 2 - h / 2;
        const int32_t tops[4] = {124, 310, 496, 682};
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t y = top + h * tops[k] / 1054;
            const int32_t slotLeft = left + w * 62 / 822, deleteLeft = left + w * 636 / 822;
            Print("start", 2 * k + 1,
                  Rect{slotLeft, y, slotLeft + m.LongButtonWidth, y + m.ButtonHeight});
            Print("start", 2 * k + 2,
                  Rect{deleteLeft, y, deleteLeft + m.ButtonHeight, y + m.ButtonHeight});
        }
        Print("start", 9, Centred(m, w, h, 868, 1054));
    }
    PrintPanel(m, "delete", m.DeleteConfirmPanelWidth, m.DeleteConfirmPanelHeight, {124, 310}, 496);
    PrintPanel(m, "quit", m.QuitConfirmPanelWidth, m.QuitConfirmPanelHeight, {124, 310}, 496);
    PrintPanel(m, "finished", m.LevelFinishedPanelWidth, m.LevelFinishedPanelHeight, {150, 340},
               496);
    PrintPanel(m, "gameover", m.GameOverPanelWidth, m.GameOverPanelHeight, {124, 310}, 496);
    PrintPanel(m, "pause", m.PauseMenuPanelWidth, m.PauseMenuPanelHeight, {202, 441, 680}, 935);
    PrintPanel(m, "help", m.HelpPanelWidth, m.HelpPanelHeight, {930}, 1116);
    PrintPanel(m, "credits", m.CreditsPanelWidth, m.CreditsPanelHeight, {1054}, 1240);
    {
        const int32_t w = m.SettingsPanelWidth, h = m.SettingsPanelHeight;
        const int32_t left = m.ScreenWidth / 2 - w / 2, top = m.ScreenHeight / 2 - h / 2;
        // Six rows a little narrower than the panel; the sixth is button 8.
        const int32_t rowW = w * 1482 / 1646, rowH = rowW * 124 / 1646;
        const int32_t rowButtons[6] = {1, 2, 3, 4, 5, 8};
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t x = left + w / 2 - rowW / 2, y = top + h * (134 + 124 * k) / 1116;
            Print("settings", rowButtons[k], Rect{x, y, x + rowW, y + rowH});
        }
        const int32_t y = top + h * 930 / 1116;
        const int32_t ok = left + w * 62 / 1646, cancel = left + w * 1050 / 1646;
        Print("settings", 6, Rect{ok, y, ok + m.LongButtonWidth, y + m.ButtonHeight});
        Print("settings", 7, Rect{cancel, y, cancel + m.LongButtonWidth, y + m.ButtonHeight});
    }
    return 0;
}

// The board as the game builds it, with every kind shown as its own number.
bool LoadBoard(int32_t level, int32_t width, int32_t height, Board& board, LevelHeader& header) {
    const LevelRecord* record = FindLevelRecord(level);
    if (!record) return false;
    const LayoutMetrics m = ComputeLayout(width, height);
    KindPictureTable kinds{};
    for (int32_t k = 0; k < KindPictureCount; ++k) kinds[size_t(k)] = k;
    RecordCursor cursor = OpenRecord(*record);
    header = ReadLevelHeader(cursor);
    BuildBoard(board, MakeBoardMetrics(width, height, m.TileSize), header, cursor, kinds);
    return true;
}

// A winning order of picks and the board the game builds at this size; false, said on
// standard error, for a level without one.
bool SolvedBoard(int32_t level, int32_t width, int32_t height, Board& board,
                 std::vector<SolverMove>& moves) {
    const LevelRecord* record = FindLevelRecord(level);
    if (!record || !SolveLevel(*record, moves)) {
        std::fprintf(stderr, "level %d: no solution\n", level);
        return false;
    }
    LevelHeader header{};
    return LoadBoard(level, width, height, board, header);
}

int Win(int32_t level, int32_t width, int32_t height) {
    std::vector<SolverMove> moves;
    static Board board;
    if (!SolvedBoard(level, width, height, board, moves)) return 1;
    for (const SolverMove& move : moves) {
        int32_t x = 0, y = 0;
        CellClickPoint(board, move.Column, move.Row, move.Layer, x, y);
        std::printf("%d %d\n", x, y);
    }
    return 0;
}

// Fills the row with free tiles, never three of a kind in a row.
int Lose(int32_t level, int32_t width, int32_t height) {
    static Board board;
    LevelHeader header{};
    if (!LoadBoard(level, width, height, board, header)) return 1;
    std::vector<int32_t> row;
    const int32_t slots = header.LastSlotIndex + 1;
    while (int32_t(row.size()) < slots) {
        bool picked = false;
        for (int32_t l = header.MaxLayer; l >= 0 && !picked; --l)
            for (int32_t r = 0; r <= header.MaxRow && !picked; ++r)
                for (int32_t c = 0; c <= header.MaxColumn && !picked; ++c) {
                    if (!IsFree(board, c, r, l)) continue;
                    const int32_t kind = board.Cell(c, r, l).Picture;
                    const size_t n = row.size();
                    if (n >= 2 && row[n - 1] == kind && row[n - 2] == kind) continue;
                    int32_t x = 0, y = 0;
                    CellClickPoint(board, c, r, l, x, y);
                    PickedTile tile;
                    if (!PickAt(board, x, y, tile)) continue;
                    row.push_back(kind);
                    std::printf("%d %d\n", x, y);
                    picked = true;
                }
        if (!picked) {
            std::fprintf(stderr, "level %d: cannot fill the row without a triple\n", level);
            return 1;
        }
    }
    return 0;
}

// Keys that win the level on the board the game builds at this size.
int Keys(int32_t level, int32_t width, int32_t height, bool pad) {
    std::vector<SolverMove> moves;
    static Board board;
    if (!SolvedBoard(level, width, height, board, moves)) return 1;
    const std::vector<cursor_keys::Key> keys =
        cursor_keys::KeysToWin(board, moves, pad ? cursor_keys::kPadMoves : cursor_keys::kKeyMoves);
    if (keys.empty()) {
        std::fprintf(stderr, "level %d: a pick the cursor cannot reach\n", level);
        return 1;
    }
    for (const cursor_keys::Key& key : keys) {
        const char* name = pad ? "a" : "Return";
        if (!key.Pick) {
            switch (key.Move) {
                case FocusMove::Left:
                    name = pad ? "left" : "Left";
                    break;
                case FocusMove::Right:
                    name = pad ? "right" : "Right";
                    break;
                case FocusMove::Up:
                    name = pad ? "up" : "Up";
                    break;
                case FocusMove::Down:
                    name = pad ? "down" : "Down";
                    break;
                case FocusMove::Next:
                    name = "Tab";
                    break;
                case FocusMove::Previous:
                    name = "shift+Tab";
                    break;
            }
        }
        std::printf("%s\n", name);
    }
    return 0;
}

int SolveAll() {
    int failures = 0;
    for (int32_t level = 1; level <= LevelCount; ++level) {
        std::vector<SolverMove> moves;
        SolverStats stats;
        const bool ok = SolveLevel(*FindLevelRecord(level), moves, &stats);
        std::printf("%d %zu %lld%s\n", level, moves.size(), (long long)stats.Nodes,
                    ok ? "" : " UNSOLVED");
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}

int Prefs(char** argv) {
    GameSettings settings;
    settings.Language = argv[0];
    settings.Music = OnOff(std::atoi(argv[1]));
    settings.GameScreen = ScreenMode(std::atoi(argv[2]));
    settings.Resolution = std::atoi(argv[3]);
    settings.Sounds = OnOff(std::atoi(argv[4]));
    settings.MusicVolume = std::atoi(argv[5]);
    const std::string bytes = FormatPreferences(settings);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}

// Plays the game's own frame function on frames it makes, as a player would, and
// keeps them: the replay of the real program then goes the same way, through the
// same frame hashes.
class SessionWriter {
  public:
    SessionWriter(const std::string& dataDir, uint32_t seed) {
        // Only the frame function's own drawing calls need the video facility; nothing is
        // shown, and the frames follow each other without waiting.
        headless_ = InitVideoFacility();
        if (!headless_) return;
        SetFrameCapEnabled(false);
        game_.Dirs.GameDir = dataDir + "/";
        game_.Settings = GameSettings{"en_GB", kOn, kOn, kWindowed, 0, 80};
        LoadResolutionTable(game_);
        SetUpLanguage(game_);
        game_.ScreenWidth = 1024;
        game_.ScreenHeight = 576;
        game_.Layout = ComputeLayout(game_.ScreenWidth, game_.ScreenHeight, 1.0f);
        UpdatePlayLayout(game_.Level, game_.Layout);
        BuildAllPanels(game_);
        game_.Loop.State = GameState::StudioLogo;
        SeedGameRng(seed);
        file_.Seed = seed;
        file_.Settings = game_.Settings;
        file_.Progress = game_.Progress;
        file_.ScreenWidth = game_.ScreenWidth;
        file_.ScreenHeight = game_.ScreenHeight;
        last_.Active = true;
    }

    bool Headless() const { return headless_; }
    Game& game() { return game_; }
    GameState State() const { return game_.Loop.State; }

    // Marks each change of state, and the last frame, with the frame's hash.
    void Frame(const FrameInput& in) {
        const GameState before = State();
        file_.Frames.Add(in);
        RunFrame(game_, in);
        last_ = in;
        if (State() != before || game_.Loop.QuitRequested)
            file_.Marks.push_back({file_.Frames.Count() - 1, FrameHash(game_)});
    }
    FrameInput Quiet() const { return ContinuedInput(last_); }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) Frame(Quiet());
    }
    bool IdleUntil(GameState state, int limit) {
        for (int i = 0; i < limit && State() != state; ++i) Frame(Quiet());
        return State() == state;
    }
    void Key(int32_t key) {
        FrameInput in = Quiet();
        in.Released[size_t(key)] = true;
        in.Taken = 1;
        Frame(in);
    }
    // The pointer comes to rest on the point for a frame (the hover), then the button
    // comes up: a click of the window modes.
    void ClickAt(int32_t x, int32_t y) {
        FrameInput in = Quiet();
        in.PointerX = x;
        in.PointerY = y;
        in.Taken = 1;
        Frame(in);
        in = Quiet();
        in.Events = {WindowEvent::LeftButtonReleased};
        in.Taken = 1;
        Frame(in);
    }
    bool ClickButton(int32_t k) {
        const bool settings = State() == GameState::SettingsScreen;
        const ButtonScreen* s = ScreenButtons(game_.Panels.Screens, State());
        const size_t count = settings ? game_.SettingsScreen.Buttons.size()
                             : s      ? s->Buttons.size()
                                      : 0;
        if (k < 1 || size_t(k) > count) return false;
        const ButtonRecord& b =
            settings ? game_.SettingsScreen.Buttons[size_t(k - 1)] : s->Buttons[size_t(k - 1)];
        ClickAt((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
        return true;
    }
    void WaitForLanding() {
        for (int i = 0; i < 30 && game_.Level.Flight.Flying; ++i) Frame(Quiet());
    }
    bool WinLevel() {
        std::vector<SolverMove> moves;
        const LevelRecord* record = FindLevelRecord(game_.Level.CurrentLevel);
        if (!record || !SolveLevel(*record, moves)) return false;
        for (const SolverMove& m : moves) {
            int32_t x = 0, y = 0;
            CellClickPoint(game_.Level.TheBoard, m.Column, m.Row, m.Layer, x, y);
            // A pick needs no hover: the point comes with the click.
            FrameInput in = Quiet();
            in.PointerX = x;
            in.PointerY = y;
            in.Events = {WindowEvent::LeftButtonReleased};
            in.Taken = 1;
            Frame(in);
            WaitForLanding();
        }
        return IdleUntil(GameState::LevelFinished, 60) || State() == GameState::AllCompleted;
    }
    // Fills the row with free tiles, never three of a kind in a row.
    bool LoseLevel() {
        const Board& board = game_.Level.TheBoard;
        for (int pick = 0; pick < 20 && State() == GameState::Playing; ++pick) {
            std::vector<PictureRef> row;
            for (int32_t i = 0; i < game_.Level.Slots.NextSlot; ++i)
                row.push_back(game_.Level.Slots.Slots[i].Picture);
            bool picked = false;
            for (int32_t l = board.MaxLayer; l >= 0 && !picked; --l)
                for (int32_t r = 0; r <= board.MaxRow && !picked; ++r)
                    for (int32_t c = 0; c <= board.MaxColumn && !picked; ++c) {
                        const BoardCell& cell = board.Cell(c, r, l);
                        if (cell.Picture == NoPicture || cell.Covered) continue;
                        const size_t n = row.size();
                        if (n >= 2 && row[n - 1] == cell.Picture && row[n - 2] == cell.Picture)
                            continue;
                        int32_t x = 0, y = 0;
                        CellClickPoint(board, c, r, l, x, y);
                        FrameInput in = Quiet();
                        in.PointerX = x;
                        in.PointerY = y;
                        in.Events = {WindowEvent::LeftButtonReleased};
                        in.Taken = 1;
                        Frame(in);
                        WaitForLanding();
                        picked = true;
                    }
            if (!picked) return false;
        }
        return IdleUntil(GameState::GameOver, 60);
    }

    bool Write(const std::string& path) {
        file_.FinalProgress = FormatProgress(game_.Progress);
        return WriteFileReplacing(path, EncodeReplay(file_));
    }

  private:
    Game game_;
    bool headless_ = false;
    ReplayFile file_;
    FrameInput last_;
};

// Memory-only drivers: the session's frames are drawn where nothing is shown.
void UseDriversThatShowNothing() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

int Fail(const char* what, const SessionWriter& w) {
    std::fprintf(stderr, "session: %s (in state %d)\n", what, int(w.State()));
    return 1;
}

int Session(const std::string& path, const std::string& dataDir) {
    UseDriversThatShowNothing();
    static SessionWriter w(dataDir, 20270103);
    if (!w.Headless()) return 1;
    if (!w.IdleUntil(GameState::MainMenu, 1000)) return Fail("no main menu", w);
    w.Idle(5);
    // Settings: music and sounds off, applied.
    w.ClickButton(2);
    if (w.State() != GameState::SettingsScreen) return Fail("no settings screen", w);
    w.ClickButton(kSettingsMusicRow);
    w.ClickButton(kSettingsSoundsRow);
    w.ClickButton(kSettingsOk);
    if (w.State() != GameState::MainMenu || w.game().Settings.Music != 0)
        return Fail("the settings were not applied", w);
    w.Idle(3);
    w.Key(kKeyM);  // and the music on again by its key
    // Slot 1, a new game: pause and resume, then win level 1.
    w.ClickButton(1);
    w.ClickButton(1);
    if (w.State() != GameState::Playing) return Fail("level 1 did not start", w);
    w.Idle(10);
    w.Key(kKeyEscape);
    if (w.State() != GameState::PauseMenu) return Fail("no pause menu", w);
    w.Idle(10);
    w.Key(kKeyEscape);
    if (!w.WinLevel()) return Fail("level 1 was not won", w);
    w.Idle(60);
    // The next level, lost, then back to the menu and quit through the confirmation.
    w.ClickButton(1);
    if (w.State() != GameState::Playing) return Fail("level 2 did not start", w);
    w.Idle(10);
    if (!w.LoseLevel()) return Fail("level 2 was not lost", w);
    w.Idle(30);
    w.ClickButton(2);
    if (w.State() != GameState::MainMenu) return Fail("no way back to the menu", w);
    w.Idle(5);
    w.ClickButton(5);
    if (w.State() != GameState::QuitConfirm) return Fail("no quit confirmation", w);
    w.ClickButton(1);
    if (!w.game().Loop.QuitRequested) return Fail("the game did not quit", w);
    return w.Write(path) ? 0 : Fail("the session could not be written", w);
}

int AllLevels(const std::string& path, const std::string& dataDir) {
    UseDriversThatShowNothing();
    static SessionWriter w(dataDir, 76);
    if (!w.Headless()) return 1;
    if (!w.IdleUntil(GameState::MainMenu, 1000)) return Fail("no main menu", w);
    w.ClickButton(1);
    w.ClickButton(1);
    for (int32_t level = 1; level <= LevelCount; ++level) {
        if (w.State() != GameState::Playing || w.game().Level.CurrentLevel != level)
            return Fail(("level " + std::to_string(level) + " did not start").c_str(), w);
        if (!w.WinLevel())
            return Fail(("level " + std::to_string(level) + " was not won").c_str(), w);
        w.Idle(2);
        // The finished panel's first button goes on; after the last level, to the finale.
        w.ClickButton(1);
    }
    if (w.State() != GameState::AllCompleted) return Fail("no finale", w);
    w.Idle(10);
    w.Key(kKeyEscape);
    w.Key(kKeyEscape);
    if (!w.game().Loop.QuitRequested) return Fail("the game did not quit", w);
    return w.Write(path) ? 0 : Fail("the session could not be written", w);
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: zelvan_solve buttons W H | win LEVEL W H | lose LEVEL W H | keys LEVEL W H |\n"
        "       pad LEVEL W H | solve-all |\n"
        "       prefs LANGUAGE MUSIC GAMESCREEN RESOLUTION SOUNDS VOLUME |\n"
        "       session FILE DATADIR | all-levels FILE DATADIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "buttons" && argc == 4) return Buttons(std::atoi(argv[2]), std::atoi(argv[3]));
    if (command == "win" && argc == 5)
        return Win(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "lose" && argc == 5)
        return Lose(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if ((command == "keys" || command == "pad") && argc == 5)
        return Keys(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), command == "pad");
    if (command == "solve-all") return SolveAll();
    if (command == "prefs" && argc == 8) return Prefs(argv + 2);
    if (command == "session" && argc == 4) return Session(argv[2], argv[3]);
    if (command == "all-levels" && argc == 4) return AllLevels(argv[2], argv[3]);
    return Usage();
}

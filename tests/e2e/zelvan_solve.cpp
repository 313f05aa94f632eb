// Click points for driving the game from the outside: the buttons of every
// screen the end-to-end test uses, and the tile picks that win or lose a level,
// all in window pixels for a given window size.
//
//   zelvan_solve buttons W H        "screen.N x y" lines, the centre of each button
//   zelvan_solve win LEVEL W H      "x y" per pick, in order, winning the level
//   zelvan_solve lose LEVEL W H     "x y" per pick that fills the slot row without a triple
//   zelvan_solve solve-all          solves every level, prints "level moves nodes" lines
//   zelvan_solve prefs LANGUAGE MUSIC GAMESCREEN RESOLUTION SOUNDS VOLUME
//                                   the exact bytes of a preference file with these settings
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/level_catalogue.h"
#include "core/solver.h"
#include "data/preferences.h"
#include "ui/layout.h"

using namespace zelvan::core;
using namespace zelvan::data;
using namespace zelvan::ui;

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

int Win(int32_t level, int32_t width, int32_t height) {
    const LevelRecord* record = FindLevelRecord(level);
    std::vector<SolverMove> moves;
    if (!record || !SolveLevel(*record, moves)) {
        std::fprintf(stderr, "level %d: no solution\n", level);
        return 1;
    }
    static Board board;
    LevelHeader header{};
    LoadBoard(level, width, height, board, header);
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

int Usage() {
    std::fprintf(stderr,
                 "usage: zelvan_solve buttons W H | win LEVEL W H | lose LEVEL W H | solve-all |\n"
                 "       prefs LANGUAGE MUSIC GAMESCREEN RESOLUTION SOUNDS VOLUME\n");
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
    if (command == "solve-all") return SolveAll();
    if (command == "prefs" && argc == 8) return Prefs(argv + 2);
    return Usage();
}

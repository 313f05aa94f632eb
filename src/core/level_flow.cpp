#include "core/level_flow.h"

#include <algorithm>

namespace zelvan::core {

namespace {

void ReturnToMainMenu(LevelContext& ctx, bool withMenuMusic) {
    if (withMenuMusic && ctx.Settings.Music == 1) StartMusic(ctx.Audio, 0);
    ctx.Hooks.EnterState(GameState::MainMenu);
}

void GoToAllCompleted(LevelFlow& flow, LevelContext& ctx) {
    ResetFinale(flow.Finale);
    ctx.Hooks.EnterState(GameState::AllCompleted);
    PlayEffect(ctx.Audio, SoundEffect::AllCompleted);
}

void StopTrackIfPlaying(LevelFlow& flow, LevelContext& ctx) {
    if (MusicPlaying(ctx.Audio, flow.LevelTrack)) StopMusic(ctx.Audio, flow.LevelTrack);
}

// A slot that has won every level shows the all-completed panel as the win of
// the last level left it: over an empty board and row, the badge of level 76,
// without music until the panel's menu button starts the menu music again.
void ShowAllCompletedAgain(LevelFlow& flow, LevelContext& ctx) {
    flow.CurrentLevel = AllLevelsDone;
    flow.LevelTrack = LevelMusicTrack(LevelCount);
    RecordCursor cursor = OpenRecord(*FindLevelRecord(LevelCount));
    const LevelHeader header = ReadLevelHeader(cursor);
    PrepareSlotBar(flow.Slots, flow.Flight, flow.Layout.Board, header.LastSlotIndex, 0);
    flow.TheBoard = Board{};
    flow.MenuButtonHighlighted = false;
    flow.StarBurst.clear();
    ctx.Hooks.BuildLevelBadge(LevelCount);
    if (ctx.Settings.Music == 1) StopMusic(ctx.Audio, 0);
    GoToAllCompleted(flow, ctx);
}

bool InMenuButton(const PlayLayout& m, int32_t x, int32_t y) {
    return m.MenuButtonLeft < x && x < m.MenuButtonRight && m.MenuButtonTop < y &&
           y < m.MenuButtonBottom;
}

}  // namespace

int32_t LevelForSlot(int32_t storedLevel) {
    if (storedLevel < 1 || storedLevel > LevelCount) return 1;
    return storedLevel;
}

int32_t ShownSlotLevel(int32_t storedLevel) {
    if (storedLevel >= 0 && storedLevel <= AllLevelsDone) return storedLevel;
    return LevelForSlot(storedLevel);
}

void StartLevel(LevelFlow& flow, LevelContext& ctx, int32_t level, MusicStep step) {
    const LevelRecord* record = FindLevelRecord(level);
    if (!record) {
        // No caller passes such a level; never read outside the catalogue.
        level = 1;
        record = FindLevelRecord(level);
    }
    flow.CurrentLevel = level;
    flow.LevelTrack = LevelMusicTrack(level);
    ShuffleKindPictures(flow.KindPictures);
    RecordCursor cursor = OpenRecord(*record);
    const LevelHeader header = ReadLevelHeader(cursor);
    PrepareSlotBar(flow.Slots, flow.Flight, flow.Layout.Board, header.LastSlotIndex,
                   header.TripleCount);
    BuildBoard(flow.TheBoard, flow.Layout.Board, header, cursor, flow.KindPictures);
    flow.MenuButtonHighlighted = false;
    flow.SpawnDelay = 0;
    flow.StarIndex = 0;
    flow.StarBurst.clear();
    // Level 1 in a slot that has never won: show where to click.
    const size_t slot = size_t(std::clamp(flow.CurrentSlot, 1, 4) - 1);
    flow.PickHint = level == 1 && ctx.Progress.Levels[slot] == 1;
    flow.HintFrame = 0;
    if (flow.PickHint) {
        const Board& b = flow.TheBoard;
        flow.PickHint = false;
        for (int32_t l = b.MaxLayer; l >= 0 && !flow.PickHint; --l)
            for (int32_t r = 0; r <= b.MaxRow && !flow.PickHint; ++r)
                for (int32_t c = 0; c <= b.MaxColumn && !flow.PickHint; ++c)
                    if (IsFree(b, c, r, l)) {
                        flow.PickHint = true;
                        flow.HintColumn = c;
                        flow.HintRow = r;
                        flow.HintLayer = l;
                    }
    }
    ctx.Hooks.BuildLevelBadge(flow.CurrentLevel);
    if (ctx.Settings.Music == 1) {
        if (step == MusicStep::FromMenuMusic) {
            StopMusic(ctx.Audio, 0);
            StartMusic(ctx.Audio, flow.LevelTrack);
        } else if (step == MusicStep::StartTrack) {
            StartMusic(ctx.Audio, flow.LevelTrack);
        }
    }
    ctx.State = GameState::Playing;
}

void StartLevelFromSlot(LevelFlow& flow, LevelContext& ctx, int32_t slot) {
    if (slot < 1 || slot > 4) return;
    flow.CurrentSlot = slot;
    const int32_t stored = ctx.Progress.Levels[size_t(slot - 1)];
    if (stored == AllLevelsDone) {
        ShowAllCompletedAgain(flow, ctx);
        return;
    }
    StartLevel(flow, ctx, LevelForSlot(stored), MusicStep::FromMenuMusic);
}

void ClickInPlaying(LevelFlow& flow, LevelContext& ctx, int32_t x, int32_t y) {
    if (flow.Flight.Flying) return;
    if (InMenuButton(flow.Layout, x, y)) {
        PlayEffect(ctx.Audio, SoundEffect::Click);
        flow.MenuButtonHighlighted = false;
        ctx.Hooks.EnterState(GameState::PauseMenu);
        return;
    }
    flow.Flight.FramesLeft = ctx.Settings.ReducedMotion == kOn ? ShortFlightFrames : FlightFrames;
    if (PickAndLaunch(flow.TheBoard, flow.Slots, flow.Flight, x, y)) {
        PlayEffect(ctx.Audio, SoundEffect::Pick);
        flow.PickHint = false;
    }
}

void UpdateMenuButtonHover(LevelFlow& flow, int32_t x, int32_t y) {
    flow.MenuButtonHighlighted = InMenuButton(flow.Layout, x, y);
}

void StepFlight(LevelFlow& flow, LevelContext& ctx) {
    if (flow.PickHint) ++flow.HintFrame;
    const FlightEvents events = UpdateFlight(flow.Slots, flow.Flight, flow.TheBoard.TileCount);
    if (events.Landed) PlayEffect(ctx.Audio, SoundEffect::Land);
    if (events.TripleRemoved) PlayEffect(ctx.Audio, SoundEffect::Triple);
    if (events.Outcome == LevelOutcome::Won) WinLevel(flow, ctx);
    if (events.Outcome == LevelOutcome::Lost) {
        flow.LastLoss = events.Loss;
        LoseLevel(flow, ctx);
    }
}

void WinLevel(LevelFlow& flow, LevelContext& ctx) {
    flow.CurrentLevel += 1;
    ctx.Progress.Levels[size_t(flow.CurrentSlot - 1)] = int8_t(flow.CurrentLevel);
    ctx.Hooks.BuildSlotButton(flow.CurrentSlot, flow.CurrentLevel);
    if (ctx.Settings.Music == 1) StopMusic(ctx.Audio, flow.LevelTrack);
    PlayEffect(ctx.Audio, SoundEffect::LevelWon);
    ctx.Hooks.EnterState(GameState::LevelFinished);
}

void LoseLevel(LevelFlow& flow, LevelContext& ctx) {
    if (ctx.Settings.Music == 1) StopMusic(ctx.Audio, flow.LevelTrack);
    PlayEffect(ctx.Audio, SoundEffect::LevelLost);
    ctx.Hooks.EnterState(GameState::GameOver);
}

void UpdateStarBurst(LevelFlow& flow) {
    auto& stars = flow.StarBurst;
    stars.erase(
        std::remove_if(stars.begin(), stars.end(), [](const StarPair& p) { return p.Alpha == 0; }),
        stars.end());
    for (StarPair& p : stars) {
        p.X1 -= p.DX;
        p.Y1 -= p.DY;
        p.X2 += p.DX;
        p.Y2 -= p.DY;
        p.Alpha -= 5;
    }
    if (flow.SpawnDelay == 0) {
        const PlayLayout& m = flow.Layout;
        StarPair p;
        p.X1 = p.X2 = m.ScreenCentreX - m.StarHalf;
        p.Y1 = p.Y2 = m.ScreenCentreY - m.StarHalf;
        p.DX = m.StarDrift[size_t(flow.StarIndex)].Dx;
        p.DY = m.StarDrift[size_t(flow.StarIndex)].Dy;
        p.Alpha = 255;
        stars.push_back(p);
        flow.SpawnDelay = 2;
        flow.StarIndex = int8_t(flow.StarIndex + 1);
        if (flow.StarIndex == 6) flow.StarIndex = 0;
    } else {
        flow.SpawnDelay = int8_t(flow.SpawnDelay - 1);
    }
}

void InGamePanelAction(LevelFlow& flow, LevelContext& ctx, GameState screen, int32_t button) {
    switch (screen) {
        case GameState::PauseMenu:
            if (button == 1) ctx.State = GameState::Playing;
            if (button == 2) StartLevel(flow, ctx, flow.CurrentLevel, MusicStep::Unchanged);
            if (button == 3) ctx.Hooks.EnterState(GameState::InGameQuitConfirm);
            break;
        case GameState::InGameQuitConfirm:
            if (button == 1) {
                if (ctx.Settings.Music == 1) {
                    StopTrackIfPlaying(flow, ctx);
                    StartMusic(ctx.Audio, 0);
                }
                ReturnToMainMenu(ctx, false);
            }
            if (button == 2) ctx.Hooks.EnterState(GameState::PauseMenu);
            break;
        case GameState::LevelFinished:
            if (button == 1) {
                if (flow.CurrentLevel > LevelCount)
                    GoToAllCompleted(flow, ctx);
                else
                    StartLevel(flow, ctx, flow.CurrentLevel, MusicStep::StartTrack);
            }
            if (button == 2) {
                StopTrackIfPlaying(flow, ctx);
                if (flow.CurrentLevel > LevelCount)
                    GoToAllCompleted(flow, ctx);
                else
                    ReturnToMainMenu(ctx, true);
            }
            break;
        case GameState::AllCompleted:
            if (button == 1) {
                if (ctx.Settings.Music == 1) StartMusic(ctx.Audio, 0);
                ctx.Progress.Levels[size_t(flow.CurrentSlot - 1)] = 1;
                ctx.Hooks.BuildSlotButton(flow.CurrentSlot, 1);
                ctx.Hooks.EnterState(GameState::MainMenu);
            }
            break;
        case GameState::GameOver:
            if (button == 1) StartLevel(flow, ctx, flow.CurrentLevel, MusicStep::StartTrack);
            if (button == 2) ReturnToMainMenu(ctx, true);
            break;
        default:
            break;
    }
}

void InGameEscape(LevelFlow& flow, LevelContext& ctx, GameState screen) {
    switch (screen) {
        case GameState::Playing:
            ctx.Hooks.EnterState(GameState::PauseMenu);
            break;
        case GameState::PauseMenu:
            ctx.State = GameState::Playing;
            break;
        case GameState::InGameQuitConfirm:
            ctx.Hooks.EnterState(GameState::PauseMenu);
            break;
        case GameState::LevelFinished:
            InGamePanelAction(flow, ctx, screen, 2);
            break;
        case GameState::AllCompleted:
            InGamePanelAction(flow, ctx, screen, 1);
            break;
        case GameState::GameOver:
            InGamePanelAction(flow, ctx, screen, 2);
            break;
        default:
            break;
    }
}

}  // namespace zelvan::core

/*
 * Runs a level from the choice of a slot to its outcome. StartLevelFromSlot or StartLevel fills
 * the shared LevelFlow with board, row and track; ClickInPlaying launches a tile, and StepFlight,
 * once a frame, moves it and hands the landing's outcome to WinLevel or LoseLevel. ApplyLevelVerb
 * then answers the panels and may start a level again. What happened is appended to the context's
 * event list, while sounds go straight to the audio backend.
 */
#include "core/level_flow.h"

#include <algorithm>

namespace zelvan::core {

namespace {

void Emit(LevelContext& ctx, LevelEventKind kind, int32_t slot = 0, int32_t level = 0) {
    ctx.Events.push_back(LevelEvent{kind, slot, level});
}

// StartMusic does not stop a running track, so callers deal with the level track first.
// withMenuMusic is false when the caller has already started the menu music.
void ReturnToMainMenu(LevelContext& ctx, bool withMenuMusic) {
    if (withMenuMusic && ctx.Settings.Music == 1) ctx.Audio.StartMusic(0);
    Emit(ctx, LevelEventKind::LeftLevel);
}

void GoToAllCompleted(LevelFlow& flow, LevelContext& ctx) {
    ResetFinale(flow.Finale);
    Emit(ctx, LevelEventKind::AllCompleted, flow.CurrentSlot, flow.CurrentLevel);
    ctx.Audio.PlayEffect(SoundEffect::AllCompleted);
}

void StopTrackIfPlaying(LevelFlow& flow, LevelContext& ctx) {
    if (ctx.Audio.MusicPlaying(flow.LevelTrack)) ctx.Audio.StopMusic(flow.LevelTrack);
}

// A slot that has won every level shows the all-completed panel as the win of
// the last level left it: over an empty board and row, the badge of level 76,
// without music until the panel's menu button starts the menu music again.
void ShowAllCompletedAgain(LevelFlow& flow, LevelContext& ctx) {
    // One past the last level, the same value a win of level 76 leaves. The event below still
    // names 76, because the badge has no level 77.
    flow.CurrentLevel = AllLevelsDone;
    flow.LevelTrack = LevelMusicTrack(LevelCount);
    RecordCursor cursor = OpenRecord(*FindLevelRecord(LevelCount));
    const LevelHeader header = ReadLevelHeader(cursor);
    // A triple count of 0 cannot set off a win here: the flight is reset too, and UpdateFlight
    // returns before its win test while nothing flies.
    PrepareSlotBar(flow.Slots, flow.Flight, flow.Layout.Board, header.LastSlotIndex, 0);
    flow.TheBoard = Board{};
    flow.MenuButtonHighlighted = false;
    flow.StarBurst.clear();
    Emit(ctx, LevelEventKind::LevelShown, flow.CurrentSlot, LevelCount);
    if (ctx.Settings.Music == 1) ctx.Audio.StopMusic(0);
    GoToAllCompleted(flow, ctx);
}

// The bounds are exclusive: with Left 10 and Right 50, x from 11 to 49 counts as inside.
bool InMenuButton(const PlayLayout& m, int32_t x, int32_t y) {
    return m.MenuButtonLeft < x && x < m.MenuButtonRight && m.MenuButtonTop < y &&
           y < m.MenuButtonBottom;
}

}  // namespace

// 0, 77 and negative numbers all give level 1, so AllLevelsDone must be handled before this call,
// as StartLevelFromSlot does.
int32_t LevelForSlot(int32_t storedLevel) {
    if (storedLevel < 1 || storedLevel > LevelCount) return 1;
    return storedLevel;
}

// 0 and 77 are shown as stored, although a slot holding 0 starts level 1; 78 or -3 is shown as 1.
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
    // The table has to be shuffled before BuildBoard, which takes the kinds' pictures from it.
    ShuffleKindPictures(flow.KindPictures);
    RecordCursor cursor = OpenRecord(*record);
    // Reading the header leaves the cursor on the first cell, where BuildBoard goes on, so this
    // order must stay.
    const LevelHeader header = ReadLevelHeader(cursor);
    // This also resets the flight, so a restart from the pause menu drops a tile that was still in
    // the air.
    PrepareSlotBar(flow.Slots, flow.Flight, flow.Layout.Board, header.LastSlotIndex,
                   header.TripleCount);
    BuildBoard(flow.TheBoard, flow.Layout.Board, header, cursor, flow.KindPictures);
    flow.MenuButtonHighlighted = false;
    flow.SpawnDelay = 0;
    flow.StarIndex = 0;
    flow.StarBurst.clear();
    // Level 1 in a slot that has never won: show where to click.
    const size_t slot = size_t(std::clamp(flow.CurrentSlot, 1, 4) - 1);
    // Replaying level 1 is not enough: the stored level must still be 1 as well, and a win raises
    // it to 2.
    flow.PickHint = level == 1 && ctx.Progress.Levels[slot] == 1;
    flow.HintFrame = 0;
    if (flow.PickHint) {
        const Board& b = flow.TheBoard;
        // From here the flag means "found" and ends all three loops at the first free tile,
        // searching from the top layer down. With no free tile the hint stays off.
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
    Emit(ctx, LevelEventKind::LevelShown, flow.CurrentSlot, flow.CurrentLevel);
    // MusicStep::Unchanged matches neither branch, so a restart leaves the running track alone.
    if (ctx.Settings.Music == 1) {
        if (step == MusicStep::FromMenuMusic) {
            ctx.Audio.StopMusic(0);
            ctx.Audio.StartMusic(flow.LevelTrack);
        } else if (step == MusicStep::StartTrack) {
            ctx.Audio.StartMusic(flow.LevelTrack);
        }
    }
    Emit(ctx, LevelEventKind::LevelStarted, flow.CurrentSlot, flow.CurrentLevel);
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
    // One tile flies at a time, and until it lands even the menu button ignores clicks.
    if (flow.Flight.Flying) return;
    if (InMenuButton(flow.Layout, x, y)) {
        ctx.Audio.PlayEffect(SoundEffect::Click);
        flow.MenuButtonHighlighted = false;
        Emit(ctx, LevelEventKind::Paused);
        return;
    }
    // Set before the pick because LaunchFlight divides the distance by it. It is set again on each
    // click, since landing puts back FlightFrames whatever ReducedMotion says.
    flow.Flight.FramesLeft = ctx.Settings.ReducedMotion == kOn ? ShortFlightFrames : FlightFrames;
    if (PickAndLaunch(flow.TheBoard, flow.Slots, flow.Flight, x, y)) {
        ctx.Audio.PlayEffect(SoundEffect::Pick);
        flow.PickHint = false;
        Emit(ctx, LevelEventKind::TileLaunched);
    }
}

void UpdateMenuButtonHover(LevelFlow& flow, int32_t x, int32_t y) {
    flow.MenuButtonHighlighted = InMenuButton(flow.Layout, x, y);
}

// Events follow the order landing, triple, outcome. While nothing flies UpdateFlight returns an
// empty result, so only the hint's frame count moves on.
void StepFlight(LevelFlow& flow, LevelContext& ctx) {
    if (flow.PickHint) ++flow.HintFrame;
    const FlightEvents events = UpdateFlight(flow.Slots, flow.Flight, flow.TheBoard.TileCount);
    if (events.Landed) {
        ctx.Audio.PlayEffect(SoundEffect::Land);
        Emit(ctx, LevelEventKind::TileLanded);
    }
    if (events.TripleRemoved) {
        ctx.Audio.PlayEffect(SoundEffect::Triple);
        Emit(ctx, LevelEventKind::Triple);
    }
    if (events.Outcome == LevelOutcome::Won) WinLevel(flow, ctx);
    if (events.Outcome == LevelOutcome::Lost) {
        // Stored before LoseLevel, so the reason is in place when LevelLost is reported.
        flow.LastLoss = events.Loss;
        LoseLevel(flow, ctx);
    }
}

void WinLevel(LevelFlow& flow, LevelContext& ctx) {
    // The level moves on at the win itself, not when the player leaves the panel. Winning 76
    // stores 77, which is AllLevelsDone and still fits the int8_t.
    flow.CurrentLevel += 1;
    ctx.Progress.Levels[size_t(flow.CurrentSlot - 1)] = int8_t(flow.CurrentLevel);
    if (ctx.Settings.Music == 1) ctx.Audio.StopMusic(flow.LevelTrack);
    ctx.Audio.PlayEffect(SoundEffect::LevelWon);
    Emit(ctx, LevelEventKind::LevelWon, flow.CurrentSlot, flow.CurrentLevel);
}

void LoseLevel(LevelFlow& flow, LevelContext& ctx) {
    if (ctx.Settings.Music == 1) ctx.Audio.StopMusic(flow.LevelTrack);
    ctx.Audio.PlayEffect(SoundEffect::LevelLost);
    Emit(ctx, LevelEventKind::LevelLost, flow.CurrentSlot, flow.CurrentLevel);
}

// Removes faded pairs, moves the rest, then adds a new pair or counts down. A pair added in this
// call first moves in the next one.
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
        // Alpha has to hit 0 exactly to be removed: 255 in steps of 5 gets there after 51 moves. A
        // start value that is not a multiple of 5 would skip past it.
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
        // The next two calls only count down, so a pair appears on every third call. StarIndex
        // picks its drift from the six entries in turn.
        flow.SpawnDelay = 2;
        flow.StarIndex = int8_t(flow.StarIndex + 1);
        if (flow.StarIndex == 6) flow.StarIndex = 0;
    } else {
        flow.SpawnDelay = int8_t(flow.SpawnDelay - 1);
    }
}

void ApplyLevelVerb(LevelFlow& flow, LevelContext& ctx, LevelVerb verb) {
    // WinLevel has already moved CurrentLevel on, so after the last level it is 77 and this is
    // true; after winning level 5 it is 6, the level Next starts.
    const bool lastWon = flow.CurrentLevel > LevelCount;
    switch (verb) {
        case LevelVerb::Pause:
            Emit(ctx, LevelEventKind::Paused);
            break;
        case LevelVerb::Resume:
            Emit(ctx, LevelEventKind::Resumed);
            break;
        case LevelVerb::Restart:
            StartLevel(flow, ctx, flow.CurrentLevel, MusicStep::Unchanged);
            break;
        case LevelVerb::AskToQuit:
            Emit(ctx, LevelEventKind::QuitAsked);
            break;
        case LevelVerb::KeepPlaying:
            Emit(ctx, LevelEventKind::Paused);
            break;
        case LevelVerb::QuitToMenu:
            if (ctx.Settings.Music == 1) {
                StopTrackIfPlaying(flow, ctx);
                ctx.Audio.StartMusic(0);
            }
            // False because the menu music was started just above; true would start it a second
            // time.
            ReturnToMainMenu(ctx, false);
            break;
        case LevelVerb::Next:
            if (lastWon)
                GoToAllCompleted(flow, ctx);
            else
                StartLevel(flow, ctx, flow.CurrentLevel, MusicStep::StartTrack);
            break;
        case LevelVerb::LeaveWonLevel:
            StopTrackIfPlaying(flow, ctx);
            if (lastWon)
                GoToAllCompleted(flow, ctx);
            else
                ReturnToMainMenu(ctx, true);
            break;
        case LevelVerb::Retry:
            // A loss leaves CurrentLevel as it was, so this starts the same level. LoseLevel
            // stopped the track, hence StartTrack.
            StartLevel(flow, ctx, flow.CurrentLevel, MusicStep::StartTrack);
            break;
        case LevelVerb::LeaveLostLevel:
            ReturnToMainMenu(ctx, true);
            break;
        case LevelVerb::LeaveCompleted:
            if (ctx.Settings.Music == 1) ctx.Audio.StartMusic(0);
            // Without this the slot would keep 77 and choosing it would show the all-completed
            // panel again.
            ctx.Progress.Levels[size_t(flow.CurrentSlot - 1)] = 1;
            Emit(ctx, LevelEventKind::SlotReset, flow.CurrentSlot, 1);
            Emit(ctx, LevelEventKind::LeftLevel);
            break;
    }
}

}  // namespace zelvan::core

#include "screens/play.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/display.h"
#include "ui/backdrop.h"

namespace zelvan::screens {
using namespace zelvan::platform;
using namespace zelvan::ui;

namespace {

// The screen an event of the level flow leads to; nullopt where it stays.
std::optional<GameState> ScreenAfter(LevelEventKind kind) {
    switch (kind) {
        case LevelEventKind::LevelStarted:
        case LevelEventKind::Resumed:
            return GameState::Playing;
        case LevelEventKind::Paused:
            return GameState::PauseMenu;
        case LevelEventKind::QuitAsked:
            return GameState::InGameQuitConfirm;
        case LevelEventKind::LevelWon:
            return GameState::LevelFinished;
        case LevelEventKind::LevelLost:
            return GameState::GameOver;
        case LevelEventKind::AllCompleted:
            return GameState::AllCompleted;
        case LevelEventKind::LeftLevel:
            return GameState::MainMenu;
        default:
            return std::nullopt;
    }
}

// Runs one operation of the level flow, then makes the pictures its events
// changed (the badge, a slot's start-menu button) and asks for the screen
// they lead to.
template <typename F>
ScreenRequest WithFlow(PlayContext& ctx, F&& f) {
    LevelContext flow{ctx.Settings, ctx.Progress, ctx.Audio, {}};
    const ProgressSlots before = ctx.Progress;
    f(flow);
    GameState state = ctx.State;
    for (const LevelEvent& e : flow.Events) {
        if (e.Kind == LevelEventKind::LevelShown)
            BuildLevelBadge(ctx.Build.Kit, ctx.Pictures, e.Level);
        if (e.Kind == LevelEventKind::LevelWon || e.Kind == LevelEventKind::SlotReset)
            BuildSlotButton(ctx.Build, e.Slot, e.Level);
        if (const std::optional<GameState> next = ScreenAfter(e.Kind)) state = *next;
    }
    ScreenRequest r;
    if (state != ctx.State) r.Next = state;
    // A won level or a slot set back after the last one.
    r.SaveProgress = ctx.Progress.Levels != before.Levels;
    return r;
}

// The verb of an in-game panel's button (1-based), or of Escape (button 0).
std::optional<LevelVerb> PanelVerb(GameState screen, int32_t button) {
    static constexpr struct {
        GameState Screen;
        int32_t Button;
        LevelVerb Verb;
    } kVerbs[] = {
        {GameState::Playing, 0, LevelVerb::Pause},
        {GameState::PauseMenu, 1, LevelVerb::Resume},
        {GameState::PauseMenu, 2, LevelVerb::Restart},
        {GameState::PauseMenu, 3, LevelVerb::AskToQuit},
        {GameState::PauseMenu, 0, LevelVerb::Resume},
        {GameState::InGameQuitConfirm, 1, LevelVerb::QuitToMenu},
        {GameState::InGameQuitConfirm, 2, LevelVerb::KeepPlaying},
        {GameState::InGameQuitConfirm, 0, LevelVerb::KeepPlaying},
        {GameState::LevelFinished, 1, LevelVerb::Next},
        {GameState::LevelFinished, 2, LevelVerb::LeaveWonLevel},
        {GameState::LevelFinished, 0, LevelVerb::LeaveWonLevel},
        {GameState::AllCompleted, 1, LevelVerb::LeaveCompleted},
        {GameState::AllCompleted, 0, LevelVerb::LeaveCompleted},
        {GameState::GameOver, 1, LevelVerb::Retry},
        {GameState::GameOver, 2, LevelVerb::LeaveLostLevel},
        {GameState::GameOver, 0, LevelVerb::LeaveLostLevel},
    };
    for (const auto& v : kVerbs)
        if (v.Screen == screen && v.Button == button) return v.Verb;
    return std::nullopt;
}

ScreenRequest VerbRequest(std::optional<LevelVerb> verb) {
    ScreenRequest r;
    r.Verb = verb;
    return r;
}

// The light blue of the panels' rim.
constexpr Colour kPanelRimColour{140, 170, 240, 255};

// The cleared level in gold: a reward, not another caption.
constexpr Colour kClearedLineInk = kPalette.RewardColour;

PictureHandle TilePicture(const GamePictures& pictures, PictureRef ref) {
    if (ref < 1 || ref > KindPictureCount) return 0;
    return pictures.Tiles[ref - 1];
}

void DrawCompletedLines(PanelBuild& b, Image& canvas) {
    static constexpr struct {
        int32_t Y;
        const char* Key;
    } kLines[] = {{202, "tCompletedCONGRATS"},
                  {402, "tCompletedTEXT1"},
                  {522, "tCompletedTEXT2"},
                  {642, "tCompletedTEXT3"}};
    for (const auto& line : kLines)
        DrawFittedLine(b.Kit, canvas, b.Kit.Looks.Fonts.BannerFont, LookupText(b.Strings, line.Key),
                       kPalette.BodyTextColour, nullptr, line.Y, WellRoom(canvas.width));
}

// The level as the tile in flight leaves it once landed, and the screen that
// follows, where that landing ends the level (won or lost); nullopt otherwise.
struct FlightEnd {
    LevelFlow Level;
    GameState Screen;
};
std::optional<FlightEnd> EndOfLastFlight(const LevelFlow& level) {
    if (!level.Flight.Flying) return std::nullopt;
    SlotBar slots = level.Slots;
    FlyingTile flight = level.Flight;
    for (int32_t frame = 0; frame <= FlightFrames + 1 && flight.Flying; ++frame) {
        const FlightEvents events = UpdateFlight(slots, flight, level.TheBoard.TileCount);
        if (!events.Landed) continue;
        if (events.Outcome == LevelOutcome::None) return std::nullopt;
        FlightEnd end{level, events.Outcome == LevelOutcome::Won ? GameState::LevelFinished
                                                                 : GameState::GameOver};
        end.Level.Slots = slots;
        end.Level.Flight = flight;
        return end;
    }
    return std::nullopt;
}

// While the tile that ends the level flies, the still picture of the game under
// the panel that follows is made ahead, a band a frame, so the frame that shows
// the panel finds it made. Where something else changes meanwhile (the pointer
// over the menu button), that frame composes it again as it otherwise would.
void ComposeOutcomeAhead(const LevelFlow& level, const PanelState& panels, const Skin& looks,
                         const LayoutMetrics& layout) {
    const PictureHandle still = looks.Pictures.StillGame;
    if (!still) return;
    const std::optional<FlightEnd> end = EndOfLastFlight(level);
    if (!end) return;
    BeginStillPicture(still);
    DrawGamePicture(end->Level, looks, layout);
    if (ScreenButtons(panels.Screens, end->Screen))
        DrawPictureBlended(looks.Pictures.DimOverlay, 0, 0);
    EndStillPictureAhead();
}

// The still picture is there for the flight that ends the level, and only then
// while playing.
void KeepOutcomeStill(const LevelFlow& level, GamePictures& pictures) {
    const bool ending = EndOfLastFlight(level).has_value();
    if (ending && !pictures.StillGame) pictures.StillGame = CreateStillPicture();
    if (!ending && pictures.StillGame) {
        FreePicture(pictures.StillGame);
        pictures.StillGame = 0;
    }
}

}  // namespace

void BuildPauseMenuPanel(PanelBuild& b) {
    BuildCentredScreen(b, GameState::PauseMenu, b.Kit.Looks.Templates.IngameMenu,
                       LookupText(b.Strings, "tInGameTITLE"),
                       {"tInGameRESUME", "tInGameRESTART", "tInGameQUIT"});
}

void BuildLevelFinishedPanel(PanelBuild& b) {
    BuildCentredScreen(b, GameState::LevelFinished, b.Kit.Looks.Templates.Quit,
                       LookupText(b.Strings, "tFinishedSUCCESS"),
                       {"tFinishedNEXT", "tFinishedMENU"});
}

void BuildAllCompletedPanel(PanelBuild& b) {
    BuildCentredScreen(b, GameState::AllCompleted, b.Kit.Looks.Templates.Settings,
                       LookupText(b.Strings, "tCompletedTITLE"), {"tCompletedMENU"},
                       [&b](Image& canvas) { DrawCompletedLines(b, canvas); });
}

void BuildGameOverPanel(PanelBuild& b) {
    BuildCentredScreen(b, GameState::GameOver, b.Kit.Looks.Templates.Quit,
                       LookupText(b.Strings, "tGameOverTITLE"),
                       {"tGameOverRETRY", "tGameOverMENU"});
}

int32_t TrophySide(const LayoutMetrics& m) {
    return m.AllCompletedPanelHeight * 2 / 5;
}

int32_t HandSide(const LayoutMetrics& m) {
    return m.TileSize * 3 / 4;
}

PixelRect TrophyPlace(const ButtonScreen& panel) {
    // Centred above the panel, its foot tucked behind the title ribbon.
    const int32_t side = panel.PanelHeight * 2 / 5;
    const int32_t foot = panel.PanelTop + panel.PanelHeight * 24 / 1116;
    return {panel.PanelLeft + panel.PanelWidth / 2 - side / 2, foot - side, side, side};
}

void BuildClearedLevelLine(PanelBuild& b, int32_t level) {
    auto& line = b.Panels.ClearedLine;
    FreePicture(line.Picture);
    line = {};
    // Centred in the gap between the panel's two buttons, within the panel's
    // well (x 38 to 620 of the template's 658).
    const ButtonScreen& s = b.Panels.Screens.LevelFinished;
    if (s.Buttons.size() < 2) return;
    const int32_t room = s.PanelWidth * 560 / 658;
    const std::string words = WithNumber(LookupText(b.Strings, "tFinishedLEVEL"), level);
    const FontHandle font =
        FittingFont(b.Kit.Looks.Fonts, b.Kit.Looks.Fonts.ShownNameFont, words, room);
    Image text;
    if (!RenderText(font, words, kClearedLineInk, nullptr, room, text)) return;
    line.Picture = CreatePicture(text);
    line.Left = s.PanelLeft + s.PanelWidth / 2 - text.width / 2;
    line.Top = (s.Buttons[0].Bottom + s.Buttons[1].Top) / 2 - text.height / 2;
}

void BuildLossReasonLine(PanelBuild& b, LossReason reason) {
    auto& line = b.Panels.ReasonLine;
    FreePicture(line.Picture);
    line = {};
    const char* key = reason == LossReason::RowFull        ? "tGameOverROWFULL"
                      : reason == LossReason::NoTripleLeft ? "tGameOverNOTRIPLE"
                                                           : nullptr;
    const std::string words = key ? LookupText(b.Strings, key) : std::string();
    const LayoutMetrics& m = b.Kit.Layout;
    // Placed from the layout: the panel itself may not be composed yet.
    const PixelSize panel = PanelSize(GameState::GameOver, m);
    if (words.empty() || panel.Width <= 0) return;
    const int32_t panelLeft = CentredPanelLeft(m.ScreenWidth, panel.Width);
    const int32_t panelTop = CentredPanelTop(m.ScreenHeight, panel.Height);
    // Wider than the panel if it must be, never wider than most of the screen.
    const int32_t room = std::min(m.ScreenWidth * 9 / 10, panel.Width * 5 / 2);
    const FontHandle font =
        FittingFont(b.Kit.Looks.Fonts, b.Kit.Looks.Fonts.ShownNameFont, words, room);
    Image text;
    if (!RenderText(font, words, kPalette.ReasonColour, nullptr, room, text)) return;
    const int32_t padX = text.height / 2, padY = text.height / 5;
    const int32_t edge = std::max(2, text.height / 9);
    Image box;
    if (!MakeBlankImage(text.width + 2 * padX, text.height + 2 * padY, box)) return;
    // The panel's rim around the text's own background, its corners rounded
    // like the panel's.
    const int32_t radius = box.height / 3;
    FillRoundedRect(box, 0, 0, box.width, box.height, radius, kPanelRimColour);
    FillRoundedRect(box, edge, edge, box.width - 2 * edge, box.height - 2 * edge, radius - edge,
                    kPalette.TextBackColour);
    BlitImage(text, box, padX, padY, BlitMode::Blend);
    line.Picture = CreatePicture(box);
    line.Left = panelLeft + panel.Width / 2 - box.width / 2;
    line.Top = panelTop + panel.Height + m.ButtonHeight / 3;
}

void BuildLevelBadge(const ComposeKit& kit, GamePictures& pictures, int32_t level) {
    FreePicture(pictures.LevelBadge);
    pictures.LevelBadge = 0;
    if (kit.Looks.Templates.GuiLevel.Empty()) return;
    Image badge = kit.Looks.Templates.GuiLevel;
    Image text;
    const Colour back = kPalette.TextBackColour;
    if (RenderText(kit.Looks.Fonts.BadgeFont, std::to_string(level), kPalette.BadgeNumberColour,
                   &back, badge.width, text))
        BlitImage(text, badge, 352 - text.width / 2, 128 - text.height / 2, BlitMode::Opaque);
    // Stored at the size it is drawn at.
    const int32_t tile = kit.Layout.TileSize;
    if (ResizeImage(badge, 2 * tile, tile, badge)) pictures.LevelBadge = CreatePicture(badge);
    SetPictureDisplaySize(pictures.LevelBadge, 2 * tile, tile);
}

void UpdatePlayLayout(LevelFlow& level, const LayoutMetrics& m) {
    PlayLayout& p = level.Layout;
    p.Board = MakeBoardMetrics(m.ScreenWidth, m.ScreenHeight, m.TileSize);
    p.MenuButtonLeft = m.MenuButtonLeft;
    p.MenuButtonTop = m.MenuButtonTop;
    p.MenuButtonRight = m.MenuButtonRight;
    p.MenuButtonBottom = m.MenuButtonBottom;
    p.ScreenCentreX = m.ScreenCentreX;
    p.ScreenCentreY = m.ScreenCentreY;
    p.StarHalf = m.StarHalf;
    for (size_t i = 0; i < p.StarDrift.size(); ++i)
        p.StarDrift[i] = StarStepPair{m.StarDrift[i].Dx, m.StarDrift[i].Dy};
    p.Finale = FinaleLayout{m.ScreenWidth,   m.ScreenHeight, m.ScreenCentreX,
                            m.ScreenCentreY, m.TileSize / 2, m.StarStep};
    // The stars keep off the level badge and the menu bar.
    p.Finale.HudTop = std::min(m.LevelBadgeY, m.MenuBarY);
    p.Finale.BadgeRight = m.LevelBadgeX + 2 * m.TileSize;
    p.Finale.MenuBarLeft = m.MenuBarX;
}

ScreenRequest StartLevelFromSlot(PlayContext& ctx, int32_t slot) {
    return WithFlow(ctx, [&](LevelContext& flow) { StartLevelFromSlot(ctx.Level, flow, slot); });
}

ScreenRequest ClickInPlaying(PlayContext& ctx, int32_t x, int32_t y) {
    return WithFlow(ctx, [&](LevelContext& flow) { ClickInPlaying(ctx.Level, flow, x, y); });
}

ScreenRequest InGamePanelAction(GameState screen, int32_t button) {
    // Button 0 stands for Escape in the table of verbs.
    if (button < 1) return {};
    return VerbRequest(PanelVerb(screen, button));
}

ScreenRequest InGameEscape(GameState screen) {
    return VerbRequest(PanelVerb(screen, 0));
}

ScreenRequest CarryOutLevelVerb(PlayContext& ctx, LevelVerb verb) {
    return WithFlow(ctx, [&](LevelContext& flow) { ApplyLevelVerb(ctx.Level, flow, verb); });
}

bool StarsStandStill(const GameSettings& settings) {
    return settings.ReducedMotion == kOn;
}

ScreenRequest StepPlay(PlayContext& ctx) {
    if (ctx.State == GameState::Playing) {
        const ScreenRequest r =
            WithFlow(ctx, [&](LevelContext& flow) { StepFlight(ctx.Level, flow); });
        // A panel coming up keeps the picture made for it.
        if (!r.Next) KeepOutcomeStill(ctx.Level, ctx.Pictures);
        return r;
    }
    const bool still = StarsStandStill(ctx.Settings);
    // With motion reduced each burst is shown as it stands a moment in, and stays so.
    if (ctx.State == GameState::LevelFinished && (!still || ctx.Level.StarBurst.empty()))
        for (int32_t i = 0; i < (still ? kStillStarBurstFrames : 1); ++i)
            UpdateStarBurst(ctx.Level);
    if (ctx.State == GameState::AllCompleted && (!still || ctx.Level.Finale.Frame == 0))
        for (int32_t i = 0; i < (still ? kStillFinaleFrames : 1); ++i)
            UpdateFinale(ctx.Level.Finale, ctx.Level.Layout.Finale);
    return {};
}

ScreenRequest RestartLevel() {
    return VerbRequest(LevelVerb::Restart);
}

void DrawGamePicture(const LevelFlow& flow, const Skin& looks, const LayoutMetrics& m) {
    const GamePictures& pics = looks.Pictures;
    DrawBackdrop(m, pics.GameBackdrop);
    DrawPictureBlended(pics.LevelBadge, m.LevelBadgeX, m.LevelBadgeY);
    DrawPictureBlended(pics.MenuBar, m.MenuBarX, m.MenuBarY);
    // Blended: the button is colour-keyed, its corners are transparent.
    DrawPictureBlended(
        flow.MenuButtonHighlighted ? pics.MenuButtonHighlight : pics.MenuButtonNormal,
        m.MenuButtonLeft, m.MenuButtonTop);
    const Board& board = flow.TheBoard;
    const int32_t drop = m.TileSize / 16;
    for (int32_t l = 0; l <= board.MaxLayer; ++l)
        for (int32_t c = 0; c <= board.MaxColumn; ++c)
            for (int32_t r = 0; r <= board.MaxRow; ++r) {
                const BoardCell& cell = board.Cell(c, r, l);
                if (cell.Picture == NoPicture) continue;
                // Each tile casts the covered shade down and to the right; it shows only on
                // what lies beneath (same-layer neighbours are drawn later and cover it), and
                // upper layers cast it deeper so they stand off the tiles they rest on.
                DrawPictureBlended(pics.Overlay, cell.Left + drop, cell.Top + 2 * drop,
                                   l == 0 ? 110 : 190);
                DrawPictureBlended(TilePicture(pics, cell.Picture), cell.Left, cell.Top);
                // And each layer up is a little lighter.
                if (l > 0) DrawPictureBlended(pics.TileLight, cell.Left, cell.Top, uint8_t(l * 22));
                if (cell.Covered) DrawPictureBlended(pics.Overlay, cell.Left, cell.Top);
            }
    const SlotBar& bar = flow.Slots;
    for (int32_t i = 0; i <= bar.LastSlotIndex; ++i) {
        const SlotRecord& slot = bar.Slots[i];
        DrawPictureBlended(pics.Slot, slot.Left, slot.Top);
        if (slot.Picture != NoPicture)
            DrawPictureBlended(TilePicture(pics, slot.Picture), slot.Left, slot.Top);
    }
    if (flow.Flight.Flying)
        DrawPictureBlended(TilePicture(pics, flow.Flight.Picture), flow.Flight.X, flow.Flight.Y);
    if (flow.PickHint && pics.Hand) {
        // Over the hinted tile, its finger on the tile's upper half, bobbing
        // up and down once every 48 frames.
        const BoardCell& cell = board.Cell(flow.HintColumn, flow.HintRow, flow.HintLayer);
        // Loaded at the size it is drawn at, so the frame copies it unscaled.
        const int32_t t = m.TileSize, size = HandSide(m);
        const int32_t phase = flow.HintFrame % 48;
        const int32_t bob = (phase < 24 ? phase : 48 - phase) * t / 8 / 24;
        DrawPictureBlended(pics.Hand, cell.Left + t / 2 - size / 2, cell.Top - size / 2 - bob);
    }
}

void DrawInGamePanel(const PanelState& panels, const Skin& looks, const LevelFlow& level,
                     GameState screen) {
    const ButtonScreen* s = ScreenButtons(panels.Screens, screen);
    if (!s) return;
    if (screen == GameState::LevelFinished) {
        for (const StarPair& p : level.StarBurst) {
            const uint8_t alpha = uint8_t(std::max(0, std::min(255, p.Alpha)));
            DrawPictureBlended(looks.Pictures.Star, p.X1, p.Y1, alpha);
            DrawPictureBlended(looks.Pictures.Star, p.X2, p.Y2, alpha);
        }
    }
    if (screen == GameState::AllCompleted) {
        for (const FinaleStar& star : level.Finale.Stars)
            DrawPictureStretched(looks.Pictures.Star, star.X, star.Y, star.Size, star.Size,
                                 uint8_t(std::max(0, std::min(255, star.Alpha))));
        const PixelRect trophy = TrophyPlace(*s);
        DrawPictureStretched(looks.Pictures.Trophy, trophy.Left, trophy.Top, trophy.Width,
                             trophy.Height);
    }
    DrawPanelAndButtons(*s);
    if (screen == GameState::LevelFinished)
        DrawPictureBlended(panels.ClearedLine.Picture, panels.ClearedLine.Left,
                           panels.ClearedLine.Top);
    if (screen == GameState::GameOver)
        DrawPictureBlended(panels.ReasonLine.Picture, panels.ReasonLine.Left,
                           panels.ReasonLine.Top);
}

void DrawInGameScreen(const LevelFlow& level, const PanelState& panels, const Skin& looks,
                      const LayoutMetrics& layout, GameState screen) {
    if (screen == GameState::Playing) {
        DrawGamePicture(level, looks, layout);
        ComposeOutcomeAhead(level, panels, looks, layout);
        return;
    }
    // Nothing under a panel moves: the dimmed game is kept as one picture.
    BeginStillPicture(looks.Pictures.StillGame);
    DrawGamePicture(level, looks, layout);
    if (ScreenButtons(panels.Screens, screen)) DrawPictureBlended(looks.Pictures.DimOverlay, 0, 0);
    EndStillPicture();
    DrawInGamePanel(panels, looks, level, screen);
}

}  // namespace zelvan::screens

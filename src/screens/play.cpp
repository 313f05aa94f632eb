// Play on the real game: level flow wired to the screens, the audio and the
// game picture.
#include <algorithm>
#include <string>

#include "core/level_flow.h"
#include "platform/display.h"
#include "app/frame_loop.h"
#include "app/screens.h"
#include "app/services.h"
#include "ui/panels.h"

namespace {

class GameHooks final : public LevelFlowHooks {
  public:
    explicit GameHooks(Game& game) : game_(game) {}
    void EnterState(GameState state) override { SetGameState(game_, state); }
    void BuildSlotButton(int32_t slot, int32_t level) override {
        RebuildSlotButton(game_, slot, level);
    }
    void BuildLevelBadge(int32_t level) override { ::BuildLevelBadge(game_, level); }

  private:
    Game& game_;
};

template <typename F>
void WithContext(Game& game, F&& f) {
    static SilentAudio silent;
    GameHooks hooks(game);
    LevelContext ctx{game.Loop.State, game.Settings, game.Progress,
                     game.Audio ? *game.Audio : static_cast<AudioBackend&>(silent), hooks};
    f(ctx);
}

PictureHandle TilePicture(const Game& game, PictureRef ref) {
    if (ref < 1 || ref > KindPictureCount) return 0;
    return game.Pictures.Tiles[ref - 1];
}

}  // namespace

void RebuildSlotButton(Game& game, int32_t slot, int32_t level) {
    BuildSlotButton(game, slot, level);
}

void UpdatePlayLayout(Game& game) {
    const LayoutMetrics& m = game.Layout;
    PlayLayout& p = game.Level.Layout;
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
}

void StartLevelFromSlot(Game& game, int32_t slot) {
    WithContext(game, [&](LevelContext& ctx) { StartLevelFromSlot(game.Level, ctx, slot); });
}

void InGamePanelAction(Game& game, GameState screen, int32_t button) {
    WithContext(game,
                [&](LevelContext& ctx) { InGamePanelAction(game.Level, ctx, screen, button); });
}

void InGameEscape(Game& game, GameState screen) {
    WithContext(game, [&](LevelContext& ctx) { InGameEscape(game.Level, ctx, screen); });
}

void ClickInPlaying(Game& game, int32_t x, int32_t y) {
    WithContext(game, [&](LevelContext& ctx) { ClickInPlaying(game.Level, ctx, x, y); });
}

void UpdateMenuButtonHover(Game& game, int32_t x, int32_t y) {
    UpdateMenuButtonHover(game.Level, x, y);
}

void StepFlight(Game& game) {
    WithContext(game, [&](LevelContext& ctx) { StepFlight(game.Level, ctx); });
}

void UpdateStarBurst(Game& game) {
    UpdateStarBurst(game.Level);
}

void RestartLevelKey(Game& game) {
    WithContext(game, [&](LevelContext& ctx) {
        StartLevel(game.Level, ctx, game.Level.CurrentLevel, MusicStep::Unchanged);
    });
}

void BuildLevelBadge(Game& game, int32_t level) {
    FreePicture(game.Pictures.LevelBadge);
    game.Pictures.LevelBadge = 0;
    if (game.Templates.GuiLevel.Empty()) return;
    Image badge = game.Templates.GuiLevel;
    Image text;
    const Colour back = kPalette.TextBackColour;
    if (RenderText(game.Fonts.BadgeFont, std::to_string(level), kPalette.BadgeNumberColour, &back,
                   text))
        BlitImage(text, badge, 352 - text.width / 2, 128 - text.height / 2, BlitMode::Opaque);
    // Stored at the size it is drawn at.
    if (ResizeImage(badge, 2 * game.Layout.TileSize, game.Layout.TileSize, badge))
        game.Pictures.LevelBadge = CreatePicture(badge);
    SetPictureDisplaySize(game.Pictures.LevelBadge, 2 * game.Layout.TileSize, game.Layout.TileSize);
}

void DrawGamePicture(Game& game) {
    const LayoutMetrics& m = game.Layout;
    const LevelFlow& flow = game.Level;
    const GamePictures& pics = game.Pictures;
    DrawBackdrop(game, pics.GameBackdrop);
    DrawPictureBlended(pics.LevelBadge, m.LevelBadgeX, m.LevelBadgeY);
    DrawPictureBlended(pics.MenuBar, m.MenuBarX, m.MenuBarY);
    DrawPictureOpaque(flow.MenuButtonHighlighted ? pics.MenuButtonHighlight : pics.MenuButtonNormal,
                      m.MenuButtonLeft, m.MenuButtonTop);
    const Board& board = flow.TheBoard;
    for (int32_t l = 0; l <= board.MaxLayer; ++l)
        for (int32_t c = 0; c <= board.MaxColumn; ++c)
            for (int32_t r = 0; r <= board.MaxRow; ++r) {
                const BoardCell& cell = board.Cell(c, r, l);
                if (cell.Picture == NoPicture) continue;
                DrawPictureBlended(TilePicture(game, cell.Picture), cell.Left, cell.Top);
                if (cell.Covered) DrawPictureBlended(pics.Overlay, cell.Left, cell.Top);
            }
    const SlotBar& bar = flow.Slots;
    for (int32_t i = 0; i <= bar.LastSlotIndex; ++i) {
        const SlotRecord& slot = bar.Slots[i];
        DrawPictureBlended(pics.Slot, slot.Left, slot.Top);
        if (slot.Picture != NoPicture)
            DrawPictureBlended(TilePicture(game, slot.Picture), slot.Left, slot.Top);
    }
    if (flow.Flight.Flying)
        DrawPictureBlended(TilePicture(game, flow.Flight.Picture), flow.Flight.X, flow.Flight.Y);
}

void DrawStarBurst(Game& game) {
    for (const StarPair& p : game.Level.StarBurst) {
        const uint8_t alpha = uint8_t(std::max(0, std::min(255, p.Alpha)));
        DrawPictureBlended(game.Pictures.Star, p.X1, p.Y1, alpha);
        DrawPictureBlended(game.Pictures.Star, p.X2, p.Y2, alpha);
    }
}

// The game picture drawn with the real pictures on the dummy driver and read
// back: what lies beneath the menu button's corners and the empty slots, and the
// in-game panels over the game kept as one still picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "platform/display.h"
#include "real_display.h"
#include "screens/play.h"

using namespace zelvan::platform;
using namespace zelvan::screens;
using namespace zelvan::app;

namespace {

struct GamePictureTest : RealGameTest {
    void SetUp() override {
        RealGameTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
        BuildAllPanels(game);
        PlayContext play = PlayOf(game);
        PostRequest(game, StartLevelFromSlot(play, 1));
        ApplyRequests(game);
        ASSERT_EQ(game.Loop.State, GameState::Playing);
    }

    Image Shot() {
        ClearScreen(Colour{0, 0, 0, 255});
        DrawGamePicture(game.Level, game.Looks, game.Layout);
        Image img;
        EXPECT_TRUE(ReadScreen(img));
        return img;
    }
    static bool Same(const Image& a, const Image& b, int32_t x, int32_t y) {
        return std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) == 0;
    }
};

TEST_F(GamePictureTest, MenuButtonCornersShowTheMenuBarBeneath) {
    GamePictures& pics = game.Looks.Pictures;
    const LayoutMetrics& m = game.Layout;
    for (bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted ? "highlighted" : "normal");
        game.Level.MenuButtonHighlighted = highlighted;
        const Image with = Shot();
        PictureHandle& button = highlighted ? pics.MenuButtonHighlight : pics.MenuButtonNormal;
        const PictureHandle kept = button;
        button = 0;
        const Image without = Shot();
        button = kept;
        const int32_t l = m.MenuButtonLeft, t = m.MenuButtonTop, b = m.ButtonHeight;
        // The four corner pixels are the keyed-out black of the picture.
        for (auto [x, y] :
             {std::pair{l, t}, {l + b - 1, t}, {l, t + b - 1}, {l + b - 1, t + b - 1}})
            EXPECT_TRUE(Same(with, without, x, y)) << x << "," << y;
        EXPECT_FALSE(Same(with, without, l + b / 2, t + b / 2));
    }
}

TEST_F(GamePictureTest, EmptySlotsHideTheBackdrop) {
    GamePictures& pics = game.Looks.Pictures;
    const Image on = Shot();
    const PictureHandle kept = pics.GameBackdrop;
    pics.GameBackdrop = 0;
    const Image off = Shot();
    pics.GameBackdrop = kept;
    const int32_t T = game.Layout.TileSize, inset = T / 8;
    const SlotBar& bar = game.Level.Slots;
    ASSERT_GT(bar.LastSlotIndex, 0);
    for (int32_t i = 0; i <= bar.LastSlotIndex; ++i) {
        const SlotRecord& slot = bar.Slots[i];
        ASSERT_EQ(slot.Picture, NoPicture);
        int32_t differing = 0;
        for (int32_t y = slot.Top + inset; y < slot.Top + T - inset; ++y)
            for (int32_t x = slot.Left + inset; x < slot.Left + T - inset; ++x)
                differing += !Same(on, off, x, y);
        EXPECT_EQ(differing, 0) << "slot " << i;
    }
}

TEST_F(GamePictureTest, UpperLayerFacesAreLighterAndLayerZeroIsNot) {
    // Level 20 has tiles on two layers.
    game.Progress.Levels[0] = 20;
    SetGameState(game, GameState::MainMenu);
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    GamePictures& pics = game.Looks.Pictures;
    const Image lit = Shot();
    const PictureHandle kept = pics.TileLight;
    pics.TileLight = 0;
    const Image plain = Shot();
    pics.TileLight = kept;
    const Board& board = game.Level.TheBoard;
    const int32_t T = game.Layout.TileSize;
    int32_t upper = 0;
    for (int32_t l = 0; l <= board.MaxLayer; ++l)
        for (int32_t c = 0; c <= board.MaxColumn; ++c)
            for (int32_t r = 0; r <= board.MaxRow; ++r) {
                const BoardCell& cell = board.Cell(c, r, l);
                if (cell.Picture == NoPicture || cell.Covered) continue;
                SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(l));
                // The upper half of a free tile's face: nothing lies on it and
                // the next row does not reach it.
                int64_t gain = 0, pixels = 0;
                for (int32_t y = cell.Top + T / 8; y < cell.Top + T / 2; ++y)
                    for (int32_t x = cell.Left + T / 8; x < cell.Left + T - T / 8; ++x, ++pixels) {
                        const uint8_t* a = lit.Pixel(x, y);
                        const uint8_t* b = plain.Pixel(x, y);
                        gain += (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]);
                    }
                if (l == 0) {
                    EXPECT_EQ(gain, 0);
                } else {
                    ++upper;
                    EXPECT_GT(gain, 2 * pixels);  // light, never darker
                }
            }
    EXPECT_GT(upper, 0);
}

// The frame a player sees under an in-game panel, as the loop draws it.
Image PanelFrame(Game& game) {
    DrawCurrentState(game);
    Image img;
    EXPECT_TRUE(ReadScreen(img));
    PresentFrame();
    return img;
}

TEST_F(GamePictureTest, InGamePanelsOverTheStillGameAreTheFullyDrawnPictures) {
    for (GameState panel : {GameState::PauseMenu, GameState::InGameQuitConfirm, GameState::GameOver,
                            GameState::LevelFinished, GameState::AllCompleted}) {
        SCOPED_TRACE(int(panel));
        SetGameState(game, panel);
        ASSERT_NE(game.Looks.Pictures.StillGame, 0);
        const ButtonScreen& screen = *ScreenButtons(game.Panels.Screens, panel);
        ASSERT_FALSE(screen.Buttons.empty());
        const ButtonRecord& button = screen.Buttons.front();
        // Each step changes what is drawn: the first composes the still picture,
        // the hover is drawn over the kept one, a tile taken off the board
        // composes it again.
        struct Step {
            const char* What;
            bool Hover;
            bool TakeTile;
        };
        for (const Step& step :
             {Step{"composed", false, false}, Step{"hover", true, false},
              Step{"hover gone", false, false}, Step{"board changed", false, true}}) {
            SCOPED_TRACE(step.What);
            Board& board = game.Level.TheBoard;
            for (int32_t c = 0; step.TakeTile && c <= board.MaxColumn; ++c)
                for (int32_t r = 0; r <= board.MaxRow; ++r)
                    if (BoardCell& cell = board.Cell(c, r, 0); cell.Picture != NoPicture) {
                        cell.Picture = NoPicture;
                        c = board.MaxColumn;
                        break;
                    }
            UpdateHover(game, panel, step.Hover ? (button.Left + button.Right) / 2 : -1,
                        step.Hover ? (button.Top + button.Bottom) / 2 : -1);
            const Image kept = PanelFrame(game);
            SetStillPicturesEnabled(false);
            const Image drawn = PanelFrame(game);
            SetStillPicturesEnabled(true);
            ASSERT_EQ(kept.width, drawn.width);
            EXPECT_TRUE(kept.rgba == drawn.rgba);
            // Back to a frame over the still picture, as the next step starts from.
            PanelFrame(game);
        }
    }
}

// Frames drawn only in the box where they differ from the one on screen, read
// back from the window, against the same frames drawn whole: a tile flying to
// the slot row and landing, the star burst over the level-finished panel (stars
// spread over the screen, each its own box), then the finale's stars, drawn
// larger than their picture, around the trophy.
TEST_F(GamePictureTest, FramesDrawnWhereTheyChangedAreTheFullyDrawnFrames) {
    const Board& board = game.Level.TheBoard;
    int32_t pickX = -1, pickY = -1;
    for (int32_t c = 0; pickX < 0 && c <= board.MaxColumn; ++c)
        for (int32_t r = 0; pickX < 0 && r <= board.MaxRow; ++r)
            for (int32_t l = board.MaxLayer; l >= 0; --l)
                if (const BoardCell& cell = board.Cell(c, r, l);
                    cell.Picture != NoPicture && !cell.Covered) {
                    pickX = cell.Left + game.Layout.TileSize / 2;
                    pickY = cell.Top + game.Layout.TileSize / 2;
                    break;
                }
    ASSERT_GE(pickX, 0);
    auto wholeFrame = [&] {
        DrawCurrentState(game);
        Image img;
        EXPECT_TRUE(ReadScreen(img));  // every call drawn before the present
        PresentFrame();
        return img;
    };
    wholeFrame();
    struct Phase {
        const char* What;
        GameState State;
        int32_t Frames;
    };
    for (const Phase& phase : {Phase{"tile in flight", GameState::Playing, 14},
                               Phase{"star burst", GameState::LevelFinished, 40},
                               Phase{"finale", GameState::AllCompleted, 40}}) {
        SCOPED_TRACE(phase.What);
        if (phase.State == GameState::Playing) {
            ClickForState(game, pickX, pickY);
            ASSERT_NE(game.Level.Flight.Flying, 0);
        } else {
            SetGameState(game, phase.State);
            wholeFrame();
        }
        for (int32_t frame = 0; frame < phase.Frames; ++frame) {
            SCOPED_TRACE(frame);
            StepCurrentState(game);
            DrawCurrentState(game);
            PresentFrame();
            Image boxed;
            ASSERT_TRUE(ReadScreen(boxed));
            const Image whole = wholeFrame();
            ASSERT_EQ(boxed.width, whole.width);
            ASSERT_TRUE(boxed.rgba == whole.rgba);
        }
    }
    EXPECT_EQ(game.Level.Flight.Flying, 0);
    EXPECT_FALSE(game.Level.StarBurst.empty());
    EXPECT_FALSE(game.Level.Finale.Stars.empty());
}

TEST_F(GamePictureTest, StillGameLastsWhilePanelsFollowEachOther) {
    SetGameState(game, GameState::PauseMenu);
    const PictureHandle still = game.Looks.Pictures.StillGame;
    EXPECT_TRUE(PictureExists(still));
    SetGameState(game, GameState::InGameQuitConfirm);
    EXPECT_EQ(game.Looks.Pictures.StillGame, still);
    for (GameState away : {GameState::Playing, GameState::MainMenu}) {
        SCOPED_TRACE(int(away));
        SetGameState(game, GameState::PauseMenu);
        SetGameState(game, away);
        EXPECT_EQ(game.Looks.Pictures.StillGame, 0);
        EXPECT_FALSE(PictureExists(still));
    }
}

// Pictures of flat colour are kept as runs of pixels and their textures made
// when drawn and dropped when long undrawn; others stay textures. Both draw
// their own pixels, after a drop, and after rows of them change.
TEST_F(RealGameTest, PicturesDrawTheirPixelsWhateverWayTheyAreKept) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    SetFrameCapEnabled(false);
    constexpr int32_t kW = 40, kH = 24, kX = 7, kY = 5;
    auto flat = [](int32_t x, int32_t y) {
        return y < 8    ? Colour{200, 40, 10, 255}
               : x == 3 ? Colour{1, 2, 3, 255}
                        : Colour{9, 90, 180, 255};
    };
    auto noisy = [](int32_t x, int32_t y) {
        const uint32_t v = uint32_t(x * 7919 + y * 104729) * 2654435761u;
        return Colour{uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), 255};
    };
    struct Case {
        const char* What;
        Colour (*Pixel)(int32_t, int32_t);
    };
    for (const Case& c : {Case{"flat", +flat}, Case{"noisy", +noisy}}) {
        SCOPED_TRACE(c.What);
        Image picture;
        ASSERT_TRUE(MakeBlankImage(kW, kH, picture));
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const Colour p = c.Pixel(x, y);
                std::memcpy(picture.Pixel(x, y), &p, 4);
            }
        const PictureHandle handle = CreatePicture(picture);
        ASSERT_TRUE(PictureExists(handle));
        auto shows = [&](const Image& expected) {
            ClearScreen(Colour{0, 0, 0, 255});
            DrawPictureOpaque(handle, kX, kY);
            PresentFrame();
            Image screen;
            ASSERT_TRUE(ReadScreen(screen));
            for (int32_t y = 0; y < kH; ++y)
                ASSERT_EQ(std::memcmp(screen.Pixel(kX, kY + y), expected.Pixel(0, y), kW * 4), 0)
                    << "row " << y;
        };
        auto undrawn = [] {
            for (int32_t frame = 0; frame < 200; ++frame) {
                ClearScreen(Colour{0, 0, 0, 255});
                PresentFrame();
            }
        };
        shows(picture);
        undrawn();
        shows(picture);
        Image rows;
        ASSERT_TRUE(MakeBlankImage(kW, 3, rows));
        for (size_t i = 0; i < rows.rgba.size(); i += 4) rows.rgba[i + 3] = 255;
        UpdatePictureRows(handle, 10, rows);
        std::memcpy(picture.Pixel(0, 10), rows.rgba.data(), rows.rgba.size());
        shows(picture);
        undrawn();
        shows(picture);
        FreePicture(handle);
        EXPECT_FALSE(PictureExists(handle));
    }
}

// The still picture under the panel that ends a level is composed while the
// last tile flies, a band a frame; the panel's first frame over it is the game
// drawn whole, at two sizes, for a win and a loss.
struct StillAheadTest : RealGameTest,
                        ::testing::WithParamInterface<std::tuple<int32_t, LevelOutcome>> {};

TEST_P(StillAheadTest, PictureMadeWhileTheLastTileFliesIsTheFullyDrawnOne) {
    const auto [resolution, outcome] = GetParam();
    game.Settings.Resolution = resolution;
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    BuildAllPanels(game);
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    LevelFlow& level = game.Level;
    level.PickHint = false;
    // One free tile left on the board.
    Board& board = level.TheBoard;
    int32_t pickX = -1, pickY = -1;
    PictureRef kind = NoPicture;
    for (int32_t l = board.MaxLayer; l >= 0; --l)
        for (int32_t c = 0; c <= board.MaxColumn; ++c)
            for (int32_t r = 0; r <= board.MaxRow; ++r) {
                BoardCell& cell = board.Cell(c, r, l);
                if (cell.Picture == NoPicture) continue;
                if (pickX < 0 && !cell.Covered) {
                    pickX = cell.Left + game.Layout.TileSize / 2;
                    pickY = cell.Top + game.Layout.TileSize / 2;
                    kind = cell.Picture;
                } else {
                    cell.Picture = NoPicture;
                }
            }
    ASSERT_GE(pickX, 0);
    board.TileCount = 1;
    // A win: two of its kind wait in the row. A loss: the row is full but for
    // its last slot, with none of its kind.
    SlotBar& row = level.Slots;
    const PictureRef other = PictureRef(kind % KindPictureCount + 1);
    if (outcome == LevelOutcome::Won) {
        row.Slots[0].Picture = row.Slots[1].Picture = kind;
        row.NextSlot = 2;
        row.TripleCount = 1;
    } else {
        for (int32_t i = 0; i < row.LastSlotIndex; ++i) row.Slots[i].Picture = other;
        row.NextSlot = row.LastSlotIndex;
        row.TripleCount = 2;
    }
    DrawCurrentState(game);
    PresentFrame();
    ClickForState(game, pickX, pickY);
    ApplyRequests(game);
    ASSERT_NE(level.Flight.Flying, 0);
    for (int32_t frame = 0; frame < 30 && game.Loop.State == GameState::Playing; ++frame) {
        DrawCurrentState(game);
        PresentFrame();
        StepCurrentState(game);
        ApplyRequests(game);
    }
    ASSERT_EQ(game.Loop.State,
              outcome == LevelOutcome::Won ? GameState::LevelFinished : GameState::GameOver);
    // Made before the panel's first frame.
    EXPECT_TRUE(StillPictureComposed(game.Looks.Pictures.StillGame));
    const Image ahead = PanelFrame(game);
    SetStillPicturesEnabled(false);
    const Image whole = PanelFrame(game);
    SetStillPicturesEnabled(true);
    ASSERT_EQ(ahead.width, whole.width);
    EXPECT_TRUE(ahead.rgba == whole.rgba);
}

INSTANTIATE_TEST_SUITE_P(SizesAndOutcomes, StillAheadTest,
                         ::testing::Combine(::testing::Values(0, 1),
                                            ::testing::Values(LevelOutcome::Won,
                                                              LevelOutcome::Lost)));

}  // namespace

namespace {

// A large drawing made larger or smaller and blended is made in bands of rows
// (no scratch picture of the drawn size): the pixels are those SDL's software
// renderer draws in one go, inside the window and running off its edges.
TEST_F(RealGameTest, LargeScaledBlendedDrawingsAreSDLsOwnPixels) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    SetFrameCapEnabled(false);
    constexpr int32_t kW = 301, kH = 203;
    Image picture;
    ASSERT_TRUE(MakeBlankImage(kW, kH, picture));
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t v = uint32_t(x * 7919 + y * 104729) * 2654435761u;
            uint8_t* p = picture.Pixel(x, y);
            p[0] = uint8_t(v >> 8);
            p[1] = uint8_t(x);
            p[2] = uint8_t(y);
            p[3] = uint8_t(x < 20 ? 0 : v >> 24);
        }
    const PictureHandle handle = CreatePicture(picture);
    ASSERT_TRUE(PictureExists(handle));
    struct Case {
        const char* What;
        SDL_Rect To;
        uint8_t Alpha;
    };
    const Case cases[] = {
        {"larger, inside", {40, 30, 700, 500}, 255},
        {"larger, at an opacity", {13, 7, 811, 640}, 131},
        {"off the edges", {-37, -51, 1100, 900}, 200},
        {"smaller across, taller", {100, -20, 290, 1000}, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Colour ground{30, 160, 90, 255};
        ClearScreen(ground);
        DrawPictureStretched(handle, c.To.x, c.To.y, c.To.w, c.To.h, c.Alpha);
        PresentFrame();
        Image shown;
        ASSERT_TRUE(ReadScreen(shown));
        // SDL alone, on a picture of the window's size.
        SDL_Surface* into = SDL_CreateRGBSurfaceWithFormat(0, shown.width, shown.height, 32,
                                                           SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(into, nullptr);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(into);
        ASSERT_NE(r, nullptr);
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(t, nullptr, picture.rgba.data(), kW * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, c.Alpha);
        SDL_SetRenderDrawColor(r, ground.r, ground.g, ground.b, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, nullptr, &c.To);
        SDL_RenderFlush(r);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(into, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        int32_t differing = 0;
        for (int32_t y = 0; y < shown.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
            for (int32_t x = 0; x < shown.width; ++x)
                differing += std::memcmp(row + size_t(x) * 4, shown.Pixel(x, y), 3) != 0;
        }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(rgba);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(into);
    }
    FreePicture(handle);
}

}  // namespace

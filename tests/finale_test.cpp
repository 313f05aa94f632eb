// The all-completed celebration: the star finale frame by frame, where it runs,
// and the trophy's place over the panel at every screen size.
#include "core/finale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "app/dispatch.h"
#include "screens/play.h"

using namespace zelvan::core;
using namespace zelvan::app;
using namespace zelvan::screens;
using namespace zelvan::ui;

namespace {

// 1920 x 1080: TileSize 128, so stars of 64 pixels and a step of 16.
FinaleLayout Layout1080() {
    return FinaleLayout{1920, 1080, 960, 540, 64, 16};
}

}  // namespace

TEST(Finale, FirstFrameFountainAndRing) {
    FinaleBurst burst;
    UpdateFinale(burst, Layout1080());
    ASSERT_EQ(burst.Stars.size(), 2u + kRingStars);
    EXPECT_EQ(burst.Frame, 1);
    // The fountain: two full-size stars at the centre, drifting apart.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(burst.Stars[i].X, 960 - 32);
        EXPECT_EQ(burst.Stars[i].Y, 540 - 32);
        EXPECT_EQ(burst.Stars[i].Size, 64);
        EXPECT_EQ(burst.Stars[i].Alpha, 255);
        EXPECT_EQ(burst.Stars[i].Fade, kFountainFade);
    }
    EXPECT_EQ(burst.Stars[0].DX, 16);
    EXPECT_EQ(burst.Stars[0].DY, 0);
    EXPECT_EQ(burst.Stars[1].DX, -16);
    // The first ring at its point (16 %, 22 % of the screen), smaller stars in
    // twelve directions, half a step a frame.
    std::set<std::pair<int32_t, int32_t>> directions;
    for (size_t i = 2; i < burst.Stars.size(); ++i) {
        const FinaleStar& s = burst.Stars[i];
        EXPECT_EQ(s.Size, 48);
        EXPECT_EQ(s.X, 307 - 24);
        EXPECT_EQ(s.Y, 237 - 24);
        EXPECT_EQ(s.Fade, kRingFade);
        EXPECT_LE(std::abs(s.DX) + std::abs(s.DY), 12);
        directions.insert({s.DX, s.DY});
    }
    EXPECT_EQ(directions.size(), size_t(kRingStars));
}

TEST(Finale, LifetimesAndDensity) {
    FinaleBurst burst;
    const FinaleLayout m = Layout1080();
    UpdateFinale(burst, m);
    const FinaleStar first = burst.Stars[0];
    // A fountain star moves 85 times, fading by 3, and goes at the next update.
    for (int i = 0; i < 85; ++i) UpdateFinale(burst, m);
    EXPECT_EQ(burst.Stars[0].Alpha, 0);
    EXPECT_EQ(burst.Stars[0].X, first.X + 85 * first.DX);
    UpdateFinale(burst, m);
    EXPECT_NE(burst.Stars[0].X, first.X + 86 * first.DX);
    // Steady state: 86 frames of fountain pairs and at most three rings alive,
    // several times the 18 pairs of a won level's burst.
    for (int i = 0; i < 200; ++i) UpdateFinale(burst, m);
    size_t rings = 0, fountain = 0;
    for (const FinaleStar& s : burst.Stars) (s.Fade == kRingFade ? rings : fountain) += 1;
    EXPECT_EQ(fountain, 2u * 86);
    EXPECT_GE(rings, size_t(2 * kRingStars));
    EXPECT_LE(rings, size_t(3 * kRingStars));
}

// With the HUD's corners given, no star ever covers the level badge or the
// menu bar, while the burst stays as dense elsewhere.
TEST(Finale, StarsKeepOffTheHudCorners) {
    FinaleLayout m = Layout1080();
    // 1920 x 1080: badge from x 32 to 288, menu bar from x 1632, both below y 920.
    m.HudTop = 920;
    m.BadgeRight = 288;
    m.MenuBarLeft = 1632;
    FinaleBurst burst, free;
    size_t most = 0;
    for (int frame = 0; frame < 400; ++frame) {
        UpdateFinale(burst, m);
        UpdateFinale(free, Layout1080());
        for (const FinaleStar& s : burst.Stars) {
            const bool low = s.Y + s.Size > m.HudTop;
            EXPECT_FALSE(low && s.X < m.BadgeRight) << frame;
            EXPECT_FALSE(low && s.X + s.Size > m.MenuBarLeft) << frame;
        }
        most = std::max(most, burst.Stars.size());
    }
    // Only stars at the corners are gone.
    EXPECT_GT(most * 10, free.Stars.size() * 8);
}

TEST(Finale, SameFramesSamePicture) {
    FinaleBurst a, b;
    for (int i = 0; i < 137; ++i) UpdateFinale(a, Layout1080());
    for (int i = 0; i < 137; ++i) UpdateFinale(b, Layout1080());
    ASSERT_EQ(a.Stars.size(), b.Stars.size());
    for (size_t i = 0; i < a.Stars.size(); ++i) {
        EXPECT_EQ(a.Stars[i].X, b.Stars[i].X);
        EXPECT_EQ(a.Stars[i].Y, b.Stars[i].Y);
        EXPECT_EQ(a.Stars[i].Alpha, b.Stars[i].Alpha);
    }
    ResetFinale(a);
    EXPECT_TRUE(a.Stars.empty());
    EXPECT_EQ(a.Frame, 0);
}

TEST(Finale, RunsOnlyOnTheAllCompletedScreen) {
    Game game;
    game.Layout = ComputeLayout(1920, 1080);
    UpdatePlayLayout(game.Level, game.Layout);
    const struct {
        GameState state;
        int32_t finaleFrames;
        bool levelBurst;
    } cases[] = {{GameState::AllCompleted, 3, false},
                 {GameState::LevelFinished, 0, true},
                 {GameState::GameOver, 0, false},
                 {GameState::PauseMenu, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        ResetFinale(game.Level.Finale);
        game.Level.StarBurst.clear();
        game.Loop.State = c.state;
        for (int i = 0; i < 3; ++i) StepCurrentState(game);
        EXPECT_EQ(game.Level.Finale.Frame, c.finaleFrames);
        EXPECT_EQ(!game.Level.StarBurst.empty(), c.levelBurst);
    }
    EXPECT_EQ(game.Level.Layout.Finale.StarSize, 64);
    EXPECT_EQ(game.Level.Layout.Finale.StarStep, 16);
}

TEST(Finale, EnteringTheScreenStartsItAfresh) {
    Game game;
    game.Layout = ComputeLayout(1920, 1080);
    UpdatePlayLayout(game.Level, game.Layout);
    BuildAllPanels(game);
    for (int i = 0; i < 30; ++i) UpdateFinale(game.Level.Finale, game.Level.Layout.Finale);
    game.Level.CurrentLevel = 77;  // the last level has just been won
    SetGameState(game, GameState::LevelFinished);
    game.Panels.Screens.LevelFinished.HoverIndex = 1;
    HandlePanelClick(game, GameState::LevelFinished);
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::AllCompleted);
    EXPECT_EQ(game.Level.Finale.Frame, 0);
    EXPECT_TRUE(game.Level.Finale.Stars.empty());
    StepCurrentState(game);
    EXPECT_EQ(game.Level.Finale.Frame, 1);
}

TEST(Trophy, StandsOnThePanelsRibbonInsideTheScreen) {
    const struct {
        int32_t w, h;
    } sizes[] = {{1024, 576},  {1024, 768},  {1280, 720},  {1280, 1024}, {1366, 768},
                 {1600, 900},  {1920, 1080}, {1920, 1200}, {2048, 1152}, {2560, 1080},
                 {2560, 1440}, {2880, 1620}, {3200, 1800}, {3840, 1080}, {3840, 2160}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const LayoutMetrics m = ComputeLayout(size.w, size.h);
        ButtonScreen panel;
        ASSERT_TRUE(PlaceScreenButtons(GameState::AllCompleted, m, panel));
        const PixelRect t = TrophyPlace(panel);
        EXPECT_EQ(t.Width, TrophySide(m));
        EXPECT_EQ(t.Height, TrophySide(m));
        EXPECT_GT(t.Width, 0);
        EXPECT_GE(t.Top, 0);
        EXPECT_LE(std::abs(2 * t.Left + t.Width - 2 * panel.PanelLeft - panel.PanelWidth), 1);
        // The foot is hidden behind the title ribbon (design rows 4 to 80).
        EXPECT_GT(t.Top + t.Height, panel.PanelTop + panel.PanelHeight * 4 / 1116);
        EXPECT_LT(t.Top + t.Height, panel.PanelTop + panel.PanelHeight * 80 / 1116);
    }
}

// The first level's hand is loaded at the size it is drawn at. hand.png is 256
// square (the archive test holds it to that), so on every screen the picture
// is only ever shrunk at loading, never stretched while drawn.
TEST(PointingHand, IsDrawnNoLargerThanItsStoredPicture) {
    constexpr int32_t kStoredSide = 256;
    const struct {
        int32_t w, h;
    } sizes[] = {{1024, 576},  {1024, 768},  {1280, 1024}, {1920, 1080},
                 {2560, 1440}, {3840, 1080}, {3840, 2160}, {5120, 2880}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const LayoutMetrics m = ComputeLayout(size.w, size.h);
        EXPECT_GT(HandSide(m), 0);
        EXPECT_LE(HandSide(m), kStoredSide);
    }
}

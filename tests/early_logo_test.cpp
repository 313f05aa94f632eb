// Start-up decodes the studio logo while the display opens. The loading pass
// takes that logo only when it was made for the size the display opened at,
// and what reaches the screen is the logo the pass would have made itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/display_modes.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "app/startup.h"
#include "platform/display.h"
#include "real_display.h"
#include "screens/intro.h"

using namespace zelvan::app;
using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::screens;

namespace {

struct Size {
    int32_t Width, Height;
};

// The first frame as the loading pass shows it, read back.
Image gFirstFrame;
// Where the image went on screen first: the logo drawn again from its picture
// over a cleared frame, as a repaint or a frame after focus changes draws it.
Image gRedrawn;
bool gOnScreen = false;
std::string gRenderer;

// The logo as a loading pass without it on screen makes it (a display reopening).
void ReadFirstFrame(Game& game) {
    LoadPictures(game);
    DrawStudioLogo(game.Looks.Pictures);
    ASSERT_TRUE(ReadScreen(gFirstFrame));
}

// As start-up shows it, through start-up's own step: where the image went on
// screen before its picture was made, the window as presented then, before
// anything is drawn over it.
void ReadPresentedFrame(Game& game) {
    gOnScreen = ShowStudioLogoAsLoaded(game);
    gRenderer = RendererName();
    if (gOnScreen) {
        ASSERT_TRUE(ReadScreen(gFirstFrame));
        ClearScreen(Colour{200, 30, 90, 255});
        DrawStudioLogo(game.Looks.Pictures);
        ASSERT_TRUE(ReadScreen(gRedrawn));
    } else {
        DrawStudioLogo(game.Looks.Pictures);
        ASSERT_TRUE(ReadScreen(gFirstFrame));
    }
    LoadOtherPictures(game);
}

enum class Shown { FromPicture, AsStartUp };

// Opens the display at shown and loads the pictures; with early set, the logo
// is started ahead for that size first.
Image FirstFrame(Size shown, const Size* early, Shown how = Shown::FromPicture) {
    Game game;
    game.Dirs.GameDir = std::string(ZELVAN_BINARY_DIR) + "/";
    game.Settings = GameSettings{"en_GB", kOff, kOff, kWindowed, 0, 100};
    game.Desktop = QueryDesktop();
    if (early) {
        game.ScreenWidth = early->Width;
        game.ScreenHeight = early->Height;
        StartLoadingStudioLogo(game);
    }
    game.ScreenWidth = shown.Width;
    game.ScreenHeight = shown.Height;
    RegisterFont(game);
    gFirstFrame = Image{};
    if (OpenDisplay(game)) {
        ComputeLayoutForDisplay(game, true);
        if (how == Shown::AsStartUp)
            ReadPresentedFrame(game);
        else
            ReadFirstFrame(game);
        EXPECT_EQ(game.Early, nullptr) << "the logo made ahead is given up once taken";
        CloseAllFonts();
        CloseDisplay();
        ForgetPictures(game);
    }
    ShutdownServices(game);
    return gFirstFrame;
}

TEST(EarlyLogo, FirstFrameIsTheLogoTheLoadingPassMakes) {
    if (!std::filesystem::exists(std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data"))
        GTEST_SKIP() << "no asset archive";
    if (!VideoFacilityComesUp()) GTEST_SKIP() << "no video driver";
    struct Case {
        const char* label;
        Size shown, early;
    };
    const Case cases[] = {
        {"16:9", {1920, 1080}, {1920, 1080}},
        {"5:4", {1280, 1024}, {1280, 1024}},
        // Wider than 1920: the 3840-wide card, resampled while decoded.
        {"2560 wide", {2560, 1440}, {2560, 1440}},
        // Made for another size (another logo entry too): the pass makes its own.
        {"other size", {1280, 720}, {1280, 1024}},
    };
    for (const Case& c : cases) {
        const Image alone = FirstFrame(c.shown, nullptr);
        const Image ahead = FirstFrame(c.shown, &c.early);
        ASSERT_EQ(alone.width, c.shown.Width) << c.label;
        ASSERT_EQ(alone.height, c.shown.Height) << c.label;
        EXPECT_EQ(ahead.width, alone.width) << c.label;
        EXPECT_EQ(ahead.height, alone.height) << c.label;
        EXPECT_TRUE(ahead.rgba == alone.rgba) << c.label;
        // Straight from the image where the renderer draws into the window's own
        // pixels, with the same pixels as the picture draws.
        gOnScreen = false;
        gRedrawn = Image{};
        const Image startUp = FirstFrame(c.shown, &c.early, Shown::AsStartUp);
        EXPECT_EQ(gOnScreen, gRenderer == "software") << c.label;
        EXPECT_EQ(startUp.width, alone.width) << c.label;
        EXPECT_EQ(startUp.height, alone.height) << c.label;
        EXPECT_TRUE(startUp.rgba == alone.rgba) << c.label;
        if (gOnScreen) {
            EXPECT_TRUE(gRedrawn.rgba == alone.rgba) << c.label;
        }
    }
}

}  // namespace

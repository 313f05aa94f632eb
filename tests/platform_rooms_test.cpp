// Each game's window, renderer, pictures, fonts and pointer are its own: two games in
// one process do not see or close each other's, and a game that goes closes what it
// opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/game.h"
#include "base/archive.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/rooms.h"
#include "ui/layout.h"

using namespace zelvan::app;
using namespace zelvan::base;
using namespace zelvan::platform;

namespace {

// Binds the game's rooms and opens a window of its own there.
bool OpenWindowOf(Game& game, int32_t width, int32_t height) {
    BindRooms(&game.Platform);
    return InitVideoFacility() &&
           CreateGameWindow(WindowStyle::Captioned, 0, 0, width, height, "Zelvan rooms") &&
           CreateGameRenderer();
}

Image Flat(int32_t width, int32_t height, Colour c) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = c.r;
        image.rgba[i + 1] = c.g;
        image.rgba[i + 2] = c.b;
        image.rgba[i + 3] = c.a;
    }
    return image;
}

// The colour at (1, 1) of the bound game's frame as drawn so far.
Colour Corner() {
    Image screen;
    if (!ReadScreen(screen) || screen.width < 2 || screen.height < 2) return Colour{0, 0, 0, 0};
    const size_t at = (size_t(screen.width) + 1) * 4;
    return Colour{screen.rgba[at], screen.rgba[at + 1], screen.rgba[at + 2], screen.rgba[at + 3]};
}

bool Same(Colour a, Colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void PushLeftButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.windowID = GameWindowSystemId();
    SDL_PushEvent(&e);
}

TEST(PlatformRooms, TwoGamesKeepTheirOwnWindowsPicturesFontsAndPointer) {
    Game a;
    auto b = std::make_unique<Game>();
    ASSERT_EQ(BoundRooms(), &a.Platform) << "the first game binds its own rooms";
    if (!OpenWindowOf(a, 64, 48)) GTEST_SKIP() << "no video driver";
    const Colour red{220, 20, 20, 255}, blue{20, 20, 220, 255};
    const PictureHandle inA = CreatePicture(Flat(64, 48, red));
    ASSERT_NE(inA, 0);

    ASSERT_TRUE(OpenWindowOf(*b, 32, 24));
    const uint32_t windowOfB = GameWindowSystemId();
    EXPECT_FALSE(PictureExists(inA)) << "a picture of one game is not in the other";
    const PictureHandle inB = CreatePicture(Flat(32, 24, blue));
    ASSERT_NE(inB, 0);
    DrawPictureOpaque(inB, 0, 0);
    EXPECT_TRUE(Same(Corner(), blue));
    int32_t w = 0, h = 0;
    ASSERT_TRUE(RendererOutputSize(w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);

    BindRooms(&a.Platform);
    EXPECT_NE(GameWindowSystemId(), windowOfB);
    EXPECT_TRUE(PictureExists(inA));
    DrawPictureOpaque(inA, 0, 0);
    EXPECT_TRUE(Same(Corner(), red));
    ASSERT_TRUE(RendererOutputSize(w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);

    // Fonts: one opened in a is no font of b's.
    Archive archive;
    std::vector<uint8_t> fontBytes;
    if (OpenArchive(archive, std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data") &&
        ReadArchiveEntry(archive, kFontEntry, kSoundBufferSize, fontBytes)) {
        const FontHandle font = OpenFontMemory(fontBytes, 20);
        ASSERT_NE(font, 0);
        EXPECT_EQ(OpenedFontHeight(font), 20);
        BindRooms(&b->Platform);
        EXPECT_EQ(OpenedFontHeight(font), 0);
        BindRooms(&a.Platform);
    }

    // A press taken by a's frame is held in a, and b never saw it.
    PushLeftButton(true);
    EXPECT_TRUE(ReadFrameInput(false).LeftDown);
    BindRooms(&b->Platform);
    EXPECT_FALSE(ReadFrameInput(false).LeftDown);
    BindRooms(&a.Platform);
    EXPECT_TRUE(ReadFrameInput(false).LeftDown);
    PushLeftButton(false);
    EXPECT_FALSE(ReadFrameInput(false).LeftDown);

    // Closing a's display leaves b's window and pictures open.
    CloseDisplay();
    EXPECT_FALSE(GameWindowExists());
    EXPECT_FALSE(PictureExists(inA));
    BindRooms(&b->Platform);
    EXPECT_TRUE(GameWindowExists());
    EXPECT_TRUE(PictureExists(inB));
    DrawPictureOpaque(inB, 0, 0);
    EXPECT_TRUE(Same(Corner(), blue));

    // A game that goes closes its window, and leaves no rooms bound.
    ASSERT_NE(SDL_GetWindowFromID(windowOfB), nullptr);
    b.reset();
    EXPECT_EQ(SDL_GetWindowFromID(windowOfB), nullptr);
    EXPECT_EQ(BoundRooms(), nullptr);
    BindRooms(&a.Platform);
    EXPECT_FALSE(GameWindowExists());
}

TEST(PlatformRooms, AGameBindsItsOwnOnlyWhenNoneAreBound) {
    ASSERT_EQ(BoundRooms(), nullptr);
    {
        Game first;
        EXPECT_EQ(BoundRooms(), &first.Platform);
        {
            Game second;
            EXPECT_EQ(BoundRooms(), &first.Platform);
            BindRooms(&second.Platform);
        }
        EXPECT_EQ(BoundRooms(), nullptr) << "the bound rooms went with their game";
        BindRooms(&first.Platform);
        {
            Game second;
            EXPECT_EQ(BoundRooms(), &first.Platform);
        }
        EXPECT_EQ(BoundRooms(), &first.Platform) << "another game's going leaves them bound";
    }
    EXPECT_EQ(BoundRooms(), nullptr);
    Game later;
    EXPECT_EQ(BoundRooms(), &later.Platform);
}

#ifndef NDEBUG
TEST(PlatformRoomsDeathTest, ACallWithNoRoomsBoundStopsADebugBuild) {
    ASSERT_EQ(BoundRooms(), nullptr);
    EXPECT_DEATH(PictureExists(1), "no game's platform state bound");
}
#endif

}  // namespace

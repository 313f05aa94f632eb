#pragma once
// The game's window, renderer, pictures, text and message box (input: platform/input.h).
// Implemented on SDL2; this header stays free of SDL so the rest of the game
// never sees it. window.cpp holds the window and renderer, pictures.cpp the
// pictures and the frames drawn from them, text.cpp the fonts and text,
// display.cpp the facilities, pacing and the message box.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/colour.h"
#include "base/image.h"
#include "platform/window_style.h"

namespace zelvan::platform {
using namespace zelvan::base;

using PictureHandle = int32_t;  // 0 means "no picture"
using FontHandle = int32_t;     // 0 means "no font"

// --- facilities -----------------------------------------------------------
// Sets what the video facility reads from the environment (the window class, the
// X compose table), keeping any value already set. Only before the first thread
// starts: a change of the environment races with every reader on other threads.
void PrepareVideoEnvironment();
// Whether SDL tries its X11 driver first, for SDL_VIDEODRIVER `requested` ("" when
// unset) and DISPLAY `display`.
bool X11TriedFirst(std::string_view requested, std::string_view display);
// Windows, events, 2-D drawing, fonts. Refuses a driver that shows nothing unless asked for.
bool InitVideoFacility();
// False for "offscreen" and "dummy" unless requested (SDL_VIDEODRIVER's comma-separated
// names, any letter case) names that driver; true for every other driver.
bool VideoDriverAcceptable(std::string_view driver, std::string_view requested);
// True when the video driver in use shows nothing ("offscreen", "dummy").
bool VideoShowsNothing();
bool InitKeyboardFacility();  // always available once video is
bool InitMouseFacility();
void ShutdownPlatform();

struct DesktopInfo {
    int32_t width = 0;
    int32_t height = 0;
    float scaleX = 1.0f;  // logical DPI / 96, 1 when the platform cannot tell
    float scaleY = 1.0f;
    int32_t displayCount = 0;
};
DesktopInfo QueryDesktop();

// --- display --------------------------------------------------------------
// The window is created hidden at (x, y) with a client area of width x height
// physical pixels.
bool CreateGameWindow(WindowStyle style, int32_t x, int32_t y, int32_t width, int32_t height,
                      const std::string& title);
// Vertical-blank presentation; the software renderer when that fails, or when
// it is an OpenGL drawn on the processor and SDL_RENDER_DRIVER names none.
bool CreateGameRenderer();
// The renderer in use ("software", "opengl", ...), "" without one; and the
// OpenGL renderer string that was given up for software, "" when none was.
// The size in pixels the renderer draws into; false without a renderer.
bool RendererOutputSize(int32_t& width, int32_t& height);
std::string RendererName();
std::string RefusedRenderer();
// Draws a few pixels at the top-left corner of the frame being built the way
// the first frame draws its full-screen picture, so the renderer sets that
// drawing up (llvmpipe compiles it) ahead. The first frame covers them.
void PrepareFirstDraw();
bool GameWindowExists();
// Closes renderer and window; every picture and font handle becomes invalid,
// and a mouse press on the closed window is forgotten.
void CloseDisplay();
void ShowGameWindow();  // show, raise, take input focus
void MinimiseGameWindow();
int32_t MinimiseRequests();  // how often the game asked, for tests
bool SetWindowCursor(const Image& image, int32_t hotX, int32_t hotY);
// The icon the window manager and the task bar show for the game window.
bool SetGameWindowIcon(const Image& image);
// Full screen draws its own pointer: the system one is hidden while on.
void SetFullScreenPointerMode(bool on);

// Full screen: the last presentation reached the screen; the window modes: the
// game window has the input focus and is neither hidden nor minimised.
bool DisplayIsActive();

// --- pacing ---------------------------------------------------------------
// True when the frame shown differs from the one on screen before it.
bool PresentFrame();
// PresentFrame in two steps, so that a frame reaches the screen at the moment
// it is due however long it took to draw: DrawFrame draws the frame built so
// far (true when it differs from the one on screen), ShowFrame then puts what
// it drew on the screen. ShowFrame after a DrawFrame that drew nothing does
// nothing.
bool DrawFrame();
void ShowFrame();
// Puts a picture in runs the window's size on the window and presents it
// without making a picture of it, where the renderer draws into the window's
// own pixels (the software one) and nothing is drawn yet for the frame. False
// anywhere else, or where it failed; the next PresentFrame then draws its
// whole frame.
bool PresentRunsDirectly(const PixelRuns& runs);
// Takes the frame drawn so far as the one on screen, without drawing it: for
// the frame PresentRunsDirectly showed, once its picture exists.
void TakeFrameAsShown();
void WaitForFrameCap();  // holds the loop to at most 60 iterations per second
// For a frame in which nothing moves: waits until an event is pending or the
// given number of frame periods has passed since the last frame began, and
// leaves the event for the next poll. Returns at once with the frame cap off.
void WaitForEventOrFrames(int32_t frames);
// Tests and benchmarks step frames without waiting.
void SetFrameCapEnabled(bool enabled);
void SleepMilliseconds(int32_t ms);

// --- pictures ---------------------------------------------------------------
PictureHandle CreatePicture(const Image& image);
// A picture kept as the runs given. Where the renderer draws into the window's
// own pixels, drawing it opaque at its own size writes the runs into the window
// and no texture is made; elsewhere its texture is made when it is drawn.
PictureHandle CreatePictureFromRuns(PixelRuns runs);
// A picture of this size whose pixels come later, a band of rows at a time
// (UpdatePictureRows), so no copy of the whole picture is ever needed.
PictureHandle CreateEmptyPicture(int32_t width, int32_t height);
// Puts rows.height rows of pixels into the picture from row top down.
void UpdatePictureRows(PictureHandle picture, int32_t top, const Image& rows);
// Hands what this frame has drawn so far to the renderer, which then lets go
// of the pictures freed before whose last drawing it still held.
void IssueFrameSoFar();
void FreePicture(PictureHandle picture);
void SetPictureDisplaySize(PictureHandle picture, int32_t width, int32_t height);
bool PictureExists(PictureHandle picture);
void DrawPictureOpaque(PictureHandle picture, int32_t x, int32_t y);
void DrawPictureBlended(PictureHandle picture, int32_t x, int32_t y, uint8_t opacity = 255);
void DrawPictureStretched(PictureHandle picture, int32_t x, int32_t y, int32_t w, int32_t h,
                          uint8_t opacity = 255);
void FillScreenRect(int32_t x, int32_t y, int32_t w, int32_t h, Colour colour);
void ClearScreen(Colour colour);
// The current frame as drawn so far.
bool ReadScreen(Image& out);

// --- still pictures ----------------------------------------------------------
// A part of the frame that stays the same for many frames (the game under a
// panel) is kept as one screen-size picture and drawn as one: the draw calls
// between BeginStillPicture and EndStillPicture are composed into it and the
// picture is drawn in their place, opaque at (0, 0). Later frames making the
// same calls on the same pictures draw only the kept picture; any other call,
// a lost render target or another screen size composes it again. The calls
// must cover the screen (a backdrop first). The result is the pixels the
// calls would have put on the screen.
// 0 when the renderer cannot draw into pictures; free it with FreePicture.
PictureHandle CreateStillPicture();
// With a handle that is no still picture (0), calls go to the screen as usual.
void BeginStillPicture(PictureHandle still);
void EndStillPicture();
// In place of EndStillPicture, for a picture a coming frame will draw: the
// calls are composed into the still picture a band of rows at a time, one band
// per call while they stay the same, and nothing is drawn in this frame. The
// frame that then makes the same calls before EndStillPicture finds them
// composed, or composes only what is left. True once all of it is composed.
bool EndStillPictureAhead();
// Whether the still picture holds all of a composed picture (for tests).
bool StillPictureComposed(PictureHandle still);
// Tests compare frames drawn with and without still pictures.
void SetStillPicturesEnabled(bool enabled);

// --- text -----------------------------------------------------------------
// pixelHeight is the glyph em height in pixels.
FontHandle OpenFontMemory(const std::vector<uint8_t>& bytes, int32_t pixelHeight);
// The font at pixelHeight x scale, not rounded to whole pixels: text drawn at
// a panel's shown size keeps the proportions of its design-size layout.
FontHandle OpenFontMemoryScaled(const std::vector<uint8_t>& bytes, int32_t pixelHeight,
                                double scale);
// The face of an open font at another pixel height, as a new font; 0 if it fails.
FontHandle OpenFontResized(FontHandle font, int32_t pixelHeight);
// The pixel height a font was opened at; 0 for no font.
int32_t OpenedFontHeight(FontHandle font);
void CloseFont(FontHandle font);
void CloseAllFonts();
// Renders one line of UTF-8 text; with a background colour the text box is opaque. Only as
// much as fits maxWidth pixels is rendered, the longest start of the text that does, so no
// text makes a picture wider than the one it is drawn on. False when nothing fits.
bool RenderText(FontHandle font, const std::string& utf8, Colour colour, const Colour* background,
                int32_t maxWidth, Image& out);
int32_t MeasureTextWidth(FontHandle font, const std::string& utf8);

// --- system -----------------------------------------------------------------
// Modal box with one OK button; returns false when it could not be shown. For the end of the
// run only: it may close the display and the video facility first.
bool ShowMessageBox(const std::string& title, const std::string& text);
// The same box from a thread other than the one stuck starting the video facility: the
// video state is left alone, so the box is shown only where it reads nothing of the driver
// being started (none chosen yet, or X11); false otherwise.
bool ShowMessageBoxBesideVideoStart(const std::string& title, const std::string& text);
std::vector<std::string> PreferredLocales();  // e.g. "de_DE", best first

}  // namespace zelvan::platform

#pragma once
// What differs when the game runs in a web page, with the desktop's behaviour elsewhere.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelvan::platform {

// Runs frame until it returns false, then finish, whose result is the run's exit status. On
// the desktop this is a plain loop. In a page each frame is one call from the browser's
// animation callback, and this returns at once to hand the thread back to the browser.
int RunMainLoop(const std::function<bool()>& frame, const std::function<int()>& finish);

// In a page, lets the next frames pass without running the game's frame until an event
// comes or frames have passed: the browser's own wait, as the desktop waits for events.
// Nothing on the desktop.
void IdleUntilEventOrFrames(int32_t frames);

// True in the web build.
bool RunsInBrowser();

// A file of the save folder was replaced: the page copies the folder to the browser's
// storage soon after. Nothing on the desktop.
void NoteSaveFolderChanged();

// True when another tab of the same site already runs the game (the page asked the browser
// before the game started). Always false on the desktop.
bool AnotherTabHoldsTheGame();

// Offers bytes as a file download named name (F2's picture). Nothing on the desktop.
void OfferDownload(const std::string& name, const std::vector<uint8_t>& bytes,
                   const std::string& mimeType);

// Shows a message over the page in place of the game (fatal errors). False on the desktop.
bool ShowPageMessage(const std::string& title, const std::string& text);

// True once after the page's size or devicePixelRatio changed and then held still for a
// moment (a drag of the browser's edge is one change). Always false on the desktop.
bool TakePageResized();

// The page's drawable size in pixels: its viewport in CSS pixels times devicePixelRatio.
// False on the desktop.
bool PageSize(int32_t& width, int32_t& height);

}  // namespace zelvan::platform

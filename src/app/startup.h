#pragma once
#include <string>
#include <vector>

#include "app/game.h"

namespace zelvan::app {

// Start-up, loop and quit: the whole run. Returns the exit code: 1 when a file's latest save
// failed, 0 otherwise.
int RunGame(const std::vector<std::string>& args);
// The start-up sequence alone (tests drive the loop themselves).
void StartUp(Game& game, const std::vector<std::string>& args);
// Start-up's step that loads the studio logo and shows the window with it at
// once, before the other pictures: true where the image went straight into the
// window, before its picture was made (PresentStudioLogoImage).
bool ShowStudioLogoAsLoaded(Game& game);
// The normal quit path: preferences, then progress, then shutdown. When the latest save of
// either file failed (the quit's own included), the reason goes to standard error and the
// result is 1; otherwise 0.
int QuitGame(Game& game);

}  // namespace zelvan::app

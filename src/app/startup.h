#pragma once
#include <string>
#include <vector>

#include "app/game.h"

namespace zelvan::app {

// Start-up, loop and quit: the whole run. Returns the exit code (always 0).
int RunGame(const std::vector<std::string>& args);
// The start-up sequence alone (tests drive the loop themselves).
void StartUp(Game& game, const std::vector<std::string>& args);
// The normal quit path: preferences, then progress, then shutdown.
void QuitGame(Game& game);

}  // namespace zelvan::app

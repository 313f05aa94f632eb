#pragma once
// Recording a session ("--record FILE") and playing one again ("--replay FILE"),
// frame by frame; the file is data/replay_file.h. A replay starts from the
// recorded settings, progress and shuffle seed, saves into a folder of its own
// (never the player's files), checks the frame hashes the file marks and, at
// the end, that the progress file came out as recorded.
#include <cstdint>

#include "app/command_line.h"
#include "app/game.h"

namespace zelvan::app {

// Reads the replay the options name and notes what is to be recorded. False, after
// saying why on standard error, when the game must not start.
bool PrepareSession(Game& game, const SessionOptions& options);
// Start-up, once the preferences are read: a replay's settings stand in for them and its
// saves go to a new folder of its own.
void UseRecordedSettings(Game& game);
// Start-up, once the progress file is read: a replay's progress stands in for it.
void UseRecordedProgress(Game& game);
// Once start-up is done: seeds the shuffle and notes how the session starts. A replay
// whose display opened at another size than the recorded one is refused: false, after
// saying why.
bool BeginSession(Game& game);
// One frame of a session: on the system's input, or on the replay's next frame, recorded
// when recording. A replay that goes otherwise, or runs out of frames, asks to quit.
void RunSessionFrame(Game& game);
// After the quit path: writes the recording; tells whether the replay went as recorded.
// The exit status: status, or 1 when the replay differed or the recording could not be
// written.
int EndSession(Game& game, int status);
// What a frame's picture is made from, as one number: the state, its counters, the
// settings, the progress, the board, the slot row, the flight and the hover.
uint64_t FrameHash(const Game& game);

}  // namespace zelvan::app

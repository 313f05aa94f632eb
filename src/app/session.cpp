/*
 * Records the input of each frame together with hashes of the game state it led to, and plays such
 * a recording back to see whether the same input still leads there. RunGame and StartUp call the
 * steps in a fixed order: PrepareSession before start-up, the two UseRecorded steps within it,
 * BeginSession after it, RunSessionFrame for each frame and EndSession once QuitGame is through.
 * The steps share game.Session, where Played is the replay being checked and Recorded the one
 * being built. Mismatch there stays empty while a replay matches; EndSession turns it into the
 * exit status.
 */
#include "app/session.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "app/frame_loop.h"
#include "app/services.h"
#include "core/board.h"
#include "data/progress.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"

namespace zelvan::app {
using namespace zelvan::base;
using namespace zelvan::core;
using namespace zelvan::data;
using namespace zelvan::platform;

namespace {

// A replay file of more than this is no session of this game.
constexpr size_t kReplayFileLimit = size_t(256) << 20;
// Besides every change of state, a recording marks a frame this often.
constexpr uint32_t kMarkEvery = 600;

// 64-bit FNV-1a: xor in a byte, then multiply by the prime, so the order of the values counts as
// well as the values.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    // Each value goes in as eight bytes, lowest first, whatever the width of its field or the byte
    // order of the machine; -1 becomes eight bytes of 0xFF.
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= uint8_t(uint64_t(v) >> (8 * i));
            h *= 0x100000001b3ull;
        }
    }
    void Add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
        // feeds other bytes than "a" then "bc".
        Add(int64_t(s.size()));
        for (const char c : s) Add(int64_t(uint8_t(c)));
    }
};

void Say(const std::string& text) {
    std::fprintf(stderr, "Zelvan: %s\n", text.c_str());
    std::fflush(stderr);
}

// A folder of its own under the system's temporary one.
bool MakeReplayDir(std::string& dir) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return false;
    std::random_device device;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::filesystem::path p = base / ("zelvan-replay-" + std::to_string(device()));
        // A name already taken gives false without an error, so true means the folder is new and
        // holds no saves of another run.
        if (std::filesystem::create_directory(p, ec)) {
            // The slash matters: file names are appended directly, as in ReplayDir +
            // "Zelvan.save".
            dir = p.string() + "/";
            return true;
        }
    }
    return false;
}

// before is the state ahead of RunFrame. Frames count from 0, so the regular marks fall on frames
// 599, 1199 and so on. The quitting frame is marked too, which lets a replay check the state it
// ends in.
bool MarkedFrame(const Game& game, GameState before, uint32_t frame) {
    return game.Loop.State != before || game.Loop.QuitRequested || (frame + 1) % kMarkEvery == 0;
}

}  // namespace

// Recordings store these hashes, so adding, dropping or reordering a value here makes existing
// ones differ at their first mark. A value that may vary between two runs of the same input, such
// as a clock time, must stay out.
uint64_t FrameHash(const Game& game) {
    Hasher h;
    const FrameLoopState& loop = game.Loop;
    h.Add(int64_t(loop.State));
    h.Add(loop.FrameCounter);
    h.Add(loop.TitleAlpha);
    h.Add(loop.QuitRequested);
    h.Add(game.Layout.TitleWidth);
    const GameSettings& s = game.Settings;
    h.Add(s.Language);
    for (const int64_t v :
         {int64_t(s.Music), int64_t(s.Sounds), int64_t(s.GameScreen), int64_t(s.Resolution),
          int64_t(s.MusicVolume), int64_t(s.ReducedMotion)})
        h.Add(v);
    for (const int8_t level : game.Progress.Levels) h.Add(level);
    const LevelFlow& level = game.Level;
    h.Add(level.CurrentLevel);
    h.Add(level.CurrentSlot);
    const Board& board = level.TheBoard;
    h.Add(board.TileCount);
    for (int32_t l = 0; l <= board.MaxLayer; ++l)
        for (int32_t r = 0; r <= board.MaxRow; ++r)
            for (int32_t c = 0; c <= board.MaxColumn; ++c) {
                const BoardCell& cell = board.Cell(c, r, l);
                h.Add(cell.Picture);
                h.Add(cell.Covered);
            }
    h.Add(level.Slots.NextSlot);
    h.Add(level.Slots.TripleCount);
    for (const SlotRecord& slot : level.Slots.Slots) h.Add(slot.Picture);
    const FlyingTile& f = level.Flight;
    for (const int64_t v :
         {int64_t(f.Flying), int64_t(f.Picture), int64_t(f.X), int64_t(f.Y), int64_t(f.FramesLeft)})
        h.Add(v);
    h.Add(int64_t(level.LastLoss));
    // Only the screen now showing adds its hover, so one left over on another screen makes no
    // difference.
    if (loop.State == GameState::SettingsScreen) {
        h.Add(game.SettingsScreen.HoverIndex);
        const PendingSettings& p = game.SettingsScreen.Pending;
        h.Add(p.Language);
        for (const int64_t v :
             {int64_t(p.Music), int64_t(p.Sounds), int64_t(p.GameScreen), int64_t(p.Resolution)})
            h.Add(v);
    } else if (const ButtonScreen* screen = ScreenButtons(game.Panels.Screens, loop.State)) {
        h.Add(screen->HoverIndex);
    }
    return h.h;
}

bool PrepareSession(Game& game, const SessionOptions& options) {
    SessionState& session = game.Session;
    if (!options.Error.empty()) {
        Say(options.Error);
        return false;
    }
    // Set ahead of the early return below, since a plain recording names no replay.
    session.Recording = !options.Record.empty();
    session.RecordPath = options.Record;
    if (options.Replay.empty()) return true;
    std::string bytes, why;
    if (!ReadWholeFile(options.Replay, kReplayFileLimit, bytes)) {
        Say("cannot replay " + options.Replay + ": it cannot be read");
        return false;
    }
    if (!DecodeReplay(bytes, session.Played, why)) {
        Say("cannot replay " + options.Replay + ": " + why);
        return false;
    }
    if (!MakeReplayDir(session.ReplayDir)) {
        Say("cannot replay " + options.Replay + ": no folder for its saves");
        return false;
    }
    // Set last, so later steps that find Replaying true can count on a decoded Played and an
    // existing ReplayDir.
    session.Replaying = true;
    return true;
}

// Has to run before ScanAndLoadLanguage, which ends the game while AlreadyRunning is set.
void UseRecordedSettings(Game& game) {
    if (!game.Session.Replaying) return;
    game.Settings = game.Session.Played.Settings;
    game.Dirs.SaveTo = game.Session.ReplayDir;
    // The replay touches none of the files the running copy plays on.
    game.AlreadyRunning = false;
}

void UseRecordedProgress(Game& game) {
    if (game.Session.Replaying) game.Progress = game.Session.Played.Progress;
}

bool BeginSession(Game& game) {
    SessionState& session = game.Session;
    if (!session.Recording && !session.Replaying) return true;
    const ReplayFile& played = session.Played;
    // The layout is computed for the display and FrameHash takes in its TitleWidth, so another
    // size could fail the marks though play went the same.
    if (session.Replaying &&
        (played.ScreenWidth != game.ScreenWidth || played.ScreenHeight != game.ScreenHeight)) {
        Say("cannot replay: it was recorded at " + std::to_string(played.ScreenWidth) + "x" +
            std::to_string(played.ScreenHeight) + " and this display opens at " +
            std::to_string(game.ScreenWidth) + "x" + std::to_string(game.ScreenHeight));
        return false;
    }
    const uint32_t seed = session.Replaying ? played.Seed : std::random_device{}();
    SeedGameRng(seed);
    // The logo counts frames, not the time start-up took.
    game.Loop.LogoTimed = false;
    if (session.Replaying && VideoShowsNothing()) SetFrameCapEnabled(false);
    // Taken after start-up, so this is what the first frame really runs on.
    if (session.Recording) {
        ReplayFile& r = session.Recorded;
        r.Seed = seed;
        r.Settings = game.Settings;
        r.Progress = game.Progress;
        r.ScreenWidth = game.ScreenWidth;
        r.ScreenHeight = game.ScreenHeight;
    }
    return true;
}

void RunSessionFrame(Game& game) {
    SessionState& session = game.Session;
    const ReplayFile& played = session.Played;
    FrameInput input = ReadFrameInput(game.Settings.GameScreen == kFullScreen);
    // The system's own input only keeps its queue moving.
    if (session.Replaying) {
        // Made on the first frame and kept in the session, so each call goes on where the last one
        // stopped.
        if (!session.NextFrames) session.NextFrames.emplace(played.Frames);
        if (!session.NextFrames->Next(input)) {
            session.Mismatch = "the recorded frames ran out before the session quit";
            game.Loop.QuitRequested = true;
            return;
        }
    }
    const uint32_t frame = session.Frame++;
    const GameState before = game.Loop.State;
    RunFrame(game, input);
    if (session.Recording) {
        session.Recorded.Frames.Add(input);
        if (MarkedFrame(game, before, frame))
            session.Recorded.Marks.push_back({frame, FrameHash(game)});
    }
    if (!session.Replaying) return;
    // Marks are expected in rising frame order, and NextMark only moves forward. With marks at 599
    // and 742, nothing is compared until frame 599, and then the one for 742 is next.
    for (; session.NextMark < played.Marks.size() && played.Marks[session.NextMark].Frame <= frame;
         ++session.NextMark)
        if (played.Marks[session.NextMark].Frame == frame &&
            played.Marks[session.NextMark].Hash != FrameHash(game)) {
            session.Mismatch = "frame " + std::to_string(frame) +
                               " differs from the recorded one (now in state " +
                               std::to_string(int(game.Loop.State)) + ")";
            game.Loop.QuitRequested = true;
        }
    // A replay has to quit on its last recorded frame: with 120 recorded, quitting in frame 99,
    // counted from 0, reports "frame 100 of 120". A failed mark also sets QuitRequested, so the
    // test for an empty Mismatch keeps that reason from being replaced.
    if (game.Loop.QuitRequested && session.Mismatch.empty() && frame + 1 != played.Frames.Count())
        session.Mismatch = "the session quit at frame " + std::to_string(frame + 1) + " of " +
                           std::to_string(played.Frames.Count());
}

// status is QuitGame's result, so the 1 of a failed save survives a session that went well.
// QuitGame must come first, as it writes the progress file a replay reads back here.
int EndSession(Game& game, int status) {
    SessionState& session = game.Session;
    if (session.Recording) {
        session.Recorded.FinalProgress = FormatProgress(game.Progress);
        std::string failure;
        if (!WriteFileReplacing(session.RecordPath, EncodeReplay(session.Recorded), &failure)) {
            Say("the session could not be written to " + session.RecordPath + ": " + failure);
            status = 1;
        }
    }
    if (session.Replaying) {
        std::string saved;
        // An unreadable file counts as a difference; the comparison is byte for byte.
        if (session.Mismatch.empty() &&
            (!ReadWholeFile(session.ReplayDir + "Zelvan.save", kReplayFileLimit, saved) ||
             saved != session.Played.FinalProgress))
            session.Mismatch = "the progress file came out otherwise";
        std::error_code ec;
        // Only now that the saved progress has been read. A failed removal is passed over and does
        // not change the result.
        std::filesystem::remove_all(session.ReplayDir, ec);
        if (!session.Mismatch.empty()) {
            Say("the replay went otherwise: " + session.Mismatch);
            status = 1;
        } else {
            Say("the replay went as recorded: " + std::to_string(session.Played.Frames.Count()) +
                " frames, " + std::to_string(session.Played.Marks.size()) + " marks");
        }
    }
    return status;
}

}  // namespace zelvan::app

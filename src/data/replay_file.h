#pragma once
// A recorded session ("zelvan --record FILE"): how it started and the input of
// every frame, so "zelvan --replay FILE" can play it again frame by frame.
//
// The file, version 1; integers little-endian, i for signed:
//   8 bytes   "ZELVANRP"
//   u16       version, 1
//   u32       the seed of the fruit shuffle's generator
//   u8 + n    the language id: its length, then its bytes
//   6 x u8    Music, Sounds, GameScreen, Resolution, MusicVolume, ReducedMotion
//   4 x i8    the four progress slots' levels
//   2 x u16   the screen width and height the display was opened at
//   u32       the number of frames, then each frame:
//     u8        flags: 1 active, 2 left button down, 4 the system gave events,
//               8 pointer moved, 16 window events, 32 key releases, 64 held keys changed,
//               128 navigation
//     2 x i16   the pointer, when it moved (flag 8)
//     u8 + n    the window events, when flag 16 (WindowEvent values)
//     u8 + n    the keys released, when flag 32 (platform/frame_input.h codes)
//     u8 + n    every key held now, when flag 64
//     u8 + n    the navigation moves, when flag 128 (NavAction values); the count's
//               top bit says a game controller gave them
//   u32       the number of marks, then each: u32 frame index, u64 the frame's hash
//             (marks in rising frame order, each below the number of frames)
//   u16 + n   the progress file the session ended with
//   u64       FNV-1a of every byte before it
// A file that is cut short, damaged, of another version or that says
// something impossible is refused as a whole, with the reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"
#include "platform/frame_input.h"

namespace zelvan::data {

struct ReplayMark {
    uint32_t Frame = 0;  // counted from 0: the hash after this frame's run
    uint64_t Hash = 0;
};

// The frames of a session, kept coded as the file holds them (a byte or two for most
// frames), so an hour of play takes a few hundred kilobytes.
class ReplayFrames {
  public:
    void Add(const platform::FrameInput& frame);
    uint32_t Count() const { return count_; }
    // The frames one after the other, from the first.
    class Reader {
      public:
        explicit Reader(const ReplayFrames& frames) : frames_(&frames) {}
        // False after the last frame.
        bool Next(platform::FrameInput& frame);

      private:
        const ReplayFrames* frames_;
        size_t at_ = 0;
        uint32_t read_ = 0;
        platform::FrameInput last_;
    };

  private:
    friend bool DecodeReplay(std::string_view, struct ReplayFile&, std::string&);
    friend std::string EncodeReplay(const struct ReplayFile&);
    std::string bytes_;
    platform::FrameInput last_;
    uint32_t count_ = 0;
};

struct ReplayFile {
    uint32_t Seed = 0;
    core::GameSettings Settings;
    core::ProgressSlots Progress;
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    ReplayFrames Frames;
    std::vector<ReplayMark> Marks;
    std::string FinalProgress;  // the progress file's bytes at the end
};

inline constexpr uint16_t kReplayVersion = 1;
// More than a day at 60 frames a second is no session of this game.
inline constexpr uint32_t kReplayMaxFrames = 60u * 60u * 60u * 24u;

// The file's bytes. Window events, releases and held keys past 255 in one frame are
// cut to 255; a frame's "system gave events" is kept as a yes or no.
std::string EncodeReplay(const ReplayFile& replay);
// False, with why in error, for any file EncodeReplay could not have written.
bool DecodeReplay(std::string_view bytes, ReplayFile& out, std::string& error);
// The file's last eight bytes for the bytes before them (FNV-1a, 64 bits).
uint64_t ReplayChecksum(std::string_view bytes);

}  // namespace zelvan::data

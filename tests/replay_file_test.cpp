/*
 * Checks the replay format by a round trip and by refusals, then the command-line options that
 * name replay files. One small session feeds both format tests: it is encoded, read back and
 * compared, or its bytes are altered at known offsets and must be refused. The closing checksum
 * would hide the finer reasons for refusal, so most altered files get a new sum first. A refused
 * file must leave the caller's ReplayFile as it was.
 */
#include "data/replay_file.h"

#include <gtest/gtest.h>

#include <string>

#include "app/command_line.h"
#include "data/progress.h"

using namespace zelvan::data;
using namespace zelvan::platform;

namespace {

// Two frames that use every field: at rest, then a click with keys.
ReplayFile SmallSession() {
    ReplayFile r;
    r.Seed = 0xdeadbeef;
    r.Settings = zelvan::core::GameSettings{
        "pl_PL", zelvan::core::kOff, zelvan::core::kOn, zelvan::core::kBorderless, 9, 35};
    r.Settings.ReducedMotion = zelvan::core::kOn;
    // 77 is the highest level accepted here: the refusal test puts "N", which is byte 78, in this
    // slot and expects it to be out of range.
    r.Progress.Levels = {77, 3, 0, 1};
    r.ScreenWidth = 1920;
    r.ScreenHeight = 1080;
    FrameInput rest;
    rest.Active = true;
    rest.PointerX = -5;  // beside the window
    // Too large for a signed 16-bit field, so it reads back as 32767, while -5 fits and stays as
    // it is.
    rest.PointerY = 40000;
    FrameInput click;
    click.Active = true;
    click.LeftDown = true;
    click.Taken = 1;
    click.PointerX = 1919;
    click.PointerY = 0;
    click.Events = {WindowEvent::Deactivated, WindowEvent::LeftButtonReleased, WindowEvent::Close};
    click.Released[kKeyEscape] = true;
    click.Released[kKeyDown] = true;
    click.Held[kKeyPadPlus] = true;
    click.Held[kKeyM] = true;
    click.Navigation = {NavAction::Left, NavAction::Activate, NavAction::Pause};
    click.FromController = true;
    FrameInput held = ContinuedInput(click);  // the keys still down, nothing new
    // The closing default frame lets go of whatever the frames before it held, so the encoding
    // must carry releases as well as presses.
    for (const FrameInput& f : {rest, click, held, FrameInput{}}) r.Frames.Add(f);
    // The marks sit on the first and last of the four frames, and the second hash sets all 64
    // bits, so a narrower field would show.
    r.Marks = {{0, 1}, {3, 0xffffffffffffffffull}};
    r.FinalProgress = FormatProgress(r.Progress);
    return r;
}

// The same bytes with the closing sum made again, as a tool that writes nonsense would.
std::string Resummed(std::string bytes) {
    // Drops the old 8-byte sum, which is not part of what is summed. The input needs at least 8
    // bytes, or the unsigned subtraction wraps round to a huge size.
    bytes.resize(bytes.size() - 8);
    const uint64_t sum = ReplayChecksum(bytes);
    // The sum is stored low byte first: 0x0102 becomes 02 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) bytes.push_back(char(uint8_t(sum >> (8 * i))));
    return bytes;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
    const ReplayFile r = SmallSession();
    const std::string bytes = EncodeReplay(r);
    // The length is given because the text ends in a zero byte, at which a plain C string would
    // stop. The two bytes after the name are version 1, low byte first.
    EXPECT_EQ(bytes.substr(0, 10), std::string("ZELVANRP\x01\x00", 10));
    ReplayFile back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(bytes, back, error)) << error;
    EXPECT_EQ(back.Seed, r.Seed);
    EXPECT_EQ(back.Settings.Language, "pl_PL");
    EXPECT_EQ(back.Settings.GameScreen, 2);
    EXPECT_EQ(back.Settings.Resolution, 9);
    EXPECT_EQ(back.Settings.MusicVolume, 35);
    EXPECT_EQ(back.Settings.ReducedMotion, zelvan::core::kOn);
    EXPECT_EQ(back.Progress.Levels, r.Progress.Levels);
    EXPECT_EQ(back.ScreenWidth, 1920);
    EXPECT_EQ(back.ScreenHeight, 1080);
    ASSERT_EQ(back.Frames.Count(), r.Frames.Count());
    // Frames are read in order through a Reader, so two readers walk in step, one over the
    // session's own frames and one over the decoded ones.
    ReplayFrames::Reader wanted(r.Frames), read(back.Frames);
    FrameInput want, got;
    for (uint32_t i = 0; i < r.Frames.Count(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(wanted.Next(want));
        ASSERT_TRUE(read.Next(got));
        EXPECT_EQ(got.Events, want.Events);
        // The pointer is kept in 16 bits.
        EXPECT_EQ(got.PointerX, std::clamp(want.PointerX, -32768, 32767));
        EXPECT_EQ(got.PointerY, std::clamp(want.PointerY, -32768, 32767));
        EXPECT_EQ(got.LeftDown, want.LeftDown);
        EXPECT_EQ(got.Active, want.Active);
        EXPECT_EQ(got.Released, want.Released);
        EXPECT_EQ(got.Held, want.Held);
        // Only whether anything was taken has to survive the file, not the count.
        EXPECT_EQ(got.Taken > 0, want.Taken > 0);
        EXPECT_EQ(got.Navigation, want.Navigation);
        EXPECT_EQ(got.FromController, want.FromController);
    }
    EXPECT_FALSE(read.Next(got));
    ASSERT_EQ(back.Marks.size(), 2u);
    EXPECT_EQ(back.Marks[1].Frame, 3u);
    EXPECT_EQ(back.Marks[1].Hash, 0xffffffffffffffffull);
    EXPECT_EQ(back.FinalProgress, "77\r\n3\r\n0\r\n1\r\n");
    // Encoding again must give the same bytes, which also covers what is not compared above, such
    // as the first mark. The clamped pointer does not disturb this, since 32767 is what was
    // written the first time.
    EXPECT_EQ(EncodeReplay(back), bytes);
}

// Every file the writer could not have made is refused with its reason, and nothing
// of it is taken.
TEST(ReplayFile, RefusesWhatIsCutShortDamagedOrImpossible) {
    const std::string good = EncodeReplay(SmallSession());
    // Offsets in the file: the version at 8, the seed at 10, the language's length at 14.
    // Music, Sounds, GameScreen, Resolution, volume, reduced motion
    const size_t settings = 14 + 1 + 5;
    // With "pl_PL" the settings start at 20, and 6 bytes of settings, 4 of levels and 4 of screen
    // size put the frame count at 34. The first frame follows its 4 bytes, at 38. Another language
    // length in SmallSession would move these offsets.
    const size_t frameCount = settings + 6 + 4 + 4;
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // Altered bytes without a new sum stop at the checksum. With one they reach the check meant:
    // 0x65 is a volume of 101, and ff ff ff 7f, low byte first, is a count of 2147483647 frames.
    std::vector<Case> cases = {
        {"empty", "", "it is not a Zelvan replay"},
        {"another file", "\x89PNG\r\n\x1a\n and more bytes", "it is not a Zelvan replay"},
        {"another version", Resummed(std::string(good).replace(8, 1, "\x02")),
         "it is a replay of another version"},
        {"a flipped bit", std::string(good).replace(frameCount + 6, 1, "\x7f"),
         "it is damaged or cut short"},
        {"bytes after the end", good + "x", "it is damaged or cut short"},
        {"bytes after the end, summed",
         Resummed(good.substr(0, good.size() - 8) + "x" + good.substr(good.size() - 8)),
         "it goes on after its end"},
        {"a language that is no id", Resummed(std::string(good).replace(15, 1, "/")),
         "its language is no language id"},
        {"screen mode 3", Resummed(std::string(good).replace(settings + 2, 1, "\x03")),
         "its settings are out of range"},
        {"volume 101", Resummed(std::string(good).replace(settings + 4, 1, "\x65")),
         "its settings are out of range"},
        {"reduced motion 2", Resummed(std::string(good).replace(settings + 5, 1, "\x02")),
         "its settings are out of range"},
        {"a slot past the last level", Resummed(std::string(good).replace(settings + 6, 1, "N")),
         "its progress is out of range"},
        {"more frames than the file holds",
         Resummed(std::string(good).replace(frameCount, 4, std::string("\xff\x00\x00\x00", 4))),
         "it is cut short"},
        {"a day of frames and more",
         Resummed(std::string(good).replace(frameCount, 4, std::string("\xff\xff\xff\x7f", 4))),
         "it holds more frames than any session"},
        // The first frame's pointer then reads as a list of moves: 0xff is none.
        {"an unknown move", Resummed(std::string(good).replace(frameCount + 4, 1, "\x81")),
         "a frame has a move no version knows"},
    };
    // Every cut, summed again or not.
    for (size_t n = 0; n + 1 < good.size(); ++n) {
        cases.push_back({"cut", good.substr(0, n), nullptr});
        // Resummed removes 8 bytes, so from 19 on at least 11 remain, which is past the 10 bytes
        // of name and version.
        if (n > 18) cases.push_back({"cut, summed", Resummed(good.substr(0, n)), nullptr});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
        ReplayFile out;
        // A value the session does not use: finding 7 afterwards shows that the refused file's
        // seed was not taken.
        out.Seed = 7;
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.bytes, out, error));
        // A cut has no fixed reason, since that depends on where it falls; it must only give some
        // reason.
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.Seed, 7u);
        EXPECT_EQ(out.Frames.Count(), 0u);
    }
}

TEST(SessionOptions, RecordAndReplayTakeAFileEach) {
    using zelvan::app::ReadSessionOptions;
    struct Case {
        std::vector<std::string> args;
        const char* record;
        const char* replay;
        const char* error;
    };
    // An error does not clear what was already read: a repeated --record keeps the first name, and
    // the clash of equal names keeps both. An empty argument counts as no file name, and the log
    // switches are passed over.
    const Case cases[] = {
        {{}, "", "", ""},
        {{"/LOG", "--record", "a.zrp"}, "a.zrp", "", ""},
        {{"--replay", "b.zrp", "--log"}, "", "b.zrp", ""},
        {{"--replay", "b.zrp", "--record", "c.zrp"}, "c.zrp", "b.zrp", ""},
        {{"--record"}, "", "", "--record needs a file name"},
        {{"--replay", ""}, "", "", "--replay needs a file name"},
        {{"--record", "a", "--record", "b"}, "a", "", "--record is given twice"},
        {{"--record", "a", "--replay", "a"}, "a", "a", "--record and --replay name the same file"},
    };
    for (const Case& c : cases) {
        const zelvan::app::SessionOptions o = ReadSessionOptions(c.args);
        EXPECT_EQ(o.Record, c.record);
        EXPECT_EQ(o.Replay, c.replay);
        EXPECT_EQ(o.Error, c.error);
    }
}

}  // namespace

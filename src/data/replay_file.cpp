/*
 * Packs a recorded session into a compact byte string and unpacks it again with checks.
 * ReplayFrames::Add stores a frame as its difference from the one before, so frames can be read
 * back only in order from the first, as Reader::Next and DecodeReplay do. WriteFrame and ReadFrame
 * mirror each other, as do EncodeReplay and DecodeReplay: a change to the order or width of a
 * field on one side needs the same change on the other. A checksum over all bytes before it closes
 * the file.
 */
#include "data/replay_file.h"

#include <algorithm>
#include <cstring>

namespace zelvan::data {
using namespace zelvan::core;
using namespace zelvan::platform;

namespace {

constexpr char kMagic[8] = {'Z', 'E', 'L', 'V', 'A', 'N', 'R', 'P'};

// The first byte of a stored frame. The first three flags carry their value themselves; the other
// five announce a block that follows. All eight bits are in use, so another flag would need a
// wider field.
enum : uint8_t {
    kActive = 1,
    kLeftDown = 2,
    kTaken = 4,
    kPointerMoved = 8,
    kEvents = 16,
    kReleases = 32,
    kHeldChanged = 64,
    kNavigation = 128,
};

// Appends numbers low byte first, whatever the machine's own byte order: U16(0x1234) gives 0x34
// 0x12. U8 and U16 keep only the low bits of what they are given.
struct ByteWriter {
    std::string out;
    void U8(uint32_t v) { out.push_back(char(uint8_t(v))); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void U64(uint64_t v) {
        U32(uint32_t(v));
        U32(uint32_t(v >> 32));
    }
    // Clamps instead of wrapping, so a coordinate of 40000 is stored as 32767 rather than turning
    // negative.
    void I16(int32_t v) { U16(uint16_t(int16_t(std::clamp(v, -32768, 32767)))); }
    void Bytes(std::string_view b) { out.append(b); }
};

// Reads what ByteWriter wrote. The first read past the end clears ok for good, and from then on
// numbers come back as 0 and Bytes as empty, so a caller can read several fields and test ok once
// afterwards.
struct ByteReader {
    std::string_view in;
    size_t at = 0;
    bool ok = true;
    bool Need(size_t n) {
        // The subtraction relies on at never exceeding in.size(); whoever sets at or in directly
        // must keep to that.
        if (!ok || in.size() - at < n) ok = false;
        return ok;
    }
    uint32_t U8() {
        if (!Need(1)) return 0;
        return uint8_t(in[at++]);
    }
    uint32_t U16() {
        // The low half is read in a statement of its own because C++ does not fix which operand of
        // | is evaluated first.
        const uint32_t lo = U8();
        return lo | (U8() << 8);
    }
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | (U16() << 16);
    }
    uint64_t U64() {
        const uint64_t lo = U32();
        return lo | (uint64_t(U32()) << 32);
    }
    int32_t I16() { return int16_t(uint16_t(U16())); }
    std::string_view Bytes(size_t n) {
        if (!Need(n)) return {};
        const std::string_view b = in.substr(at, n);
        at += n;
        return b;
    }
};

// The keys set in a table, as a count and the codes.
void WriteKeys(ByteWriter& w, const std::array<bool, kKeyCodeCount>& keys) {
    std::vector<uint8_t> codes;
    // Stops at 255 codes so that the count fits its single byte.
    for (size_t k = 0; k < keys.size() && codes.size() < 255; ++k)
        if (keys[k]) codes.push_back(uint8_t(k));
    w.U8(uint32_t(codes.size()));
    for (uint8_t c : codes) w.U8(c);
}

void ReadKeys(ByteReader& r, std::array<bool, kKeyCodeCount>& keys) {
    keys.fill(false);
    const uint32_t n = r.U8();
    // Testing r.ok ends the loop at the first missing byte instead of running through the
    // announced count.
    for (uint32_t i = 0; i < n && r.ok; ++i) keys[size_t(r.U8())] = true;
}

// An empty id passes, since all_of is true for an empty range.
bool LanguageIdLooksRight(std::string_view id) {
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

void WriteFrame(ByteWriter& w, const FrameInput& last, const FrameInput& f) {
    // A frame that changes nothing costs one byte. An active one whose pointer moves to (300, 200)
    // has flags 1 + 8 = 9 and takes five: 09 2C 01 C8 00.
    uint8_t flags = 0;
    if (f.Active) flags |= kActive;
    if (f.LeftDown) flags |= kLeftDown;
    if (f.Taken > 0) flags |= kTaken;
    if (f.PointerX != last.PointerX || f.PointerY != last.PointerY) flags |= kPointerMoved;
    if (!f.Events.empty()) flags |= kEvents;
    if (std::find(f.Released.begin(), f.Released.end(), true) != f.Released.end())
        flags |= kReleases;
    // Held is compared with the previous frame because keys tend to stay down, while Released is
    // stored whenever a key is set in it.
    if (f.Held != last.Held) flags |= kHeldChanged;
    if (!f.Navigation.empty()) flags |= kNavigation;
    w.U8(flags);
    if (flags & kPointerMoved) {
        w.I16(f.PointerX);
        w.I16(f.PointerY);
    }
    if (flags & kEvents) {
        const size_t n = std::min<size_t>(f.Events.size(), 255);
        w.U8(uint32_t(n));
        for (size_t i = 0; i < n; ++i) w.U8(uint32_t(f.Events[i]));
    }
    if (flags & kReleases) WriteKeys(w, f.Released);
    if (flags & kHeldChanged) WriteKeys(w, f.Held);
    if (flags & kNavigation) {
        const size_t n = std::min<size_t>(f.Navigation.size(), 127);
        // The count has seven bits, and the eighth tells whether the moves came from a controller:
        // three such moves give 0x83. That is why the list is cut at 127.
        w.U8(uint32_t(n) | (f.FromController ? 0x80u : 0u));
        for (size_t i = 0; i < n; ++i) w.U8(uint32_t(f.Navigation[i]));
    }
}

// One frame after last; false, with why, for a frame no writer makes.
bool ReadFrame(ByteReader& r, const FrameInput& last, FrameInput& in, std::string& error) {
    in = FrameInput{};
    const uint32_t flags = r.U8();
    in.Active = flags & kActive;
    in.LeftDown = flags & kLeftDown;
    in.Taken = (flags & kTaken) ? 1 : 0;
    // Pointer and held keys carry over from the previous frame unless their blocks follow; the
    // other fields start afresh.
    in.PointerX = last.PointerX;
    in.PointerY = last.PointerY;
    in.Held = last.Held;
    if (flags & kPointerMoved) {
        in.PointerX = r.I16();
        in.PointerY = r.I16();
    }
    if (flags & kEvents) {
        const uint32_t n = r.U8();
        for (uint32_t e = 0; e < n && r.ok; ++e) {
            const uint32_t event = r.U8();
            // r.ok is tested first because a read past the end also gives 0, and that should be
            // reported as a short file, not as an unknown event.
            if (r.ok && (event == 0 || event > uint32_t(WindowEvent::PageResized))) {
                error = "a frame has a window event no version knows";
                return false;
            }
            in.Events.push_back(WindowEvent(event));
        }
    }
    if (flags & kReleases) ReadKeys(r, in.Released);
    if (flags & kHeldChanged) ReadKeys(r, in.Held);
    if (flags & kNavigation) {
        const uint32_t count = r.U8();
        in.FromController = (count & 0x80u) != 0;
        for (uint32_t i = 0; i < (count & 0x7fu) && r.ok; ++i) {
            const uint32_t action = r.U8();
            if (r.ok && action > uint32_t(NavAction::Pause)) {
                error = "a frame has a move no version knows";
                return false;
            }
            in.Navigation.push_back(NavAction(action));
        }
    }
    // True does not mean the frame was complete: a cut-off one shows only in r.ok, which callers
    // have to test as well.
    return true;
}

}  // namespace

void ReplayFrames::Add(const FrameInput& frame) {
    ByteWriter w;
    WriteFrame(w, last_, frame);
    bytes_ += w.out;
    last_ = frame;
    // The next difference looks only at the pointer and Held, so the copy need not keep its
    // events.
    last_.Events.clear();
    count_ += 1;
}

bool ReplayFrames::Reader::Next(FrameInput& frame) {
    if (read_ >= frames_->count_) return false;
    // The view is made anew on each call, so none is left dangling if bytes_ grows between calls.
    // The position moves on only after a frame was read in full.
    ByteReader r{frames_->bytes_};
    r.at = at_;
    std::string error;
    // The bytes were read once already, when the file was taken or the frames added.
    if (!ReadFrame(r, last_, frame, error) || !r.ok) return false;
    at_ = r.at;
    read_ += 1;
    last_ = frame;
    return true;
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64. The
// cast to uint8_t keeps a negative char from flipping the upper bits.
uint64_t ReplayChecksum(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= uint8_t(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string EncodeReplay(const ReplayFile& replay) {
    ByteWriter w;
    w.Bytes(std::string_view(kMagic, sizeof kMagic));
    w.U16(kReplayVersion);
    w.U32(replay.Seed);
    // Cut to 255 bytes because the length goes into one byte.
    const std::string language = replay.Settings.Language.substr(0, 255);
    w.U8(uint32_t(language.size()));
    w.Bytes(language);
    const GameSettings& s = replay.Settings;
    for (const int32_t v :
         {int32_t(s.Music), int32_t(s.Sounds), int32_t(s.GameScreen), int32_t(s.Resolution),
          int32_t(s.MusicVolume), int32_t(s.ReducedMotion)})
        w.U8(uint32_t(v));
    for (const int8_t level : replay.Progress.Levels) w.U8(uint8_t(level));
    w.U16(uint32_t(replay.ScreenWidth));
    w.U16(uint32_t(replay.ScreenHeight));

    w.U32(replay.Frames.count_);
    w.Bytes(replay.Frames.bytes_);
    w.U32(uint32_t(replay.Marks.size()));
    for (const ReplayMark& m : replay.Marks) {
        w.U32(m.Frame);
        w.U64(m.Hash);
    }
    const std::string progress = replay.FinalProgress.substr(0, 65535);
    w.U16(uint32_t(progress.size()));
    w.Bytes(progress);
    // Has to come last: it sums up what w holds so far, from the magic to the final progress.
    w.U64(ReplayChecksum(w.out));
    return w.out;
}

bool DecodeReplay(std::string_view bytes, ReplayFile& out, std::string& error) {
    const auto fail = [&error](const char* why) {
        error = why;
        return false;
    };
    // The smallest length is magic, version and sum, 8 + 2 + 8 = 18 bytes; it also keeps the
    // size() - 8 below from wrapping around.
    if (bytes.size() < sizeof kMagic + 2 + 8 ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("it is not a Zelvan replay");
    ByteReader r{bytes};
    r.at = sizeof kMagic;
    const uint32_t version = r.U16();
    // Comes before the sum, so a file of another version is named as that even if its end is laid
    // out differently.
    if (version != kReplayVersion) return fail("it is a replay of another version");
    // The sum first: a damaged file is named so, whatever its damage looks like.
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    ByteReader sum{bytes};
    sum.at = bytes.size() - 8;
    if (sum.U64() != ReplayChecksum(body)) return fail("it is damaged or cut short");
    // From here on the reader ends before the sum, so no field can be filled from its bytes.
    r.in = body;

    ReplayFile f;
    f.Seed = r.U32();
    const std::string_view language = r.Bytes(r.U8());
    if (!LanguageIdLooksRight(language)) return fail("its language is no language id");
    f.Settings.Language = std::string(language);
    // Separate statements and declarators fix the reading order, which has to match the list in
    // EncodeReplay. The values are checked as plain numbers before they are cast to their enums.
    const uint32_t music = r.U8(), sounds = r.U8(), screen = r.U8();
    f.Settings.Resolution = int32_t(r.U8());
    f.Settings.MusicVolume = int32_t(r.U8());
    const uint32_t motion = r.U8();
    if (music > 1 || sounds > 1 || screen > 2 || f.Settings.Resolution > 9 ||
        f.Settings.MusicVolume > 100 || motion > 1)
        return fail("its settings are out of range");
    f.Settings.Music = OnOff(music);
    f.Settings.Sounds = OnOff(sounds);
    f.Settings.GameScreen = ScreenMode(screen);
    f.Settings.ReducedMotion = OnOff(motion);
    for (int8_t& level : f.Progress.Levels) {
        level = int8_t(r.U8());
        // A stored byte of 128 or more turns negative in int8_t, which is why the lower bound is
        // tested too.
        if (level < 0 || level > 77) return fail("its progress is out of range");
    }
    f.ScreenWidth = int32_t(r.U16());
    f.ScreenHeight = int32_t(r.U16());
    if (r.ok && (f.ScreenWidth == 0 || f.ScreenHeight == 0)) return fail("its screen has no size");

    const uint32_t frames = r.U32();
    if (frames > kReplayMaxFrames) return fail("it holds more frames than any session");
    // Every frame takes a byte at least.
    if (r.ok && frames > body.size() - r.at) return fail("it is cut short");
    const size_t framesStart = r.at;
    FrameInput last, in;
    for (uint32_t i = 0; i < frames && r.ok; ++i) {
        // ReadFrame has already set error here. Reading the frames now finds bad ones early and
        // also shows where their bytes end, as no length is stored.
        if (!ReadFrame(r, last, in, error)) return false;
        last = in;
    }
    if (!r.ok) return fail("it is cut short");
    f.Frames.bytes_ = std::string(body.substr(framesStart, r.at - framesStart));
    f.Frames.count_ = frames;
    // Lets a later Add go on from the last decoded frame with the right differences.
    f.Frames.last_ = last;
    const uint32_t marks = r.U32();
    if (r.ok && marks > body.size() - r.at) return fail("it is cut short");
    for (uint32_t i = 0; i < marks && r.ok; ++i) {
        ReplayMark m;
        m.Frame = r.U32();
        m.Hash = r.U64();
        // Marks must rise strictly and point at existing frames: with 100 frames, 30 then 60
        // passes, while 60 twice or a mark at 100 fails.
        if (r.ok && (m.Frame >= frames || (!f.Marks.empty() && m.Frame <= f.Marks.back().Frame)))
            return fail("its marks are out of order");
        f.Marks.push_back(m);
    }
    f.FinalProgress = std::string(r.Bytes(r.U16()));
    if (!r.ok) return fail("it is cut short");
    // Leftover bytes are refused even though the sum matched, so the fields must account for the
    // whole body.
    if (r.at != body.size()) return fail("it goes on after its end");
    // The result is built in f and moved over only here, so out stays as it was on failure.
    out = std::move(f);
    return true;
}

}  // namespace zelvan::data

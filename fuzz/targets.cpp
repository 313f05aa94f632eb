#include "fuzz/targets.h"

#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "audio/audio.h"
#include "base/archive.h"
#include "base/cursor_file.h"
#include "base/image.h"
#include "base/tagged_text.h"
#include "data/languages.h"
#include "data/preference_file.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "data/replay_file.h"

namespace zelvan::fuzz {
using namespace zelvan::base;
using namespace zelvan::core;
using namespace zelvan::data;
using namespace zelvan::audio;

namespace {

namespace fs = std::filesystem;

// A property the parser promises; breaking it is a finding like a crash.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

std::string_view Text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The readers that take a path get the input through this process's own directory.
const fs::path& ScratchDirectory() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("zelvan-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ScratchDirectory(), ignored);
        });
        return d;
    }();
    return dir;
}

void WriteScratch(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

void RunPreferenceFile(const uint8_t* data, size_t size) {
    const PreferenceFile file = ParsePreferenceText(Text(data, size));
    for (const PreferenceGroup& group : file.Groups) {
        for (const PreferenceEntry& entry : group.Entries) {
            ReadPreferenceNumber(&group, entry.Key, 7);
            ParsePreferenceNumber(entry.Value);
        }
    }
    // The settings read from any file are in range, and survive being saved and read back.
    const fs::path dir = ScratchDirectory() / "prefs";
    fs::create_directories(dir);
    WriteScratch(dir / "Zelvan.prefs", data, size);
    GameSettings read;
    if (!ReadPreferences(dir.string() + "/", read)) return;
    Require(InRange(read.Music, 0, 1) && InRange(read.Sounds, 0, 1) &&
                InRange(read.GameScreen, 0, 2) && InRange(read.Resolution, 0, 9) &&
                InRange(read.MusicVolume, 0, 100),
            "preferences in range");
    Require(WritePreferences(dir.string() + "/", read), "preferences written");
    GameSettings again;
    Require(ReadPreferences(dir.string() + "/", again), "preferences read back");
    Require(again.Language == read.Language && again.Music == read.Music &&
                again.Sounds == read.Sounds && again.GameScreen == read.GameScreen &&
                again.Resolution == read.Resolution && again.MusicVolume == read.MusicVolume,
            "preferences survive a save");
}

void RunProgressFile(const uint8_t* data, size_t size) {
    const ProgressSlots slots = ParseProgress(Text(data, size));
    const ProgressSlots again = ParseProgress(FormatProgress(slots));
    Require(again.Levels == slots.Levels, "progress survives a save");
}

void ReadLanguagePack(const std::string& packPath) {
    Languages languages;
    ScanLanguages(languages, packPath);
    for (const LanguageListEntry& entry : languages.List.Entries) {
        UpperCaseText(entry.Name);
        StringTable table;
        LoadLanguage(table, packPath, entry.Id);
        for (const auto& [key, value] : table.Texts) UpperCaseText(value);
    }
}

// One language file, read the way the game reads a directory pack.
void RunLanguageFile(const uint8_t* data, size_t size) {
    const fs::path dir = ScratchDirectory() / "pack";
    fs::create_directories(dir);
    WriteScratch(dir / "xx_XX.language", data, size);
    ReadLanguagePack(dir.string());
}

// A whole pack as an archive file.
void RunLanguagePack(const uint8_t* data, size_t size) {
    const fs::path path = ScratchDirectory() / "Zelvan.languages";
    WriteScratch(path, data, size);
    ReadLanguagePack(path.string());
}

void RunZipReader(const uint8_t* data, size_t size) {
    Archive archive;
    if (!OpenArchiveFromMemory(archive, std::vector<uint8_t>(data, data + size))) return;
    for (const ArchiveEntry& entry : ListArchiveEntries(archive)) {
        FindArchiveEntry(archive, entry.Name);
        std::vector<uint8_t> bytes;
        if (ReadArchiveEntry(archive, entry.Index, 1 << 20, bytes))
            Require(bytes.size() <= (1 << 20), "entry within its limit");
    }
    CloseArchive(archive);
}

// The checksums of Ogg pages and PNG chunks, put right after the fuzzer's changes:
// otherwise nearly every changed input stops at the first checksum and the fields
// behind it (sizes, rates, channel counts) are never tried.
uint32_t OggCrc(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

void RepairOggChecksums(std::vector<uint8_t>& b) {
    size_t at = 0;
    while (at + 27 <= b.size()) {
        if (std::memcmp(&b[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) return;
        size_t length = 27 + segments;
        for (size_t s = 0; s < segments; ++s) length += b[at + 27 + s];
        if (at + length > b.size()) return;
        std::memset(&b[at + 22], 0, 4);
        const uint32_t crc = OggCrc(&b[at], length);
        for (int k = 0; k < 4; ++k) b[at + 22 + k] = uint8_t(crc >> (8 * k));
        at += length;
    }
}

void RepairPngChecksums(std::vector<uint8_t>& b) {
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint32_t length = (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) |
                                (uint32_t(b[at + 2]) << 8) | b[at + 3];
        if (length > b.size() - at - 12) return;
        const uint32_t crc = uint32_t(crc32(0, &b[at + 4], uInt(length + 4)));
        for (int k = 0; k < 4; ++k) b[at + 8 + length + k] = uint8_t(crc >> (24 - 8 * k));
        at += 12 + length;
    }
}

void RunPng(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RepairPngChecksums(bytes);
    for (bool colourKeyed : {false, true}) {
        Image image;
        if (!DecodePng(bytes.data(), bytes.size(), colourKeyed, image)) continue;
        Require(image.width > 0 && image.height > 0 &&
                    int64_t(image.width) * image.height <= kMaxImagePixels,
                "picture within the limits");
        Require(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4,
                "pixels fill the picture");
        // The row-by-row decoding that fits a picture to the screen gives the same
        // pixels as the whole picture resized; small pictures only, so the resizing
        // does not take the time of the parsing.
        if (int64_t(image.width) * image.height > 16384) continue;
        Image resized, fitted;
        const bool resizes = ResizeImage(image, 7, 5, resized);
        const bool fits = DecodePngResized(bytes.data(), bytes.size(), colourKeyed, 7, 5, fitted);
        Require(resizes == fits, "fitted whenever resized");
        Require(!fits || fitted.rgba == resized.rgba, "fitted rows as the resized picture");
    }
}

void RunOgg(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RepairOggChecksums(bytes);
    AudioMixer mixer;
    // Streamed, as music is: the headers are read now, the rest while playing.
    const int32_t music = AddOggSound(mixer, bytes, true);
    // Decoded at once, as the effects are.
    const int32_t effect = AddOggSound(mixer, std::move(bytes), false);
    float out[2 * 512];
    for (int32_t sound : {music, effect}) {
        if (sound < 0) continue;
        PlaySound(mixer, sound, true, 100);
        for (int i = 0; i < 8; ++i) MixAudio(mixer, out, 512);
    }
}

void RunCursor(const uint8_t* data, size_t size) {
    CursorImage cursor;
    if (!ReadCursorFile(data, size, cursor)) return;
    Require(cursor.Picture.width > 0 && cursor.Picture.width <= kMaxCursorSide &&
                cursor.Picture.height > 0 && cursor.Picture.height <= kMaxCursorSide,
            "cursor within its side");
}

void RunTaggedText(const uint8_t* data, size_t size) {
    // A font of fixed-width glyphs, as wide as the text's bytes.
    const MeasureTextFunction measure = [](const std::string& piece) {
        return int32_t(std::min<size_t>(piece.size(), 1 << 20)) * 11;
    };
    const DrawTextFunction draw = [](const std::string&, int32_t, int32_t, bool) {};
    const std::string text(Text(data, size));
    DrawTaggedText(40, 60, 1200, 48, text, measure, draw);
    ParseTagNumber(text);
}

// The input is a replay without its closing sum, which is added, so that the fuzzer
// reaches what the sum guards; the input as it is must be refused or read too.
void RunReplayFile(const uint8_t* data, size_t size) {
    ReplayFile replay;
    std::string error;
    DecodeReplay(Text(data, size), replay, error);
    std::string bytes(Text(data, size));
    const uint64_t sum = ReplayChecksum(bytes);
    for (int i = 0; i < 8; ++i) bytes.push_back(char(uint8_t(sum >> (8 * i))));
    if (!DecodeReplay(bytes, replay, error)) {
        Require(!error.empty(), "a refused replay says why");
        return;
    }
    // What was read writes back as a file that reads the same.
    const std::string again = EncodeReplay(replay);
    ReplayFile reread;
    Require(DecodeReplay(again, reread, error), "a written replay reads");
    Require(EncodeReplay(reread) == again, "a replay reads as it was written");
}

}  // namespace

const std::vector<FuzzTarget>& FuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        {"preference_file", RunPreferenceFile, 4096},
        {"progress_file", RunProgressFile, 256},
        {"language_file", RunLanguageFile, 16384},
        {"language_pack", RunLanguagePack, 65536},
        {"zip_reader", RunZipReader, 65536},
        {"png", RunPng, 65536},
        {"ogg", RunOgg, 65536},
        {"cursor", RunCursor, 65536},
        {"tagged_text", RunTaggedText, 4096},
        {"replay_file", RunReplayFile, 65536},
    };
    return targets;
}

const FuzzTarget* FindFuzzTarget(const std::string& name) {
    for (const FuzzTarget& t : FuzzTargets())
        if (name == t.Name) return &t;
    return nullptr;
}

}  // namespace zelvan::fuzz

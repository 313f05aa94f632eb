// Writes a seed corpus for every fuzz target from the game's own files and writers:
// the preference and progress writers, the shipped language files and pack, the
// pictures and sounds of the built asset archive, and cursor files made from them.
//
// usage: zelvan_fuzz_seeds SOURCE_DIR BUILD_DIR CORPUS_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/archive.h"
#include "data/preference_file.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "data/replay_file.h"
#include "tests/zip_builder.h"

using namespace zelvan::base;
using namespace zelvan::core;
using namespace zelvan::data;

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Reads the raw bytes through stream buffer iterators, which skip no whitespace. A file that
// cannot be opened gives an empty result, which main takes as a missing language pack.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The target must be spelled as in the fuzz target table, since it becomes the folder name. A seed
// of the same name is replaced, so running the program again refreshes the corpus.
void WriteSeed(const fs::path& corpus, const std::string& target, const std::string& name,
               const Bytes& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream out(corpus / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12. Bits above the sixteenth
// are dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so the tag must have at least four.
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A one-image cursor file (type 2) around image bytes: a PNG or a DIB.
Bytes CursorAround(const Bytes& image, int32_t width, int32_t height, int32_t hotX, int32_t hotY) {
    Bytes b;
    Put16(b, 0);
    Put16(b, 2);
    Put16(b, 1);
    // One byte per side, so 256 wraps to 0, which is how the format writes 256.
    b.push_back(uint8_t(width));
    b.push_back(uint8_t(height));
    b.push_back(0);
    b.push_back(0);
    // In a cursor these two fields hold the hot spot; an icon has colour planes and bit depth
    // here.
    Put16(b, hotX);
    Put16(b, hotY);
    Put32(b, uint32_t(image.size()));
    // Offset of the image bytes: 6 bytes of file header plus one 16-byte directory entry.
    Put32(b, 22);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// A 32-bit DIB of a small diagonal arrow, with its transparency mask.
Bytes ArrowDib(int32_t side) {
    Bytes b;
    Put32(b, 40);
    Put32(b, side);
    // The height counts the colour rows and the mask rows together, so a side of 32 is written as
    // 64.
    Put32(b, 2 * side);
    Put16(b, 1);
    Put16(b, 32);
    // Six zero fields complete the 40 bytes announced above: 16 are written before them and 24
    // here.
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    // Rows are stored bottom first, hence the descending y. Put32 turns 0xFF204080 into blue 80,
    // green 40, red 20, alpha FF; pixels right of the diagonal are fully transparent.
    for (int32_t y = side - 1; y >= 0; --y)
        for (int32_t x = 0; x < side; ++x) Put32(b, x <= y ? 0xFF204080u : 0);
    // Mask rows hold one bit per pixel, padded to four bytes: a side of 32 needs 4 bytes a row, a
    // side of 33 needs 8. The mask is all zero, so the alpha channel alone shapes the arrow.
    const int32_t maskRow = ((side + 31) / 32) * 4;
    b.insert(b.end(), size_t(maskRow * side), 0);
    return b;
}

// An animated cursor (RIFF "ACON") whose one frame is cursor.
Bytes AnimatedAround(const Bytes& cursor) {
    // The list is built first because both the RIFF size and the LIST size depend on its length.
    Bytes list;
    PutTag(list, "fram");
    PutTag(list, "icon");
    Put32(list, uint32_t(cursor.size()));
    list.insert(list.end(), cursor.begin(), cursor.end());
    // Chunks start at even offsets. The padding byte is left out of the icon chunk's own size but
    // counted in the sizes around it.
    if (cursor.size() % 2) list.push_back(0);
    Bytes b;
    PutTag(b, "RIFF");
    // Everything after this field: the ACON tag (4), the anih chunk (8 + 36) and the LIST chunk (8
    // + its contents). For the 4286-byte arrow cursor the list is 4298 bytes, so this is 4354.
    Put32(b, uint32_t(4 + 8 + 36 + 8 + list.size()));
    PutTag(b, "ACON");
    PutTag(b, "anih");
    Put32(b, 36);
    // Nine values make the 36 bytes: the header's own size, one frame, one step, four unused
    // fields, 10 sixtieths of a second per step, and the flag saying that frames are cursor files.
    for (uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u}) Put32(b, v);
    PutTag(b, "LIST");
    Put32(b, uint32_t(list.size()));
    b.insert(b.end(), list.begin(), list.end());
    return b;
}

}  // namespace

// Runs straight through the targets and needs a finished build: without the language pack or the
// asset archive it returns 1, leaving the seeds written so far in place.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR BUILD_DIR CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1], build = argv[2], corpus = argv[3];

    // Preference files as the game writes them, one per screen mode and more.
    const GameSettings settings[] = {{"en_GB", kOn, kOn, kFullScreen, 1, 100},
                                     {"de_DE", kOff, kOn, kWindowed, 9, 35},
                                     {"pt_BR", kOn, kOff, kBorderless, 0, 0}};
    int n = 0;
    for (const GameSettings& s : settings)
        WriteSeed(corpus, "preference_file", "written" + std::to_string(n++),
                  FromText(FormatPreferences(s)));

    ProgressSlots slots;
    WriteSeed(corpus, "progress_file", "new", FromText(FormatProgress(slots)));
    // These slots are used again below, as both the starting and the final progress of the replay.
    slots.Levels = {76, 3, 1, 42};
    WriteSeed(corpus, "progress_file", "played", FromText(FormatProgress(slots)));

    // A short session without its closing sum, which the replay target adds.
    {
        ReplayFile replay;
        replay.Seed = 20270103;
        replay.Settings = settings[1];
        replay.Progress = slots;
        replay.ScreenWidth = 1024;
        replay.ScreenHeight = 576;
        zelvan::platform::FrameInput frame;
        frame.Active = true;
        replay.Frames.Add(frame);
        // The first frame was added with default input; the second reuses the same object, so it
        // stays active and adds a pointer position, a click and keys.
        frame.PointerX = 500;
        frame.PointerY = 300;
        frame.Taken = 1;
        frame.Events = {zelvan::platform::WindowEvent::LeftButtonReleased};
        frame.Released[zelvan::platform::kKeyEscape] = true;
        frame.Held[zelvan::platform::kKeyPadPlus] = true;
        replay.Frames.Add(frame);
        replay.Marks = {{0, 0x1234567890abcdefull}, {1, 42}};
        replay.FinalProgress = FormatProgress(slots);
        const std::string bytes = EncodeReplay(replay);
        // The last 8 bytes of an encoded replay are its sum. Left in, they would be covered by the
        // sum the target appends and read as part of the contents.
        WriteSeed(corpus, "replay_file", "session", FromText(bytes.substr(0, bytes.size() - 8)));
    }

    // The shipped language files; their help texts are the tagged texts.
    for (const auto& e : fs::directory_iterator(source / "assets/languages")) {
        if (e.path().extension() != ".language") continue;
        const Bytes bytes = ReadFile(e.path());
        const std::string id = e.path().stem().string();
        WriteSeed(corpus, "language_file", id, bytes);
        const PreferenceFile file = ParsePreferenceText(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        for (const PreferenceGroup& group : file.Groups)
            for (const PreferenceEntry& entry : group.Entries)
                if (entry.Key.rfind("tHelpTEXT", 0) == 0)
                    WriteSeed(corpus, "tagged_text", id + "-" + entry.Key, FromText(entry.Value));
    }
    const Bytes pack = ReadFile(build / "Zelvan.languages");
    if (pack.empty()) {
        std::fprintf(stderr, "no Zelvan.languages in %s\n", build.c_str());
        return 1;
    }
    WriteSeed(corpus, "language_pack", "shipped", pack);
    // The same bytes serve two targets: one reads the pack through a path as languages, the other
    // walks it as an archive in memory.
    WriteSeed(corpus, "zip_reader", "languages", pack);
    WriteSeed(corpus, "zip_reader", "small",
              BuildZip({{"dir/", "", false},
                        {"dir/stored.txt", "stored as it is", true},
                        {"packed.txt", std::string(300, 'z') + "packed", false}}));

    // Pictures and sounds of the asset archive: the smallest pictures whole, the
    // start of every sound (its headers and first pages).
    Archive archive;
    if (!OpenArchive(archive, (build / "Zelvan.data").string())) {
        std::fprintf(stderr, "no Zelvan.data in %s\n", build.c_str());
        return 1;
    }
    std::vector<ArchiveEntry> pictures;
    for (const ArchiveEntry& entry : ListArchiveEntries(archive)) {
        const std::string& name = entry.Name;
        Bytes bytes;
        // The length test comes first because size() - 4 would wrap round on a shorter name and
        // make compare throw.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0 &&
            ReadArchiveEntry(archive, entry.Index, 64 << 20, bytes)) {
            // Taking the smaller size matters: resize alone would pad a short sound with zeros up
            // to 16384 bytes.
            bytes.resize(std::min<size_t>(bytes.size(), 16384));
            WriteSeed(corpus, "ogg", fs::path(name).filename().string(), bytes);
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            pictures.push_back(entry);
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.Size < b.Size; });
    Bytes smallestPng;
    // At most six pictures are tried. One that cannot be read within 65536 bytes, the png target's
    // input limit, still uses up its turn.
    for (size_t i = 0; i < pictures.size() && i < 6; ++i) {
        Bytes bytes;
        if (!ReadArchiveEntry(archive, pictures[i].Index, 65536, bytes)) continue;
        WriteSeed(corpus, "png", fs::path(pictures[i].Name).filename().string(), bytes);
        // Pictures come in ascending size, so the first one read is the smallest.
        if (smallestPng.empty()) smallestPng = bytes;
    }
    CloseArchive(archive);

    const Bytes dibCursor = CursorAround(ArrowDib(32), 32, 32, 1, 1);
    WriteSeed(corpus, "cursor", "dib.cur", dibCursor);
    WriteSeed(corpus, "cursor", "animated.ani", AnimatedAround(dibCursor));
    // The zero sides stand for 256 in the directory entry, whatever the picture's real size, which
    // the PNG carries in its own header.
    if (!smallestPng.empty())
        WriteSeed(corpus, "cursor", "png.cur", CursorAround(smallestPng, 0, 0, 4, 4));
    return 0;
}

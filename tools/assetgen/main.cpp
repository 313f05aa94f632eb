// zelvan_assetgen: builds the game's archives.
//   zelvan_assetgen data OUT.zip FONT.ttf TWEMOJI_DIR ICON.svg SOUNDFONT [PREVIEW_DIR]
//       makes every picture and sound (the music played with the General MIDI
//       SOUNDFONT), checks each against the buffer the game reads it into, and
//       writes the asset archive (optionally also the loose files into
//       PREVIEW_DIR for looking at them).
//   zelvan_assetgen icon ICON.svg OUT_DIR SIZE...
//       renders the application icon as OUT_DIR/SIZE.png for each size (the
//       hicolor icons of the installed game).
//   zelvan_assetgen pack OUT.zip [FILE...]
//       packs files under their own names (the language pack).
// Archives are written to a temporary name beside OUT and renamed into place,
// so a failed run never leaves a half-written archive behind.
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "assetgen.h"

namespace {

namespace fs = std::filesystem;

bool ReadWhole(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    out.assign(text.begin(), text.end());
    return true;
}

// An archive with no entries: libzip refuses to write one, so the end record
// is written by hand (22 bytes).
bool WriteEmptyZip(const std::string& path) {
    const uint8_t eocd[22] = {0x50, 0x4b, 0x05, 0x06};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(eocd), sizeof eocd);
    return bool(out);
}

bool WriteZip(const std::string& out_path, const std::vector<Entry>& entries) {
    const std::string tmp = out_path + ".part";
    fs::remove(tmp);
    bool ok = true;
    if (entries.empty()) {
        ok = WriteEmptyZip(tmp);
    } else {
        int err = 0;
        zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!za) {
            std::fprintf(stderr, "assetgen: cannot create %s (libzip error %d)\n", tmp.c_str(),
                         err);
            return false;
        }
        for (const Entry& e : entries) {
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            const zip_int64_t idx =
                src ? zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
            if (idx < 0) {
                if (src) zip_source_free(src);
                std::fprintf(stderr, "assetgen: cannot add %s: %s\n", e.name.c_str(),
                             zip_strerror(za));
                ok = false;
                break;
            }
            // Fixed time stamps keep the archive identical from build to build.
            zip_file_set_mtime(za, zip_uint64_t(idx), 1767225600, 0);
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9);
        }
        if (!ok) {
            zip_discard(za);
            return false;
        }
        if (zip_close(za) != 0) {
            std::fprintf(stderr, "assetgen: cannot write %s: %s\n", tmp.c_str(), zip_strerror(za));
            zip_discard(za);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, out_path, ec);
    if (!ok || ec) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", out_path.c_str());
        return false;
    }
    return true;
}

std::vector<Entry> RunJobs(const std::vector<Job>& jobs) {
    std::vector<std::vector<Entry>> results(jobs.size());
    std::atomic<size_t> next{0};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&]() {
            for (size_t i = next++; i < jobs.size(); i = next++) results[i] = jobs[i]();
        });
    for (std::thread& t : pool) t.join();
    std::vector<Entry> all;
    for (auto& r : results)
        for (Entry& e : r) all.push_back(std::move(e));
    return all;
}

int MakeData(const std::string& out, const Sources& src, const std::string& preview) {
    Entry font{"TitanOne-Regular.ttf", {}, kSoundLimit};
    if (!ReadWhole(src.font_path, font.data) || font.data.empty()) {
        std::fprintf(stderr, "assetgen: cannot read the font %s\n", src.font_path.c_str());
        return 1;
    }
    if (!fs::is_directory(src.twemoji_dir)) {
        std::fprintf(stderr, "assetgen: no Twemoji folder at %s\n", src.twemoji_dir.c_str());
        return 1;
    }
    std::vector<Job> jobs;
    // Sounds first: they take longest, so they start on the workers first.
    AddSoundJobs(jobs, src.soundfont);
    AddPictureJobs(src, jobs);
    AddTrophyJobs(src, jobs);
    std::vector<Entry> entries = RunJobs(jobs);
    entries.insert(entries.begin(), std::move(font));
    // The window icon, from the same drawing as the desktop icons.
    entries.push_back({"icon.png", RenderIcon(src.icon_svg, kWindowIconSize), kPictureLimit});
    bool ok = true;
    for (const Entry& e : entries) {
        if (e.data.empty()) {
            std::fprintf(stderr, "assetgen: failed to make %s\n", e.name.c_str());
            ok = false;
        } else if (e.data.size() > e.limit) {
            std::fprintf(stderr, "assetgen: %s is %zu bytes, over its buffer limit of %llu bytes\n",
                         e.name.c_str(), e.data.size(), static_cast<unsigned long long>(e.limit));
            ok = false;
        }
    }
    if (!preview.empty()) {
        fs::create_directories(preview);
        for (const Entry& e : entries) {
            std::ofstream f(preview + "/" + e.name, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(e.data.data()), std::streamsize(e.data.size()));
        }
    }
    if (!ok) return 1;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return WriteZip(out, entries) ? 0 : 1;
}

}  // namespace

Bytes RenderIcon(const std::string& svg_path, int size) {
    Bytes svg;
    if (!ReadWhole(svg_path, svg) || svg.empty()) return {};
    Canvas canvas(size, size);
    if (!DrawSvg(canvas.cr, std::string(svg.begin(), svg.end()), 0, 0, size)) return {};
    return EncodePng(canvas, PngMode::Alpha);
}

namespace {

int RenderIcons(const std::string& svg, const std::string& out_dir,
                const std::vector<std::string>& sizes) {
    fs::create_directories(out_dir);
    for (const std::string& text : sizes) {
        const int size = std::atoi(text.c_str());
        const Bytes png = size > 0 ? RenderIcon(svg, size) : Bytes{};
        if (png.empty()) {
            std::fprintf(stderr, "assetgen: cannot draw the %s pixel icon from %s\n", text.c_str(),
                         svg.c_str());
            return 1;
        }
        const std::string path = out_dir + "/" + text + ".png";
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!f) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

int Pack(const std::string& out, const std::vector<std::string>& files) {
    std::vector<Entry> entries;
    for (const std::string& f : files) {
        Entry e{fs::path(f).filename().string(), {}, 0};
        if (!ReadWhole(f, e.data)) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", f.c_str());
            return 1;
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return WriteZip(out, entries) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 6 && args[0] == "data")
        return MakeData(args[1], {args[2], args[3], args[4], args[5]},
                        args.size() >= 7 ? args[6] : "");
    if (args.size() >= 4 && args[0] == "icon")
        return RenderIcons(args[1], args[2],
                           std::vector<std::string>(args.begin() + 3, args.end()));
    if (args.size() >= 2 && args[0] == "pack")
        return Pack(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    std::fprintf(stderr,
                 "usage: zelvan_assetgen data OUT.zip FONT.ttf TWEMOJI_DIR ICON.svg SOUNDFONT "
                 "[PREVIEW_DIR]\n"
                 "       zelvan_assetgen icon ICON.svg OUT_DIR SIZE...\n"
                 "       zelvan_assetgen pack OUT.zip [FILE...]\n");
    return 2;
}

#pragma once
// The asset generator: every picture and sound of Zelvan.data is made here
// from the sources in the repository and the pinned npm packages.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "canvas.h"

struct Entry {
    std::string name;
    Bytes data;
    uint64_t limit;  // size of the buffer the game reads the entry into
};

struct Sources {
    std::string font_path;    // TitanOne .ttf from the npm package
    std::string twemoji_dir;  // folder of the Twemoji SVG files
    std::string icon_svg;     // our application icon (assets/icon/zelvan.svg)
    std::string soundfont;    // the General MIDI soundfont the music is played with
};

// The application icon drawn from its SVG at size x size pixels, as RGBA PNG bytes;
// empty when the SVG cannot be read or drawn.
Bytes RenderIcon(const std::string& svg_path, int size);
inline constexpr int kWindowIconSize = 64;

inline constexpr uint64_t kSoundLimit = 15728640;
inline constexpr uint64_t kLogoLimit = 4194304;
inline constexpr uint64_t kTitleLimit = 304800;
inline constexpr uint64_t kPictureLimit = 204800;

// One unit of work; jobs run on worker threads and each fills its own list.
using Job = std::function<std::vector<Entry>()>;

void AddPictureJobs(const Sources& sources, std::vector<Job>& jobs);
void AddSoundJobs(std::vector<Job>& jobs, const std::string& soundfont);
void AddTrophyJobs(const Sources& sources, std::vector<Job>& jobs);  // trophy.cpp

// A reproducible random source: mt19937 is fully specified by the standard,
// the distributions are not, so the few we need are written out here.
struct Random {
    explicit Random(uint32_t seed) : engine(seed) {}
    double Uniform() { return engine() / 4294967296.0; }  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return int(Uniform() * n); }
    std::mt19937 engine;
};

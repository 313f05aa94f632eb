// Every two tile faces stay apart for players who see colours differently. The
// 34 tile pictures of the built archive are seen as a protanope, a deuteranope
// and a tritanope would see them, and each pair must differ enough in the
// fruit's outline and lightness. Hue is what these players partly lose, so it
// does not count.
//
// The simulation is Machado, Oliveira and Fernandes, "A Physiologically-based
// Model for Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009: their
// matrices for severity 1.0 (full dichromacy), applied to linear RGB.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/image.h"

using namespace zelvan::base;

namespace {

const std::string kDataPath = std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data";
constexpr int kFaces = 34;

// In entry order, as ASSETS.md lists them.
const char* const kFaceNames[kFaces] = {
    "apple",       "banana",       "blueberries", "carrot",      "broccoli",   "grapes",
    "lemon",       "strawberry",   "avocado",     "aubergine",   "tangerine",  "olives",
    "cherries",    "corn",         "garlic",      "kiwi",        "hot pepper", "pineapple",
    "green apple", "peach",        "mushroom",    "coconut",     "watermelon", "potato",
    "cucumber",    "sweet potato", "onion",       "leafy green", "peanuts",    "pear",
    "beans",       "bell pepper",  "chestnut",    "pea pod",
};

using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
    const char* Name;
    Matrix M;
};
const Vision kVisions[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};
constexpr int kVisionCount = 3;

// Where a pair passes: shape / kShapeAlone + lightness / kLightnessAlone >= 1.
// Each threshold is where that cue alone is plenty; a pair with a bit of both adds
// them up, as a player does.
// - Leafy green and bell pepper are the same green at the same lightness (under
//   3 L* apart in every vision) and are told apart by their outline alone: their
//   shape distance is 0.33.
// - Ten units of CIE lightness are about one step of Munsell value, a difference
//   seen at a glance; lemon and tangerine, of nearly one outline (0.21), are 13 or
//   more apart in every vision and easily told apart.
constexpr double kShapeAlone = 0.30;
constexpr double kLightnessAlone = 10.0;

// The part of the face inside its light rim where the fruit and its shadow lie.
constexpr int kLeft = 36, kTop = 20, kRight = 222, kBottom = 208;
constexpr int kWidth = kRight - kLeft, kHeight = kBottom - kTop;
constexpr int kWords = (kWidth + 63) / 64;
// The face's ground is a top-to-bottom gradient: each row's ground colour is read
// in the margin left of the fruit.
constexpr int kGroundColumn = 30;
// The fruit's drop shadow: this warm brown at this strength over the ground.
constexpr double kShadowColour[3] = {0.12 * 255, 0.08 * 255, 0.02 * 255};
constexpr double kShadowAlpha = 0.22;
// A pixel farther than this (RGB, 0-255) from ground and shadow is the fruit's.
constexpr double kFruitTolerance = 6.0;
// Lightness histograms: L* from 0 to 100 in steps of 0.25.
constexpr int kBins = 400;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE 1976 lightness of a relative luminance.
double Lightness(double y) {
    const double f = y > 216.0 / 24389.0 ? std::cbrt(y) : (24389.0 / 27.0 * y + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

struct Face {
    std::vector<uint64_t> Mask;  // kHeight rows of kWords: the fruit's pixels
    double CentreX = 0, CentreY = 0;
    int Pixels = 0;
    std::array<std::vector<double>, kVisionCount> Histogram;  // L* of its pixels, normalised
    std::array<double, kVisionCount> MeanLightness{};
};

bool IsFruit(const uint8_t* p, const uint8_t* ground) {
    // Distance from the segment between the ground and the ground under full shadow.
    double d[3], e[3], de = 0, ee = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = p[k] - ground[k];
        e[k] = kShadowAlpha * (kShadowColour[k] - ground[k]);
        de += d[k] * e[k];
        ee += e[k] * e[k];
    }
    const double t = std::clamp(de / ee, 0.0, 1.0);
    double r2 = 0;
    for (int k = 0; k < 3; ++k) r2 += (d[k] - t * e[k]) * (d[k] - t * e[k]);
    return r2 > kFruitTolerance * kFruitTolerance;
}

Face MeasureFace(const Image& tile, const std::array<double, 256>& linear) {
    Face face;
    face.Mask.assign(size_t(kHeight) * kWords, 0);
    for (auto& h : face.Histogram) h.assign(kBins, 0.0);
    double sumX = 0, sumY = 0;
    for (int y = kTop; y < kBottom; ++y) {
        const uint8_t* ground = tile.Pixel(kGroundColumn, y);
        for (int x = kLeft; x < kRight; ++x) {
            const uint8_t* p = tile.Pixel(x, y);
            if (!IsFruit(p, ground)) continue;
            const int mx = x - kLeft, my = y - kTop;
            face.Mask[size_t(my) * kWords + mx / 64] |= uint64_t(1) << (mx % 64);
            sumX += mx;
            sumY += my;
            ++face.Pixels;
            const double rgb[3] = {linear[p[0]], linear[p[1]], linear[p[2]]};
            for (int v = 0; v < kVisionCount; ++v) {
                double seen[3];
                for (int k = 0; k < 3; ++k) {
                    const auto& row = kVisions[v].M[size_t(k)];
                    seen[k] =
                        std::clamp(row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2], 0.0, 1.0);
                }
                // Relative luminance (ITU-R BT.709 primaries, as sRGB).
                const double l = Lightness(0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2]);
                face.MeanLightness[size_t(v)] += l;
                const int bin = std::clamp(int(l / 100.0 * kBins), 0, kBins - 1);
                face.Histogram[size_t(v)][size_t(bin)] += 1.0;
            }
        }
    }
    if (face.Pixels == 0) return face;
    face.CentreX = sumX / face.Pixels;
    face.CentreY = sumY / face.Pixels;
    for (int v = 0; v < kVisionCount; ++v) {
        face.MeanLightness[size_t(v)] /= face.Pixels;
        for (double& h : face.Histogram[size_t(v)]) h /= face.Pixels;
    }
    return face;
}

// The 64 mask bits of row from bit start on; bits outside the row are clear.
uint64_t Bits64(const uint64_t* row, int start) {
    const int word = start >= 0 ? start / 64 : -((63 - start) / 64);
    const int offset = start - 64 * word;  // 0 to 63
    const uint64_t low = word >= 0 && word < kWords ? row[word] : 0;
    const uint64_t high = word + 1 >= 0 && word + 1 < kWords ? row[word + 1] : 0;
    return offset == 0 ? low : (low >> offset) | (high << (64 - offset));
}

// 1 - intersection over union of the two fruit masks, b moved by (-dx, -dy).
double MaskDistance(const Face& a, const Face& b, int dx, int dy) {
    int64_t both = 0, either = 0;
    for (int y = 0; y < kHeight; ++y) {
        const int by = y + dy;
        for (int w = 0; w < kWords; ++w) {
            const uint64_t theirs =
                by >= 0 && by < kHeight ? Bits64(&b.Mask[size_t(by) * kWords], 64 * w + dx) : 0;
            const uint64_t mine = a.Mask[size_t(y) * kWords + size_t(w)];
            both += std::popcount(mine & theirs);
            either += std::popcount(mine | theirs);
        }
    }
    return either == 0 ? 0.0 : 1.0 - double(both) / double(either);
}

// Outlines compared where they fit best: centres matched, then a few pixels around.
double ShapeDistance(const Face& a, const Face& b) {
    const int cx = int(std::lround(b.CentreX - a.CentreX));
    const int cy = int(std::lround(b.CentreY - a.CentreY));
    double best = 1.0;
    for (int dy = cy - 3; dy <= cy + 3; ++dy)
        for (int dx = cx - 3; dx <= cx + 3; ++dx) best = std::min(best, MaskDistance(a, b, dx, dy));
    return best;
}

// Earth mover's distance between two lightness distributions, in L* units: how far,
// on average, each pixel's lightness must move to turn one fruit into the other.
double LightnessDistance(const std::vector<double>& a, const std::vector<double>& b) {
    double cdfA = 0, cdfB = 0, sum = 0;
    for (int i = 0; i < kBins; ++i) {
        cdfA += a[size_t(i)];
        cdfB += b[size_t(i)];
        sum += std::fabs(cdfA - cdfB);
    }
    return sum * 100.0 / kBins;
}

class TileColourVision : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::array<double, 256> linear{};
        for (int i = 0; i < 256; ++i) linear[size_t(i)] = Linear(i);
        Archive archive;
        if (!OpenArchive(archive, kDataPath)) return;
        for (int i = 0; i < kFaces; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "tiles_%02d.png", i + 1);
            std::vector<uint8_t> bytes;
            Image tile;
            if (!ReadArchiveEntry(archive, name, 204800, bytes) ||
                !DecodePng(bytes.data(), bytes.size(), false, tile) || tile.width != 256 ||
                tile.height != 256)
                return;
            tiles_.push_back(std::move(tile));
            faces_.push_back(MeasureFace(tiles_.back(), linear));
        }
    }
    static void TearDownTestSuite() {
        tiles_.clear();
        faces_.clear();
    }
    void SetUp() override {
        ASSERT_EQ(faces_.size(), size_t(kFaces)) << "the tile pictures of " << kDataPath;
    }
    static std::vector<Image> tiles_;
    static std::vector<Face> faces_;
};
std::vector<Image> TileColourVision::tiles_;
std::vector<Face> TileColourVision::faces_;

// The measures rest on every tile having the same face around its fruit.
TEST_F(TileColourVision, EveryFaceHasTheSameGroundAndAFruitWellInside) {
    for (int i = 1; i < kFaces; ++i)
        for (int y = kTop; y < kBottom; ++y)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(tiles_[size_t(i)].Pixel(kGroundColumn, y)[k],
                          tiles_[0].Pixel(kGroundColumn, y)[k])
                    << kFaceNames[i] << " row " << y;
    for (int i = 0; i < kFaces; ++i) {
        const Face& f = faces_[size_t(i)];
        // A fruit covers a fair part of the face and none of its border.
        EXPECT_GT(f.Pixels, kWidth * kHeight / 8) << kFaceNames[i];
        for (int y = 0; y < kHeight; ++y) {
            const bool edgeRow = y == 0 || y == kHeight - 1;
            for (int w = 0; w < kWords; ++w) {
                uint64_t border = edgeRow ? ~uint64_t(0) : 0;
                if (w == 0) border |= 1;
                if (w == kWords - 1) border |= uint64_t(1) << ((kWidth - 1) % 64);
                EXPECT_EQ(f.Mask[size_t(y) * kWords + size_t(w)] & border, 0u)
                    << kFaceNames[i] << " reaches the border at row " << y;
            }
        }
    }
}

// The measures themselves: a face against itself and against a plainly different one.
TEST_F(TileColourVision, MeasuresSeeSamenessAndDifference) {
    const Face& apple = faces_[0];
    const Face& banana = faces_[1];
    EXPECT_DOUBLE_EQ(ShapeDistance(apple, apple), 0.0);
    for (int v = 0; v < kVisionCount; ++v)
        EXPECT_DOUBLE_EQ(LightnessDistance(apple.Histogram[size_t(v)], apple.Histogram[size_t(v)]),
                         0.0);
    // The banana is a long curve, the apple round; the banana is far lighter.
    EXPECT_GT(ShapeDistance(apple, banana), 0.4);
    for (int v = 0; v < kVisionCount; ++v)
        EXPECT_GT(LightnessDistance(apple.Histogram[size_t(v)], banana.Histogram[size_t(v)]), 25.0)
            << kVisions[v].Name;
    // Moving a mask costs overlap: the apple shifted by 20 pixels differs from itself.
    EXPECT_GT(MaskDistance(apple, apple, 20, 0), 0.2);
    EXPECT_NEAR(MaskDistance(apple, apple, 20, 0), MaskDistance(apple, apple, -20, 0), 0.05);
    // A distribution moved by d in every pixel is d away.
    std::vector<double> a(kBins, 0.0), b(kBins, 0.0);
    a[100] = 1.0;
    b[140] = 1.0;
    EXPECT_NEAR(LightnessDistance(a, b), 10.0, 1e-9);
}

// The pairs the thresholds are taken from still show what the thresholds say of them.
TEST_F(TileColourVision, ThresholdsRestOnPairsPlayersAlreadyTellApart) {
    const auto index = [](const std::string& name) {
        return int(std::find(kFaceNames, kFaceNames + kFaces, name) - kFaceNames);
    };
    const struct {
        const char *A, *B;
        double LeastShape, MostShape, LeastLightness, MostLightness;
    } cases[] = {
        // Outline alone: one green, one lightness.
        {"leafy green", "bell pepper", kShapeAlone, 1.0, 0.0, 3.0},
        // Lightness alone: nearly one outline.
        {"lemon", "tangerine", 0.0, 0.25, kLightnessAlone + 3.0, 100.0},
    };
    for (const auto& c : cases) {
        const Face& a = faces_[size_t(index(c.A))];
        const Face& b = faces_[size_t(index(c.B))];
        const double shape = ShapeDistance(a, b);
        EXPECT_GE(shape, c.LeastShape) << c.A << " / " << c.B;
        EXPECT_LE(shape, c.MostShape) << c.A << " / " << c.B;
        for (int v = 0; v < kVisionCount; ++v) {
            const double light = LightnessDistance(a.Histogram[size_t(v)], b.Histogram[size_t(v)]);
            EXPECT_GE(light, c.LeastLightness) << c.A << " / " << c.B << ", " << kVisions[v].Name;
            EXPECT_LE(light, c.MostLightness) << c.A << " / " << c.B << ", " << kVisions[v].Name;
        }
    }
}

TEST_F(TileColourVision, EveryTwoFacesDifferInShapeOrLightnessUnderEachDeficiency) {
    std::ostringstream failures;
    int failed = 0;
    for (int i = 0; i < kFaces; ++i)
        for (int j = i + 1; j < kFaces; ++j) {
            const double shape = ShapeDistance(faces_[size_t(i)], faces_[size_t(j)]);
            for (int v = 0; v < kVisionCount; ++v) {
                const double light = LightnessDistance(faces_[size_t(i)].Histogram[size_t(v)],
                                                       faces_[size_t(j)].Histogram[size_t(v)]);
                const double score = shape / kShapeAlone + light / kLightnessAlone;
                if (score >= 1.0) continue;
                ++failed;
                char line[200];
                std::snprintf(line, sizeof line,
                              "%s / %s under %s: shape %.3f, lightness %.1f L* (means %.1f, "
                              "%.1f), score %.2f\n",
                              kFaceNames[i], kFaceNames[j], kVisions[v].Name, shape, light,
                              faces_[size_t(i)].MeanLightness[size_t(v)],
                              faces_[size_t(j)].MeanLightness[size_t(v)], score);
                failures << line;
            }
        }
    EXPECT_EQ(failed, 0) << "pairs too close to tell apart:\n" << failures.str();
}

}  // namespace

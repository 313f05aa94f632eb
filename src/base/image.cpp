#include "base/image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "base/threads.h"

namespace zelvan::base {

namespace {

bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// One output sample of a 1-D resampling: a run of source samples and weights.
struct Taps {
    int32_t First = 0;
    std::vector<float> Weights;
};

std::vector<Taps> MakeTaps(int32_t srcLen, int32_t dstLen) {
    std::vector<Taps> taps(static_cast<size_t>(dstLen));
    const double scale = double(srcLen) / double(dstLen);
    for (int32_t i = 0; i < dstLen; ++i) {
        Taps& t = taps[size_t(i)];
        if (dstLen < srcLen) {
            // Shrinking: every output sample is the average of the source
            // interval it covers, partial samples weighted by their share.
            const double a = i * scale;
            const double b = std::min(double(srcLen), (i + 1) * scale);
            const int32_t first = int32_t(std::floor(a));
            const int32_t last = std::min(srcLen - 1, int32_t(std::ceil(b)) - 1);
            t.First = first;
            for (int32_t j = first; j <= last; ++j) {
                const double overlap = std::min(b, double(j + 1)) - std::max(a, double(j));
                t.Weights.push_back(float(std::max(0.0, overlap) / scale));
            }
        } else {
            // Growing (or same size): bilinear between pixel centres.
            double x = (i + 0.5) * scale - 0.5;
            x = std::clamp(x, 0.0, double(srcLen - 1));
            const int32_t j0 = int32_t(std::floor(x));
            const float f = float(x - j0);
            t.First = j0;
            t.Weights.push_back(1.0f - f);
            if (j0 + 1 < srcLen && f > 0.0f) t.Weights.push_back(f);
        }
    }
    return taps;
}

// Same result as clamp(lround(v), 0, 255) without the library call: for
// 0 < v < 255 the sum v + 0.5 is exact in double, so truncating it rounds half
// away from zero.
uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return uint8_t(int32_t(double(v) + 0.5));
}

// colour * alpha / 255 for every byte pair, indexed [alpha * 256 + colour]: the
// same floats the division gives, without three divisions per pixel.
const std::vector<float>& PremultipliedTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) t[size_t(a) * 256 + size_t(c)] = c * float(a) / 255.0f;
        return t;
    }();
    return table;
}

// The taps of one axis flattened: sample i reads Count[i] source samples from
// First[i] with the weights Weight[Start[i] ...].
struct TapTable {
    std::vector<int32_t> First, Start, Count;
    std::vector<float> Weight;
    int32_t MaxCount = 0;
};

TapTable Flatten(const std::vector<Taps>& taps) {
    TapTable t;
    t.First.reserve(taps.size());
    t.Start.reserve(taps.size());
    t.Count.reserve(taps.size());
    for (const Taps& one : taps) {
        t.First.push_back(one.First);
        t.Start.push_back(int32_t(t.Weight.size()));
        t.Count.push_back(int32_t(one.Weights.size()));
        t.MaxCount = std::max(t.MaxCount, int32_t(one.Weights.size()));
        t.Weight.insert(t.Weight.end(), one.Weights.begin(), one.Weights.end());
    }
    return t;
}

// Four floats added and multiplied lane by lane, one pixel's channels: the
// same operations in the same order as one channel at a time, so the same bytes.
typedef float Float4 __attribute__((vector_size(16)));

// One source row of a resize, premultiplied (so a transparent neighbour
// contributes no colour) and resampled across into o (the result's width x 4
// floats). pre is scratch of the source width x 4 floats.
void ResampleAcross(const uint8_t* in, const TapTable& across, int32_t width,
                    std::vector<float>& pre, float* o) {
    const std::vector<float>& premultiplied = PremultipliedTable();
    for (size_t i = 0; i < pre.size(); i += 4) {
        const float* row = &premultiplied[size_t(in[i + 3]) * 256];
        pre[i + 0] = row[in[i + 0]];
        pre[i + 1] = row[in[i + 1]];
        pre[i + 2] = row[in[i + 2]];
        pre[i + 3] = float(in[i + 3]);
    }
    for (int32_t x = 0; x < width; ++x) {
        const float* p = &pre[size_t(across.First[size_t(x)]) * 4];
        const float* w = &across.Weight[size_t(across.Start[size_t(x)])];
        const int32_t n = across.Count[size_t(x)];
        Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int32_t k = 0; k < n; ++k, p += 4) {
            Float4 v;
            std::memcpy(&v, p, sizeof v);
            sum += v * w[k];
        }
        std::memcpy(&o[size_t(x) * 4], &sum, sizeof sum);
    }
}

// Output row y of a resize from the resampled source rows in ring (source row
// j at slot j % ringRows); acc is scratch of one output row of floats.
void ResampleDown(const std::vector<float>& ring, int32_t ringRows, const TapTable& down, int32_t y,
                  std::vector<float>& acc, uint8_t* q) {
    const size_t rowFloats = acc.size();
    const int32_t first = down.First[size_t(y)];
    const int32_t n = down.Count[size_t(y)];
    const float* w = &down.Weight[size_t(down.Start[size_t(y)])];
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int32_t k = 0; k < n; ++k) {
        const float* in = &ring[size_t((first + k) % ringRows) * rowFloats];
        const float wk = w[k];
        for (size_t i = 0; i < rowFloats; ++i) acc[i] += in[i] * wk;
    }
    for (size_t x = 0; x < rowFloats; x += 4, q += 4) {
        Float4 p;
        std::memcpy(&p, &acc[x], sizeof p);
        const float a = p[3];
        const uint8_t alpha = ToByte(a);
        if (alpha == 0) {
            q[0] = q[1] = q[2] = q[3] = 0;
            continue;
        }
        const Float4 c = p * 255.0f / a;
        q[0] = ToByte(c[0]);
        q[1] = ToByte(c[1]);
        q[2] = ToByte(c[2]);
        q[3] = alpha;
    }
}

// Output rows [y0, y1) of a resize. Source rows are resampled across one at a
// time, as the rows below first need them, into a ring just deep enough for
// one output row's taps: memory stays a few rows whatever the picture's size.
// The sums run in the same order as a whole-picture pass, so the bytes do not
// depend on how the rows are split.
void ResizeRows(const Image& src, const TapTable& across, const TapTable& down, int32_t y0,
                int32_t y1, Image& result, int32_t resultTop = 0) {
    const int32_t width = result.width;
    const size_t rowFloats = size_t(width) * 4;
    const int32_t ringRows = std::max(1, down.MaxCount);
    std::vector<float> ring(rowFloats * size_t(ringRows));
    std::vector<float> pre(size_t(src.width) * 4);
    std::vector<float> acc(rowFloats);
    int32_t nextSourceRow = -1;  // rows below this one are in the ring
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t first = down.First[size_t(y)];
        const int32_t n = down.Count[size_t(y)];
        if (nextSourceRow < first) nextSourceRow = first;
        for (; nextSourceRow < first + n; ++nextSourceRow)
            ResampleAcross(src.Pixel(0, nextSourceRow), across, width, pre,
                           &ring[size_t(nextSourceRow % ringRows) * rowFloats]);
        ResampleDown(ring, ringRows, down, y, acc, result.Pixel(0, y - resultTop));
    }
}

void KeyBlack(uint8_t* rgba, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) {
        uint8_t* p = &rgba[i];
        const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
        p[3] = black ? 0 : 255;
    }
}

// Whether every chunk of a PNG file fits in the file's bytes. libpng takes a chunk's
// stated length on trust for some chunks (eXIf: a length over its own limit is only
// warned about) and allocates that much before it finds the data missing, so a damaged
// file of a hundred bytes could ask for gigabytes. Such a file could never be read.
bool ChunksFitInFile(const uint8_t* data, size_t size) {
    size_t pos = 8;  // after the signature, which libpng checks
    while (pos <= size && size - pos >= 8) {
        const uint8_t* chunk = data + pos;
        const size_t length = size_t(chunk[0]) << 24 | size_t(chunk[1]) << 16 |
                              size_t(chunk[2]) << 8 | size_t(chunk[3]);
        // Length and type, the data, then the CRC.
        if (length > size - pos - 8 || size - pos - 8 - length < 4) return false;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        pos += 12 + length;
    }
    return true;
}

// A PNG read one row at a time. Only the plainest files are read this way:
// 8-bit RGB or RGBA, not interlaced, without the chunks that would make the
// library convert colours, so each row comes out as the whole-picture decoder
// gives it. Every step reports a damaged file as false.
class PngRows {
  public:
    ~PngRows() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }

    bool Open(const uint8_t* data, size_t size) {
        data_ = data;
        size_ = size;
        if (!ChunksFitInFile(data, size)) return false;
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngRows::Fail, &PngRows::Warn);
        if (!png_) return false;
        info_ = png_create_info_struct(png_);
        if (!info_) return false;
        if (setjmp(png_jmpbuf(png_))) return false;
        png_set_read_fn(png_, this, &PngRows::Read);
        png_read_info(png_, info_);
        const png_byte depth = png_get_bit_depth(png_, info_);
        const png_byte type = png_get_color_type(png_, info_);
        // An sRGB chunk says what the decoder assumes anyway (and brings its
        // own gamma and chromaticities with it).
        const png_uint_32 converting =
            PNG_INFO_iCCP | PNG_INFO_tRNS | PNG_INFO_sBIT |
            (png_get_valid(png_, info_, PNG_INFO_sRGB) ? 0 : PNG_INFO_gAMA | PNG_INFO_cHRM);
        if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGBA) ||
            png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE ||
            png_get_valid(png_, info_, converting) != 0)
            return false;
        width_ = int32_t(png_get_image_width(png_, info_));
        height_ = int32_t(png_get_image_height(png_, info_));
        if (!SizeAllowed(width_, height_)) return false;
        if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
        png_read_update_info(png_, info_);
        return png_get_rowbytes(png_, info_) == size_t(width_) * 4;
    }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // The next row, width x 4 bytes of RGBA.
    bool Next(uint8_t* row) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_row(png_, row, nullptr);
        return true;
    }

    // Reads on to the end of the file, as the whole-picture decoder does.
    bool Finish() {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_end(png_, nullptr);
        return true;
    }

  private:
    static void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void Warn(png_structp, png_const_charp) {}
    static void Read(png_structp png, png_bytep out, size_t count) {
        auto* self = static_cast<PngRows*>(png_get_io_ptr(png));
        if (count > self->size_ - self->pos_) png_error(png, "truncated");
        std::memcpy(out, self->data_ + self->pos_, count);
        self->pos_ += count;
    }

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0, pos_ = 0;
    int32_t width_ = 0, height_ = 0;
};

// Where DecodeRowsResized puts its rows: all into one image, or into a band
// handed to a sink once the rows of each decoded band are done.
struct RowsOut {
    Image* Whole = nullptr;
    RowSink Sink = nullptr;
    void* Context = nullptr;
    Image Band;  // rows from BandTop on, not yet handed over
    int32_t BandTop = 0;

    uint8_t* Row(int32_t y) {
        if (Whole) return Whole->Pixel(0, y);
        const size_t rowBytes = size_t(Band.width) * 4;
        Band.height = y - BandTop + 1;
        Band.rgba.resize(rowBytes * size_t(Band.height));
        return &Band.rgba[rowBytes * size_t(y - BandTop)];
    }
    void HandOver() {
        if (Whole || Band.height == 0) return;
        Sink(Context, BandTop, Band);
        BandTop += Band.height;
        Band.height = 0;
        Band.rgba.clear();
    }
};

// DecodePngResized for a file PngRows can read: rows are decoded a band at a
// time while a helper thread resamples the band before, so neither the whole
// decoded picture nor more than two bands of it are ever in memory.
bool DecodeRowsResized(PngRows& rows, bool colourKeyed, int32_t width, int32_t height,
                       RowsOut& out) {
    const int32_t sw = rows.Width(), sh = rows.Height();
    const TapTable across = Flatten(MakeTaps(sw, width));
    const TapTable down = Flatten(MakeTaps(sh, height));

    constexpr int32_t kBand = 64;
    const size_t rowBytes = size_t(sw) * 4, rowFloats = size_t(width) * 4;
    // A band's rows and the rows before it an output row may still need.
    const int32_t ringRows = kBand + std::max(1, down.MaxCount);
    std::vector<float> ring(rowFloats * size_t(ringRows));
    std::vector<float> pre(size_t(sw) * 4), acc(rowFloats);
    std::vector<uint8_t> bands[2] = {std::vector<uint8_t>(rowBytes * kBand),
                                     std::vector<uint8_t>(rowBytes * kBand)};
    int32_t nextOut = 0;

    auto resample = [&](int32_t bandFirst, int32_t count, const std::vector<uint8_t>& band) {
        for (int32_t j = 0; j < count; ++j)
            ResampleAcross(&band[size_t(j) * rowBytes], across, width, pre,
                           &ring[size_t((bandFirst + j) % ringRows) * rowFloats]);
        const int32_t available = bandFirst + count;
        while (nextOut < height &&
               down.First[size_t(nextOut)] + down.Count[size_t(nextOut)] <= available) {
            ResampleDown(ring, ringRows, down, nextOut, acc, out.Row(nextOut));
            ++nextOut;
        }
    };
    auto decode = [&](int32_t bandFirst, std::vector<uint8_t>& band) {
        const int32_t count = std::min(kBand, sh - bandFirst);
        for (int32_t j = 0; j < count; ++j) {
            uint8_t* row = &band[size_t(j) * rowBytes];
            if (!rows.Next(row)) return -1;
            if (colourKeyed) KeyBlack(row, rowBytes);
        }
        return count;
    };

    int32_t count = decode(0, bands[0]);
    for (int32_t first = 0, k = 0; count > 0; first += kBand, k ^= 1) {
        std::thread helper =
            StartThreadOrRun([&, first, count, k] { resample(first, count, bands[k]); });
        const int32_t next = first + kBand < sh ? decode(first + kBand, bands[k ^ 1]) : 0;
        if (helper.joinable()) helper.join();
        // Handed over here, on the calling thread, whatever the sink does.
        out.HandOver();
        count = next;
    }
    return count >= 0 && nextOut == height && rows.Finish();
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, bool colourKeyed, Image& out) {
    out = Image{};
    if (data == nullptr || size == 0 || !ChunksFitInFile(data, size)) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return false;
    }
    if (!SizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return false;
    }
    // 8-bit sRGB RGBA output from the simplified API is not premultiplied, so
    // the stored colour of transparent pixels survives for the colour key.
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = int32_t(png.width);
    img.height = int32_t(png.height);
    img.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    if (colourKeyed) KeyBlack(img.rgba.data(), img.rgba.size());
    out = std::move(img);
    return true;
}

bool DecodePngResized(const uint8_t* data, size_t size, bool colourKeyed, int32_t width,
                      int32_t height, Image& out) {
    out = Image{};
    if (data != nullptr && size != 0 && SizeAllowed(width, height)) {
        PngRows rows;
        Image result;
        RowsOut into;
        into.Whole = &result;
        if (rows.Open(data, size) && MakeBlankImage(width, height, result) &&
            DecodeRowsResized(rows, colourKeyed, width, height, into)) {
            out = std::move(result);
            return true;
        }
    }
    // Any other file, or one that fails on the way, takes the whole-picture path.
    Image img;
    return DecodePng(data, size, colourKeyed, img) && ResizeImage(img, width, height, out);
}

bool DecodePngResizedInBands(const uint8_t* data, size_t size, bool colourKeyed, int32_t width,
                             int32_t height, RowSink sink, void* context) {
    if (data != nullptr && size != 0 && SizeAllowed(width, height)) {
        PngRows rows;
        if (rows.Open(data, size)) {
            RowsOut into;
            into.Sink = sink;
            into.Context = context;
            into.Band.width = width;
            // A file that fails part way has handed over only some rows; the
            // whole-picture path below hands over every row again.
            if (DecodeRowsResized(rows, colourKeyed, width, height, into)) return true;
        }
    }
    Image whole;
    if (!DecodePngResized(data, size, colourKeyed, width, height, whole)) return false;
    sink(context, 0, whole);
    return true;
}

bool DecodePngInBands(const uint8_t* data, size_t size, bool colourKeyed, RowSink sink,
                      void* context) {
    if (data != nullptr && size != 0) {
        PngRows rows;
        if (rows.Open(data, size)) {
            constexpr int32_t kBand = 64;
            Image band;
            band.width = rows.Width();
            const size_t rowBytes = size_t(band.width) * 4;
            bool ok = true;
            for (int32_t top = 0; ok && top < rows.Height(); top += kBand) {
                band.height = std::min(kBand, rows.Height() - top);
                band.rgba.resize(rowBytes * size_t(band.height));
                for (int32_t j = 0; ok && j < band.height; ++j) {
                    uint8_t* row = &band.rgba[size_t(j) * rowBytes];
                    ok = rows.Next(row);
                    if (ok && colourKeyed) KeyBlack(row, rowBytes);
                }
                if (ok) sink(context, top, band);
            }
            // As above: a file that fails part way is handed over whole again below.
            if (ok && rows.Finish()) return true;
        }
    }
    Image whole;
    if (!DecodePng(data, size, colourKeyed, whole)) return false;
    sink(context, 0, whole);
    return true;
}

bool AppendRuns(PixelRuns& runs, const uint8_t* pixels, int32_t rows, int32_t pitch,
                size_t maxPairs) {
    std::vector<uint32_t>& out = runs.runs;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < runs.width; ++x) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x) * 4, 4);
            if (!out.empty() && out.back() == v && out[out.size() - 2] < UINT32_MAX) {
                ++out[out.size() - 2];
                continue;
            }
            if (out.size() / 2 >= maxPairs) return false;
            out.push_back(1);
            out.push_back(v);
        }
    }
    return true;
}

bool PngDecodes(const uint8_t* data, size_t size) {
    if (data != nullptr && size != 0) {
        PngRows rows;
        if (rows.Open(data, size)) {
            std::vector<uint8_t> row(size_t(rows.Width()) * 4);
            bool ok = true;
            for (int32_t y = 0; ok && y < rows.Height(); ++y) ok = rows.Next(row.data());
            if (ok && rows.Finish()) return true;
        }
    }
    Image img;
    return DecodePng(data, size, false, img);
}

bool PngSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
    static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (data == nullptr || size < 24 || std::memcmp(data, kStart, 16) != 0) return false;
    auto word = [&](size_t at) {
        return int64_t(data[at]) << 24 | int64_t(data[at + 1]) << 16 | int64_t(data[at + 2]) << 8 |
               int64_t(data[at + 3]);
    };
    if (!SizeAllowed(word(16), word(20))) return false;
    width = int32_t(word(16));
    height = int32_t(word(20));
    return true;
}

bool MakeBlankImage(int32_t width, int32_t height, Image& out) {
    if (!SizeAllowed(width, height)) return false;
    out.width = width;
    out.height = height;
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    return true;
}

bool ResizeImage(const Image& src, int32_t width, int32_t height, Image& out) {
    if (src.Empty() || src.rgba.size() != size_t(src.width) * size_t(src.height) * 4 ||
        !SizeAllowed(width, height))
        return false;
    const TapTable across = Flatten(MakeTaps(src.width, width));
    const TapTable down = Flatten(MakeTaps(src.height, height));
    Image result;
    result.width = width;
    result.height = height;
    result.rgba.resize(size_t(width) * size_t(height) * 4);

    // Large pictures (the studio logo, panels) are split into bands of rows on
    // a few threads; each band reads only its own source rows.
    const int64_t work = int64_t(src.width) * src.height + int64_t(width) * height;
    const int32_t threads =
        int32_t(std::min<int64_t>({int64_t(std::max(1u, std::thread::hardware_concurrency())), 8,
                                   work / (1 << 16) + 1, int64_t(height)}));
    if (threads <= 1) {
        ResizeRows(src, across, down, 0, height, result);
    } else {
        std::vector<std::thread> pool;
        for (int32_t t = 1; t < threads; ++t)
            pool.push_back(StartThreadOrRun([&, t] {
                ResizeRows(src, across, down, int32_t(int64_t(height) * t / threads),
                           int32_t(int64_t(height) * (t + 1) / threads), result);
            }));
        ResizeRows(src, across, down, 0, int32_t(int64_t(height) / threads), result);
        for (std::thread& th : pool)
            if (th.joinable()) th.join();
    }
    out = std::move(result);
    return true;
}

bool ResizeImageIntoRuns(const Image& src, int32_t width, int32_t height, size_t maxPairs,
                         PixelRuns& out) {
    out = PixelRuns{};
    if (src.Empty() || src.rgba.size() != size_t(src.width) * size_t(src.height) * 4 ||
        !SizeAllowed(width, height))
        return false;
    const TapTable across = Flatten(MakeTaps(src.width, width));
    const TapTable down = Flatten(MakeTaps(src.height, height));
    constexpr int32_t kBand = 64;
    PixelRuns runs;
    runs.width = width;
    runs.height = height;
    Image band;
    band.width = width;
    for (int32_t top = 0; top < height; top += kBand) {
        band.height = std::min(kBand, height - top);
        band.rgba.resize(size_t(width) * size_t(band.height) * 4);
        ResizeRows(src, across, down, top, top + band.height, band, top);
        if (!AppendRuns(runs, band.rgba.data(), band.height, width * 4, maxPairs)) return false;
    }
    runs.runs.shrink_to_fit();
    out = std::move(runs);
    return true;
}

void BlitImage(const Image& src, Image& dst, int32_t x, int32_t y, BlitMode mode) {
    if (src.Empty() || dst.Empty()) return;
    // Clip in 64 bits so positions far off the picture cannot overflow.
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(dst.width, int64_t(x) + src.width);
    const int64_t y1 = std::min<int64_t>(dst.height, int64_t(y) + src.height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t dy = y0; dy < y1; ++dy) {
        const uint8_t* s = src.Pixel(int32_t(x0 - x), int32_t(dy - y));
        uint8_t* d = dst.Pixel(int32_t(x0), int32_t(dy));
        const size_t count = size_t(x1 - x0);
        if (mode == BlitMode::Opaque) {
            std::memcpy(d, s, count * 4);
            continue;
        }
        for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
            const uint32_t sa = s[3];
            if (sa == 0) continue;
            if (sa == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            // Source-over on straight alpha, weights scaled by 255.
            const uint32_t ws = sa * 255;
            const uint32_t wd = uint32_t(d[3]) * (255 - sa);
            const uint32_t total = ws + wd;
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * ws + d[c] * wd + total / 2) / total);
            d[3] = uint8_t((total + 127) / 255);
        }
    }
}

void FillRect(Image& image, int32_t x, int32_t y, int32_t width, int32_t height, Colour colour) {
    if (image.Empty() || width <= 0 || height <= 0) return;
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(image.width, int64_t(x) + width);
    const int64_t y1 = std::min<int64_t>(image.height, int64_t(y) + height);
    for (int64_t py = y0; py < y1; ++py) {
        for (int64_t px = x0; px < x1; ++px) {
            uint8_t* p = image.Pixel(int32_t(px), int32_t(py));
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
}

TileCounts BackdropTileCounts(int32_t width, int32_t height, int32_t tileSize) {
    if (tileSize <= 0 || width < 0 || height < 0) return {};
    return {width / tileSize + 2, height / tileSize + 2};
}

bool MakeTiledImage(const Image& tile, int32_t width, int32_t height, Image& out) {
    if (tile.Empty()) return false;
    Image result;
    if (!MakeBlankImage(width, height, result)) return false;
    const int32_t columns = BackdropTileCounts(width, height, tile.width).Columns;
    const int32_t rows = BackdropTileCounts(width, height, tile.height).Rows;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            BlitImage(tile, result, c * tile.width, r * tile.height, BlitMode::Opaque);
    out = std::move(result);
    return true;
}

StudioLogoFit FitStudioLogo(int32_t imageWidth, int32_t imageHeight, int32_t screenWidth,
                            int32_t screenHeight) {
    StudioLogoFit fit;
    fit.Width = screenWidth;
    fit.Height = imageHeight;
    fit.Resize = imageWidth != screenWidth;
    if (fit.Resize && imageWidth > 0) {
        const float h = float(imageHeight) / float(imageWidth) * float(screenWidth);
        fit.Height = int32_t(std::lround(h));
    }
    fit.RowsOffScreen = std::max(0, fit.Height - screenHeight);
    return fit;
}

bool BuildStudioLogo(Image logo, int32_t screenWidth, int32_t screenHeight, Image& out) {
    if (logo.Empty()) return false;
    const StudioLogoFit fit = FitStudioLogo(logo.width, logo.height, screenWidth, screenHeight);
    if (fit.Resize) return ResizeImage(logo, fit.Width, fit.Height, out);
    // Already the screen width: it is the logo as drawn.
    out = std::move(logo);
    return true;
}

bool DecodeStudioLogoRuns(const uint8_t* data, size_t size, int32_t screenWidth,
                          int32_t screenHeight, PixelRuns& out) {
    out = PixelRuns{};
    int32_t width = 0, height = 0;
    if (!PngSize(data, size, width, height)) return false;
    const StudioLogoFit fit = FitStudioLogo(width, height, screenWidth, screenHeight);
    PixelRuns runs;
    runs.width = fit.Width;
    // A band from the top again (a file that failed part way, decoded whole) starts afresh.
    const RowSink into = [](void* context, int32_t top, const Image& band) {
        auto& r = *static_cast<PixelRuns*>(context);
        if (top == 0) r.runs.clear();
        r.height = top + band.height;
        AppendRuns(r, band.rgba.data(), band.height, band.width * 4, SIZE_MAX);
    };
    const bool decoded =
        fit.Resize ? DecodePngResizedInBands(data, size, false, fit.Width, fit.Height, into, &runs)
                   : DecodePngInBands(data, size, false, into, &runs);
    if (!decoded || runs.Empty()) return false;
    runs.runs.shrink_to_fit();
    out = std::move(runs);
    return true;
}

}  // namespace zelvan::base

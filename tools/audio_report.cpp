// zelvan_audio_report: loudness figures of the game's sounds and of a captured mix.
//   zelvan_audio_report archive Zelvan.data
//       one line for every .ogg entry: integrated loudness, loudness range, the loudest
//       400 ms, true peak, clipped samples, spectral centroid and, for the music, the seam
//       of its loop, for an effect the peak of its last 10 ms.
//   zelvan_audio_report capture MIX.raw [NAME:FIRST:END ...]
//       the same figures for a capture of SDL's disk driver (32-bit float, stereo,
//       44.1 kHz), for the whole of it and for each named stretch of frames.
// The measures are those of ITU-R BS.1770 and EBU R128 (libebur128): K-weighted, gated
// integrated loudness in LUFS, loudness range in LU, true peak in dBTP from 4x oversampling.
// A clipped sample is one at or beyond full scale. The spectral centroid (the power-weighted
// mean frequency, Hz) tells a bright or shrill sound from a warm one.
#include <ebur128.h>
#include <vorbis/vorbisfile.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;

struct Figures {
    double integrated = -HUGE_VAL;
    double range = 0;
    double max_momentary = -HUGE_VAL;
    double true_peak = -HUGE_VAL;
    long clipped = 0;
    double centroid = 0;
};

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power spectrum of the mid signal in Hann windows of 2048 frames, half overlapping.
double Centroid(const std::vector<float>& pcm, size_t first, size_t end) {
    constexpr size_t kWindow = 2048;
    std::vector<double> power(kWindow / 2, 0.0);
    std::vector<std::complex<double>> buf(kWindow);
    for (size_t at = first; at + kWindow <= end; at += kWindow / 2) {
        for (size_t i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kWindow);
            buf[i] = hann * 0.5 * (pcm[2 * (at + i)] + pcm[2 * (at + i) + 1]);
        }
        Fft(buf);
        for (size_t k = 0; k < kWindow / 2; ++k) power[k] += std::norm(buf[k]);
    }
    double sum = 0, weighted = 0;
    for (size_t k = 0; k < kWindow / 2; ++k) {
        sum += power[k];
        weighted += power[k] * double(k) * kRate / kWindow;
    }
    return sum > 0 ? weighted / sum : 0;
}

double Db(double v) {
    return v > 0 ? 20 * std::log10(v) : -HUGE_VAL;
}

// Interleaved stereo frames [first, end).
Figures Measure(const std::vector<float>& pcm, size_t first, size_t end) {
    Figures f;
    end = std::min(end, pcm.size() / 2);
    if (first >= end) return f;
    ebur128_state* st = ebur128_init(
        2, kRate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
    const size_t hop = kRate / 100;
    for (size_t at = first; at < end; at += hop) {
        const size_t n = std::min(hop, end - at);
        ebur128_add_frames_float(st, &pcm[2 * at], n);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS)
            f.max_momentary = std::max(f.max_momentary, m);
    }
    // A short sound: its window slides on into silence.
    const std::vector<float> quiet(size_t(kRate) * 2 * 4 / 10, 0.0f);
    if (end - first < kRate) {
        for (size_t at = 0; at < quiet.size() / 2; at += hop) {
            ebur128_add_frames_float(st, &quiet[2 * at], hop);
            double m = -HUGE_VAL;
            if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS)
                f.max_momentary = std::max(f.max_momentary, m);
        }
    }
    ebur128_loudness_global(st, &f.integrated);
    ebur128_loudness_range(st, &f.range);
    double peak = 0;
    for (unsigned ch = 0; ch < 2; ++ch) {
        double p = 0;
        ebur128_true_peak(st, ch, &p);
        peak = std::max(peak, p);
    }
    f.true_peak = Db(peak);
    ebur128_destroy(&st);
    for (size_t i = 2 * first; i < 2 * end; ++i) f.clipped += std::fabs(pcm[i]) >= 1.0f;
    f.centroid = Centroid(pcm, first, end);
    return f;
}

void Print(const std::string& name, const Figures& f) {
    std::printf(
        "%-26s I %7.2f LUFS  LRA %5.2f LU  M-max %7.2f LUFS  TP %6.2f dBTP  clipped %ld  "
        "centroid %5.0f Hz",
        name.c_str(), f.integrated, f.range, f.max_momentary, f.true_peak, f.clipped, f.centroid);
}

struct MemoryOgg {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

size_t ReadOgg(void* to, size_t size, size_t count, void* from) {
    auto* m = static_cast<MemoryOgg*>(from);
    const size_t n = std::min(size * count, m->bytes->size() - m->pos);
    std::memcpy(to, m->bytes->data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}

// Decodes a stereo 44.1 kHz Ogg Vorbis stream (mono is doubled); false when it is not one.
bool DecodeOgg(const std::vector<uint8_t>& bytes, std::vector<float>& pcm) {
    MemoryOgg source{&bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks = {ReadOgg, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    const bool ok = info && info->rate == long(kRate) && info->channels >= 1 && info->channels <= 2;
    for (;;) {
        float** out = nullptr;
        int link = 0;
        const long got = ok ? ov_read_float(&file, &out, 4096, &link) : 0;
        if (got <= 0) break;
        for (long i = 0; i < got; ++i) {
            pcm.push_back(out[0][i]);
            pcm.push_back(out[info->channels - 1][i]);
        }
    }
    ov_clear(&file);
    return ok && !pcm.empty();
}

// The jump from the last frame of a loop to its first, in dBFS, against the largest
// step from one frame to the next inside it (99.9th percentile): a seam that does not
// stand out from the music is at or under 0 dB against it.
void PrintSeam(const std::vector<float>& pcm) {
    const size_t n = pcm.size() / 2;
    double seam = 0;
    for (int c = 0; c < 2; ++c)
        seam = std::max(seam, double(std::fabs(pcm[size_t(c)] - pcm[2 * (n - 1) + size_t(c)])));
    std::vector<float> steps;
    steps.reserve(n);
    for (size_t i = 1; i < n; ++i)
        steps.push_back(std::max(std::fabs(pcm[2 * i] - pcm[2 * i - 2]),
                                 std::fabs(pcm[2 * i + 1] - pcm[2 * i - 1])));
    const size_t k = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + long(k), steps.end());
    std::printf("  seam %6.1f dBFS (%+5.1f dB against the inner steps)", Db(seam),
                Db(seam) - Db(steps[k]));
}

int Archive(const std::string& path) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!za) {
        std::fprintf(stderr, "audio_report: cannot open %s\n", path.c_str());
        return 1;
    }
    const zip_int64_t entries = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const std::string name = zip_get_name(za, zip_uint64_t(i), 0);
        if (name.size() < 4 || name.substr(name.size() - 4) != ".ogg") continue;
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        std::vector<uint8_t> bytes(size_t(st.size));
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        const bool read = f && zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size);
        if (f) zip_fclose(f);
        std::vector<float> pcm;
        if (!read || !DecodeOgg(bytes, pcm)) {
            std::printf("%-26s not a decodable stereo 44.1 kHz Ogg Vorbis sound\n", name.c_str());
            continue;
        }
        Print(name, Measure(pcm, 0, pcm.size() / 2));
        if (name.rfind("music", 0) == 0) {
            PrintSeam(pcm);
        } else {
            // An effect ends in silence inside its file: the peak of its last 10 ms.
            const size_t n = pcm.size() / 2, last = std::min<size_t>(n, kRate / 100);
            float tail = 0;
            for (size_t i = 2 * (n - last); i < 2 * n; ++i)
                tail = std::max(tail, std::fabs(pcm[i]));
            std::printf("  tail %6.1f dBFS", Db(tail));
        }
        std::printf("  %.2f s\n", double(pcm.size() / 2) / kRate);
    }
    zip_close(za);
    return 0;
}

int Capture(const std::string& path, const std::vector<std::string>& stretches) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> pcm(raw.size() / sizeof(float) / 2 * 2);
    std::memcpy(pcm.data(), raw.data(), pcm.size() * sizeof(float));
    if (pcm.empty()) {
        std::fprintf(stderr, "audio_report: no samples in %s\n", path.c_str());
        return 1;
    }
    Print("capture", Measure(pcm, 0, pcm.size() / 2));
    std::printf("  %.2f s\n", double(pcm.size() / 2) / kRate);
    for (const std::string& s : stretches) {
        const size_t a = s.find(':'), b = s.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const size_t first = std::strtoull(s.c_str() + a + 1, nullptr, 10);
        const size_t end = std::strtoull(s.c_str() + b + 1, nullptr, 10);
        Print(s.substr(0, a), Measure(pcm, first, end));
        std::printf("  %.2f s\n",
                    double(std::min(end, pcm.size() / 2) - std::min(first, end)) / kRate);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "archive") return Archive(args[1]);
    if (args.size() >= 2 && args[0] == "capture")
        return Capture(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    std::fprintf(stderr,
                 "usage: zelvan_audio_report archive Zelvan.data\n"
                 "       zelvan_audio_report capture MIX.raw [NAME:FIRST:END ...]\n");
    return 2;
}

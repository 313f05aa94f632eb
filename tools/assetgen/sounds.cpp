// The music and the effects, encoded as Ogg Vorbis. The music is composed here as notes
// and played by FluidSynth with a General MIDI soundfont; every piece is a whole number of
// bars long and loops without a seam. The effects are synthesised from simple additive and
// FM voices. Everything is levelled on its K-weighted loudness (libebur128): the music at
// kMusicLufs, each effect a few LU over it.
#include <ebur128.h>
#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "assetgen.h"

namespace {

constexpr int kRate = 44100;

struct Stereo {
    explicit Stereo(int64_t frames, bool wrap_around)
        : n(frames), wrap(wrap_around), l(size_t(frames), 0.f), r(size_t(frames), 0.f) {}
    int64_t n;
    bool wrap;
    std::vector<float> l, r;
    void Add(int64_t i, double v, double gl, double gr) {
        if (wrap) {
            i %= n;
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        l[size_t(i)] += float(v * gl);
        r[size_t(i)] += float(v * gr);
    }
};

struct Pan {
    double l, r;
};
Pan PanOf(double p) {  // -1 left .. +1 right, constant power
    const double a = (p + 1) * M_PI / 4;
    return {std::cos(a), std::sin(a)};
}

double MidiHz(double m) {
    return 440.0 * std::pow(2.0, (m - 69) / 12.0);
}

// One cycle of a waveform, read with linear interpolation.
struct Table {
    static constexpr int kSize = 4096;
    std::vector<float> v;
    explicit Table(const std::vector<double>& harmonics) : v(kSize + 1) {
        double peak = 0;
        std::vector<double> tmp(kSize);
        for (int i = 0; i < kSize; ++i) {
            double s = 0;
            for (size_t h = 0; h < harmonics.size(); ++h)
                s += harmonics[h] * std::sin(2 * M_PI * double(h + 1) * i / kSize);
            tmp[size_t(i)] = s;
            peak = std::max(peak, std::fabs(s));
        }
        for (int i = 0; i < kSize; ++i) v[size_t(i)] = float(tmp[size_t(i)] / peak);
        v[kSize] = v[0];
    }
    float At(double phase) const {  // phase in cycles
        phase -= std::floor(phase);
        const double x = phase * kSize;
        const int i = int(x);
        const double f = x - i;
        return float(v[size_t(i)] + (v[size_t(i) + 1] - v[size_t(i)]) * f);
    }
};

const Table& SineT() {
    static const Table t({1.0});
    return t;
}
const Table& PadT() {
    static const Table t({1.0, 0.5, 0.3, 0.18, 0.1, 0.06, 0.03});
    return t;
}
const Table& BassT() {
    static const Table t({1.0, 0.55, 0.2, 0.12, 0.05});
    return t;
}
const Table& BrassT() {
    static const Table t({1.0, 0.8, 0.62, 0.48, 0.34, 0.24, 0.16, 0.1, 0.06});
    return t;
}

// ------------------------------------------------------------ voices

void Pad(Stereo& out, double t0, double dur, double midi, double amp, double pan) {
    const Pan p = PanOf(pan);
    const double attack = 0.35, release = 0.9;
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t((dur + release) * kRate);
    const double f1 = MidiHz(midi + 0.04), f2 = MidiHz(midi - 0.04);
    for (int64_t i = 0; i < len; ++i) {
        const double t = double(i) / kRate;
        double env = std::min(1.0, t / attack);
        if (t > dur) env *= std::exp(-(t - dur) / (release / 4));
        const double v = PadT().At(f1 * t) * 0.5 + PadT().At(f2 * t + 0.3) * 0.5;
        const double wob = 1.0 + 0.12 * std::sin(2 * M_PI * 0.7 * t);
        out.Add(s0 + i, v * env * amp, p.l * wob, p.r * (2 - wob));
    }
}

void Bass(Stereo& out, double t0, double dur, double midi, double amp) {
    const double f = MidiHz(midi);
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t((dur + 0.12) * kRate);
    for (int64_t i = 0; i < len; ++i) {
        const double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.006) * (0.55 + 0.45 * std::exp(-t / 0.18));
        if (t > dur) env *= std::exp(-(t - dur) / 0.03);
        out.Add(s0 + i, BassT().At(f * t) * env * amp, 0.707, 0.707);
    }
}

// Two-operator FM: marimba, bell and electric piano timbres.
struct FmVoice {
    double ratio, index, index_decay, amp_decay, attack;
};
constexpr FmVoice kMarimba{4.0, 2.2, 0.04, 0.35, 0.003};
constexpr FmVoice kBell{3.5, 3.0, 0.5, 0.9, 0.002};
constexpr FmVoice kPiano{1.0, 1.6, 0.45, 0.9, 0.004};
constexpr FmVoice kKalimba{5.0, 1.3, 0.06, 0.5, 0.002};

void Fm(Stereo& out, double t0, double dur, double midi, double amp, double pan, const FmVoice& v,
        double vibrato = 0.0) {
    const Pan p = PanOf(pan);
    const double f = MidiHz(midi);
    const double tail = std::min(2.5, v.amp_decay * 5);
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t((dur + tail) * kRate);
    double phase = 0;
    for (int64_t i = 0; i < len; ++i) {
        const double t = double(i) / kRate;
        double env = std::min(1.0, t / v.attack) * std::exp(-t / v.amp_decay);
        if (t > dur) env *= std::exp(-(t - dur) / 0.08);
        const double vib = vibrato > 0 && t > 0.18 ? vibrato * std::sin(2 * M_PI * 5.2 * t) : 0;
        const double fi = f * std::pow(2.0, vib / 12);
        phase += fi / kRate;
        const double index = v.index * (0.25 + 0.75 * std::exp(-t / v.index_decay));
        const double mod = index * SineT().At(phase * v.ratio);
        out.Add(s0 + i, SineT().At(phase + mod / (2 * M_PI)) * env * amp, p.l, p.r);
    }
}

// A sustained melodic voice from a wavetable, with a gentle attack and vibrato.
void Lead(Stereo& out, double t0, double dur, double midi, double amp, double pan,
          const Table& table) {
    const Pan p = PanOf(pan);
    const double f = MidiHz(midi);
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t((dur + 0.25) * kRate);
    double phase = 0;
    for (int64_t i = 0; i < len; ++i) {
        const double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.03) * (0.7 + 0.3 * std::exp(-t / 0.2));
        if (t > dur) env *= std::exp(-(t - dur) / 0.06);
        const double vib =
            t > 0.2 ? 0.12 * std::sin(2 * M_PI * 5.0 * t) * std::min(1.0, (t - 0.2) * 3) : 0;
        phase += f * std::pow(2.0, vib / 12) / kRate;
        out.Add(s0 + i, table.At(phase) * env * amp, p.l, p.r);
    }
}

void Kick(Stereo& out, double t0, double amp) {
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t(0.35 * kRate);
    double phase = 0;
    for (int64_t i = 0; i < len; ++i) {
        const double t = double(i) / kRate;
        const double f = 48 + 90 * std::exp(-t / 0.03);
        phase += f / kRate;
        const double env = std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
        out.Add(s0 + i, SineT().At(phase) * env * amp, 0.707, 0.707);
    }
}

// Noise through a one-pole high-pass: snare, hats and shaker.
void Noise(Stereo& out, Random& rng, double t0, double amp, double pan, double decay, double hp,
           double tone_hz = 0, double tone_amp = 0) {
    const Pan p = PanOf(pan);
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t(decay * 6 * kRate);
    double prev_in = 0, prev_out = 0;
    for (int64_t i = 0; i < len; ++i) {
        const double t = double(i) / kRate;
        const double x = rng.Range(-1, 1);
        const double y = hp * (prev_out + x - prev_in);
        prev_in = x;
        prev_out = y;
        const double env = std::exp(-t / decay) * std::min(1.0, t / 0.001);
        double v = y * env;
        if (tone_amp > 0) v += tone_amp * SineT().At(tone_hz * t) * std::exp(-t / (decay * 0.6));
        out.Add(s0 + i, v * amp, p.l, p.r);
    }
}

// Small stereo reverb (parallel combs, serial all-passes). For loops the input
// is run through twice and the second pass kept, so the tail of the end flows
// into the start.
void Reverb(Stereo& s, double mix, double room) {
    const int comb_len[4] = {1557, 1617, 1491, 1422};
    const int ap_len[2] = {556, 441};
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<float>& x = ch == 0 ? s.l : s.r;
        const int spread = ch * 23;
        std::vector<std::vector<float>> combs, aps;
        for (int c : comb_len) combs.emplace_back(size_t(c + spread), 0.f);
        for (int a : ap_len) aps.emplace_back(size_t(a + spread), 0.f);
        std::vector<size_t> ci(4, 0), ai(2, 0);
        std::vector<float> damp(4, 0.f);
        std::vector<float> wet(x.size(), 0.f);
        const int passes = s.wrap ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (size_t i = 0; i < x.size(); ++i) {
                const float in = x[i] * 0.25f;
                float acc = 0;
                for (int c = 0; c < 4; ++c) {
                    float& cell = combs[size_t(c)][ci[size_t(c)]];
                    const float y = cell;
                    damp[size_t(c)] = y * 0.7f + damp[size_t(c)] * 0.3f;
                    cell = in + damp[size_t(c)] * float(room);
                    ci[size_t(c)] = (ci[size_t(c)] + 1) % combs[size_t(c)].size();
                    acc += y;
                }
                for (int a = 0; a < 2; ++a) {
                    float& cell = aps[size_t(a)][ai[size_t(a)]];
                    const float b = cell;
                    cell = acc + b * 0.5f;
                    acc = b - acc;
                    ai[size_t(a)] = (ai[size_t(a)] + 1) % aps[size_t(a)].size();
                }
                wet[i] = acc;
            }
        for (size_t i = 0; i < x.size(); ++i) x[i] += float(mix) * wet[i];
    }
}

void Scale(Stereo& s, double g) {
    for (float& v : s.l) v = float(v * g);
    for (float& v : s.r) v = float(v * g);
}

Bytes EncodeOgg(const Stereo& s, float quality, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0) return {};
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zelvan assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    Bytes out;
    ogg_page og;
    ogg_packet op, op_comm, op_code;
    auto write_page = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_analysis_headerout(&vd, &vc, &op, &op_comm, &op_code);
    ogg_stream_packetin(&os, &op);
    ogg_stream_packetin(&os, &op_comm);
    ogg_stream_packetin(&os, &op_code);
    while (ogg_stream_flush(&os, &og) != 0) write_page(og);
    const int64_t chunk = 1024;
    int64_t pos = 0;
    bool eos = false;
    while (!eos) {
        const int64_t count = std::min<int64_t>(chunk, s.n - pos);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(count));
            std::memcpy(buffer[0], &s.l[size_t(pos)], size_t(count) * sizeof(float));
            std::memcpy(buffer[1], &s.r[size_t(pos)], size_t(count) * sizeof(float));
            vorbis_analysis_wrote(&vd, int(count));
            pos += count;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos) {
                    if (ogg_stream_pageout(&os, &og) == 0) break;
                    write_page(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (count <= 0 && !eos) {
            // Drain whatever is left once the end has been signalled.
            while (ogg_stream_flush(&os, &og) != 0) {
                write_page(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// ------------------------------------------------------------ music

struct Chord {
    int root;                // midi note of the root, any octave
    std::vector<int> tones;  // semitones above the root
};

struct Piece {
    double bpm;
    int bars;
    int key;                    // midi pitch class root of the scale
    std::vector<int> scale;     // semitones of the scale
    std::vector<Chord> chords;  // one per bar, repeated over the piece
    int lead_low, lead_high;    // melody range
    int drums;                  // 0 soft shaker, 1 pop beat, 2 brushes, 3 syncopated
    int arp;                    // 0 none, 1 eighth plucks, 2 sixteenth kalimba
    uint32_t seed;
};

bool IsChordTone(const Chord& c, int midi) {
    for (int t : c.tones)
        if (((midi - c.root - t) % 12 + 12) % 12 == 0) return true;
    return false;
}

struct Note {
    double beat;  // start within the phrase, in beats
    double len;
    int midi;  // 0 = rest
};

// A four-bar phrase: rhythm cells from a small vocabulary, a stepwise walk on
// the scale, chord tones on strong beats, ending on a chord tone held long.
std::vector<Note> MakePhrase(const Piece& pc, Random& rng, int first_bar, int start_pitch,
                             bool cadence) {
    static const std::vector<std::vector<double>> cells = {
        {1, 1, 1, 1},     {1.5, 0.5, 1, 1}, {1, 0.5, 0.5, 2}, {2, 1, 1},
        {0.5, 0.5, 1, 2}, {1, 1, 2},        {1.5, 1.5, 1},    {0.5, 0.5, 0.5, 0.5, 2}};
    std::vector<int> pitches;  // scale notes within range
    for (int m = pc.lead_low; m <= pc.lead_high; ++m)
        for (int s : pc.scale)
            if (((m - pc.key - s) % 12 + 12) % 12 == 0) pitches.push_back(m);
    auto nearest_index = [&](int midi) {
        int best = 0;
        for (int i = 0; i < int(pitches.size()); ++i)
            if (std::abs(pitches[size_t(i)] - midi) < std::abs(pitches[size_t(best)] - midi))
                best = i;
        return best;
    };
    int idx = nearest_index(start_pitch);
    std::vector<Note> notes;
    for (int b = 0; b < 4; ++b) {
        const Chord& chord = pc.chords[size_t((first_bar + b) % int(pc.chords.size()))];
        std::vector<double> cell = cells[size_t(rng.Below(int(cells.size())))];
        if (b == 3) cell = cadence ? std::vector<double>{1, 1, 2} : std::vector<double>{2, 1, 1};
        double beat = 0;
        for (size_t k = 0; k < cell.size(); ++k) {
            const bool strong = std::fmod(beat, 2.0) == 0.0;
            int step = 0;
            const double r = rng.Uniform();
            step = r < 0.35 ? 1 : r < 0.7 ? -1 : r < 0.82 ? 2 : r < 0.94 ? -2 : 0;
            idx = std::clamp(idx + step, 0, int(pitches.size()) - 1);
            if (strong || cell[k] >= 2) {
                // Move to the closest chord tone.
                for (int d = 0; d < 4; ++d) {
                    if (idx + d < int(pitches.size()) &&
                        IsChordTone(chord, pitches[size_t(idx + d)])) {
                        idx += d;
                        break;
                    }
                    if (idx - d >= 0 && IsChordTone(chord, pitches[size_t(idx - d)])) {
                        idx -= d;
                        break;
                    }
                }
            }
            const bool rest = !strong && rng.Uniform() < 0.1;
            notes.push_back({b * 4 + beat, cell[k], rest ? 0 : pitches[size_t(idx)]});
            beat += cell[k];
        }
    }
    if (cadence) {
        // Land on the root of the last chord.
        Note& last = notes.back();
        const Chord& chord = pc.chords[size_t((first_bar + 3) % int(pc.chords.size()))];
        int best = last.midi ? last.midi : pitches[size_t(idx)];
        for (int m : pitches)
            if ((m - chord.root) % 12 == 0 && std::abs(m - best) <= 6) {
                best = m;
                break;
            }
        last.midi = best;
    }
    return notes;
}

std::vector<int> PadVoicing(const Chord& c) {
    std::vector<int> v;
    for (int t : c.tones) {
        int m = c.root + t;
        while (m < 55) m += 12;
        while (m > 67) m -= 12;
        v.push_back(m);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// ------------------------------------------------------------ the score, played by FluidSynth

// One MIDI event at a frame of the render. At one frame, program changes come first, then
// note-offs, then note-ons.
struct MidiEvent {
    int64_t frame;
    int order;  // 0 program change, 1 note-off, 2 note-on
    int channel, key, value;
    bool operator<(const MidiEvent& o) const {
        if (frame != o.frame) return frame < o.frame;
        if (order != o.order) return order < o.order;
        if (channel != o.channel) return channel < o.channel;
        return key < o.key;
    }
};

enum Channel { kLeadCh = 0, kDoubleCh = 1, kPadCh = 2, kBassCh = 3, kArpCh = 4, kDrumCh = 9 };

// General MIDI programs (0-based) of a piece: the theme's lead, the contrast's lead, the
// instrument doubling the theme, the pad of the theme and of the contrast, bass, arpeggio.
struct Band {
    int lead, contrast, doubling, pad, contrast_pad, bass, arp;
};

// The notes of one pass of the loop, each a little off the grid and varied in strength
// as a player's would be (timing ±7 ms, velocity ±12 %), the same in every pass.
struct Score {
    explicit Score(uint32_t seed) : rng(seed) {}
    Random rng;
    std::vector<MidiEvent> events;
    void Program(double t, int channel, int program) {
        events.push_back({int64_t(std::llround(t * kRate)), 0, channel, 0, program});
    }
    void Note(double t, double dur, int channel, int key, double velocity) {
        const double shift = rng.Range(-0.007, 0.007);
        const double v = velocity * (1.0 + rng.Range(-0.12, 0.12));
        const int vel = std::clamp(int(std::lround(v * 127)), 1, 127);
        const int64_t on = int64_t(std::llround((t + shift) * kRate));
        const int64_t off = on + std::max<int64_t>(64, int64_t(std::llround(dur * kRate)));
        events.push_back({on, 2, channel, key, vel});
        events.push_back({off, 1, channel, key, 0});
    }
};

Band BandOf(int piece) {
    switch (piece) {
        case 0:  // menu: electric piano, vibraphone, flute; warm pad, strings; nylon guitar
            return {4, 11, 73, 89, 49, 33, 24};
        case 1:  // marimba pop: marimba, steel drums, flute; strings; steel guitar
            return {12, 114, 73, 48, 88, 33, 25};
        case 2:  // dreamy: celesta, music box, harp; new-age pad, choir; kalimba
            return {8, 10, 46, 88, 91, 32, 108};
        default:  // groovy dorian: clarinet, oboe, bassoon; strings, warm pad; pizzicato
            return {71, 68, 70, 48, 89, 32, 45};
    }
}

// Drum notes of the General MIDI kit.
enum Drum { kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kShaker = 70, kConga = 63 };

Score ScorePiece(const Piece& pc, int piece) {
    const double beat = 60.0 / pc.bpm;
    const double bar = beat * 4;
    Score sc(pc.seed);
    Random& rng = sc.rng;
    const Band band = BandOf(piece);
    const int nchords = int(pc.chords.size());
    // Melody: an eight-bar theme (A A'), a contrasting B, then A again.
    std::vector<Note> a1 = MakePhrase(pc, rng, 0, (pc.lead_low + pc.lead_high) / 2, false);
    std::vector<Note> a2 =
        MakePhrase(pc, rng, 4, a1.back().midi ? a1.back().midi : pc.lead_high - 5, true);
    std::vector<Note> b1 = MakePhrase(pc, rng, 0, pc.lead_high - 2, false);
    std::vector<Note> b2 = MakePhrase(pc, rng, 4, pc.lead_high - 4, true);
    {
        // A' opens like A (its first two bars), then finds its own cadence.
        std::vector<Note> fixed;
        for (const Note& n : a1)
            if (n.beat < 8) fixed.push_back(n);
        for (const Note& n : a2)
            if (n.beat >= 8) fixed.push_back(n);
        a2 = fixed;
    }
    const int sections = pc.bars / 8;
    for (int sec = 0; sec < sections; ++sec) {
        const int bar0 = sec * 8;
        // Section plan: 0 a quiet theme (lead and pad), 1 the full band, 2 the contrast on
        // other instruments without the beat, 3 the theme an octave up with everything.
        const int role = sec % 4;
        const double t0 = bar0 * bar;
        const bool contrast = role == 2;
        sc.Program(t0, kLeadCh, contrast ? band.contrast : band.lead);
        sc.Program(t0, kDoubleCh, band.doubling);
        sc.Program(t0, kPadCh, contrast ? band.contrast_pad : band.pad);
        sc.Program(t0, kBassCh, band.bass);
        sc.Program(t0, kArpCh, band.arp);
        const double lead_vel = role == 0 ? 0.62 : role == 2 ? 0.72 : 0.85;
        const std::vector<Note>* p1 = contrast ? &b1 : &a1;
        const std::vector<Note>* p2 = contrast ? &b2 : &a2;
        for (const auto* ph : {p1, p2}) {
            const double off = (ph == p1 ? bar0 : bar0 + 4) * bar;
            for (const Note& n : *ph) {
                if (n.midi == 0) continue;
                int m = n.midi + (role == 3 ? 12 : 0);
                if (m > 88) m -= 12;
                const bool strong = std::fmod(n.beat, 2.0) == 0.0;
                const double accent = strong ? 1.0 : 0.88;
                sc.Note(off + n.beat * beat, n.len * beat * 0.9, kLeadCh, m, lead_vel * accent);
                if (role == 1 || role == 3)
                    sc.Note(off + n.beat * beat, n.len * beat * 0.9, kDoubleCh, m - 12,
                            0.5 * accent);
            }
        }
        for (int b = 0; b < 8; ++b) {
            const int barno = bar0 + b;
            const Chord& c = pc.chords[size_t(barno % nchords)];
            const double t = barno * bar;
            const std::vector<int> voicing = PadVoicing(c);
            const double pad_vel = role == 0 ? 0.42 : 0.55;
            for (int m : voicing) sc.Note(t, bar * 0.97, kPadCh, m, pad_vel);
            int root = c.root % 12 + 36;
            if (root < 38) root += 12;
            const int fifth = root + 7;
            // Bass: whole notes in the quiet theme, the piece's own pattern elsewhere.
            if (role == 0) {
                sc.Note(t, bar * 0.9, kBassCh, root, 0.5);
            } else if (pc.drums == 1) {
                for (int e = 0; e < 8; ++e)
                    sc.Note(t + e * beat / 2, beat * 0.4, kBassCh,
                            (e == 3 || e == 7) ? fifth : root, e % 2 ? 0.6 : 0.72);
            } else if (pc.drums == 3) {
                const double pos[] = {0, 1.5, 2.5, 3};
                const int note[] = {root, root, fifth, root + 12};
                for (int e = 0; e < 4; ++e)
                    sc.Note(t + pos[e] * beat, beat * 0.45, kBassCh, note[e], 0.7);
            } else {
                sc.Note(t, beat * 1.8, kBassCh, root, 0.68);
                sc.Note(t + 2 * beat, beat * 1.6, kBassCh, contrast ? fifth : root, 0.6);
            }
            // Arpeggio: not in the quiet theme.
            if (role != 0) {
                if (pc.arp == 1) {
                    for (int e = 0; e < 8; ++e) {
                        const int m = voicing[size_t(e % int(voicing.size()))] + (e >= 4 ? 12 : 0);
                        sc.Note(t + e * beat / 2, beat * 0.45, kArpCh, m, e % 2 ? 0.42 : 0.5);
                    }
                } else {
                    const int order[] = {0, 1, 2, 1, 0, 2, 1, 2, 0, 1, 2, 1, 0, 2, 1, 2};
                    for (int e = 0; e < 16; ++e) {
                        if (e % 4 == 3 && role != 3) continue;
                        const int m = voicing[size_t(order[e] % int(voicing.size()))] + 12;
                        sc.Note(t + e * beat / 4, beat / 4, kArpCh, m, e % 4 == 0 ? 0.5 : 0.38);
                    }
                }
            }
            // Percussion: a shaker alone in the quiet theme, no beat in the contrast.
            const bool beat_on = role == 1 || role == 3;
            for (int e = 0; e < 8; ++e) {
                const double te = t + e * beat / 2;
                const double soft = role == 0 ? 0.7 : 1.0;
                switch (pc.drums) {
                    case 0:
                        sc.Note(te, 0.1, kDrumCh, kShaker, (e % 2 ? 0.35 : 0.48) * soft);
                        if (beat_on && (e == 0 || e == 4)) sc.Note(te, 0.2, kDrumCh, kKick, 0.6);
                        break;
                    case 1:
                        sc.Note(te, 0.1, kDrumCh, kClosedHat, (e % 2 ? 0.4 : 0.52) * soft);
                        if (beat_on && (e == 0 || e == 4 || e == 5))
                            sc.Note(te, 0.2, kDrumCh, kKick, 0.72);
                        if (beat_on && (e == 2 || e == 6)) sc.Note(te, 0.2, kDrumCh, kSnare, 0.6);
                        break;
                    case 2:
                        sc.Note(te, 0.1, kDrumCh, kShaker, 0.38 * soft);
                        if (beat_on && e == 0) sc.Note(te, 0.2, kDrumCh, kKick, 0.5);
                        if (beat_on && e == 4) sc.Note(te, 0.2, kDrumCh, kSideStick, 0.45);
                        break;
                    case 3:
                        sc.Note(te, 0.1, kDrumCh, kClosedHat, (e % 2 ? 0.38 : 0.5) * soft);
                        if (beat_on && (e == 0 || e == 3 || e == 6))
                            sc.Note(te, 0.2, kDrumCh, kKick, 0.7);
                        if (beat_on && (e == 2 || e == 6))
                            sc.Note(te, 0.2, kDrumCh, kSideStick, 0.55);
                        if (contrast && (e == 3 || e == 7)) sc.Note(te, 0.2, kDrumCh, kConga, 0.45);
                        break;
                }
            }
        }
    }
    return sc;
}

// FluidSynth's global set-up is not safe to race; each synth is made and loaded in turn,
// and then renders on its own.
std::mutex& SynthSetupLock() {
    static std::mutex lock;
    return lock;
}

// Renders the loop three times over and keeps the middle pass: the reverb and every note
// still sounding at the end flow into the start as they would in the next round, so the loop
// has no seam. Empty when the soundfont cannot be loaded.
Stereo RenderScore(const Score& sc, int64_t frames, const std::string& soundfont) {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    {
        std::lock_guard<std::mutex> hold(SynthSetupLock());
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        fluid_settings_setint(settings, "synth.polyphony", 512);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        fluid_settings_setint(settings, "synth.reverb.active", 1);
        fluid_settings_setnum(settings, "synth.reverb.room-size", 0.55);
        fluid_settings_setnum(settings, "synth.reverb.damp", 0.4);
        fluid_settings_setnum(settings, "synth.reverb.width", 0.9);
        fluid_settings_setnum(settings, "synth.reverb.level", 0.6);
        fluid_settings_setnum(settings, "synth.gain", 0.4);
        synth = new_fluid_synth(settings);
        if (synth == nullptr || fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
            std::fprintf(stderr, "assetgen: cannot load the soundfont %s\n", soundfont.c_str());
            if (synth) delete_fluid_synth(synth);
            delete_fluid_settings(settings);
            return Stereo(0, false);
        }
    }
    // Levels, places and reverb of the band: volume (7), pan (10), reverb send (91).
    const int mix[][4] = {{kLeadCh, 110, 60, 50}, {kDoubleCh, 70, 76, 60}, {kPadCh, 72, 52, 80},
                          {kBassCh, 100, 64, 20}, {kArpCh, 72, 84, 60},    {kDrumCh, 84, 64, 36}};
    for (const auto& m : mix) {
        fluid_synth_cc(synth, m[0], 7, m[1]);
        fluid_synth_cc(synth, m[0], 10, m[2]);
        fluid_synth_cc(synth, m[0], 91, m[3]);
    }
    std::vector<MidiEvent> events;
    for (int pass = 0; pass < 3; ++pass)
        for (MidiEvent e : sc.events) {
            e.frame = std::max<int64_t>(0, e.frame + pass * frames);
            events.push_back(e);
        }
    std::sort(events.begin(), events.end());
    Stereo out(frames, true);
    std::vector<float> l(1024), r(1024);
    int64_t at = 0;
    size_t next = 0;
    const int64_t end = 3 * frames;
    while (at < end) {
        while (next < events.size() && events[next].frame <= at) {
            const MidiEvent& e = events[next++];
            if (e.order == 0) {
                fluid_synth_program_change(synth, e.channel, e.value);
            } else if (e.order == 1) {
                fluid_synth_noteoff(synth, e.channel, e.key);
            } else {
                fluid_synth_noteon(synth, e.channel, e.key, e.value);
            }
        }
        int64_t until = std::min<int64_t>(end, at + 1024);
        if (next < events.size()) until = std::min(until, std::max(at + 1, events[next].frame));
        const int n = int(until - at);
        fluid_synth_write_float(synth, n, l.data(), 0, 1, r.data(), 0, 1);
        for (int i = 0; i < n; ++i) {
            const int64_t f = at + i;
            if (f >= frames && f < 2 * frames) {
                out.l[size_t(f - frames)] = l[size_t(i)];
                out.r[size_t(f - frames)] = r[size_t(i)];
            }
        }
        at = until;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

Stereo RenderPiece(const Piece& pc, int piece, const std::string& soundfont) {
    const double bar = 60.0 / pc.bpm * 4;
    // A whole number of FluidSynth's 64-frame blocks: events take effect at a block's start,
    // so every pass then starts its notes at the same places.
    const int64_t frames = int64_t(std::llround(pc.bars * bar * kRate / 64)) * 64;
    return RenderScore(ScorePiece(pc, piece), frames, soundfont);
}

Chord Ch(int root, std::vector<int> tones) {
    return {root, std::move(tones)};
}
const std::vector<int> kMaj{0, 4, 7}, kMin{0, 3, 7}, kMaj7{0, 4, 7, 11}, kMin7{0, 3, 7, 10},
    kDom7{0, 4, 7, 10}, kSus{0, 5, 7};
const std::vector<int> kMajorScale{0, 2, 4, 5, 7, 9, 11}, kDorian{0, 2, 3, 5, 7, 9, 10},
    kLydian{0, 2, 4, 6, 7, 9, 11};

std::vector<Piece> Pieces() {
    return {
        // Menu: relaxed, warm electric piano in F.
        {96,
         32,
         65,
         kMajorScale,
         {Ch(65, kMaj7), Ch(62, kMin7), Ch(70, kMaj7), Ch(72, kSus), Ch(65, kMaj7), Ch(69, kMin7),
          Ch(70, kMaj), Ch(72, kDom7)},
         67,
         84,
         0,
         1,
         101},
        // Level track 1: bright and bouncy marimba pop in C.
        {120,
         32,
         60,
         kMajorScale,
         {Ch(60, kMaj), Ch(67, kMaj), Ch(69, kMin), Ch(65, kMaj), Ch(60, kMaj), Ch(67, kMaj),
          Ch(65, kMaj), Ch(67, kDom7)},
         69,
         86,
         1,
         1,
         202},
        // Level track 2: calm and dreamy bells over kalimba in D.
        {84,
         24,
         62,
         kLydian,
         {Ch(62, kMaj7), Ch(64, kMaj), Ch(59, kMin7), Ch(67, kMaj7), Ch(62, kMaj7), Ch(64, kMaj),
          Ch(66, kMin7), Ch(69, kSus)},
         69,
         86,
         2,
         2,
         303},
        // Level track 3: curious, groovy minor with a reed lead in A.
        {108,
         32,
         57,
         kDorian,
         {Ch(57, kMin7), Ch(62, kDom7), Ch(57, kMin7), Ch(67, kMaj), Ch(65, kMaj7), Ch(67, kMaj),
          Ch(57, kMin7), Ch(64, kDom7)},
         64,
         81,
         3,
         1,
         404},
    };
}

// ------------------------------------------------------------ effects

Stereo Effect(double seconds) {
    return Stereo(int64_t(seconds * kRate), false);
}

Stereo Click() {
    Stereo s = Effect(0.16);
    Random rng(7);
    Fm(s, 0.0, 0.01, 84, 0.5, 0, {1.5, 2.0, 0.01, 0.025, 0.001});
    Fm(s, 0.0, 0.01, 96, 0.2, 0, {1.0, 0.8, 0.01, 0.018, 0.001});
    Noise(s, rng, 0.0, 0.25, 0, 0.003, 0.6);
    return s;
}

// Heard at every third pick: a warm three-note run an octave under the old bells, with a
// low FM index so no sidebands ring above the melody.
Stereo Triple() {
    Stereo s = Effect(0.9);
    constexpr FmVoice kSoftBell{3.5, 0.9, 0.12, 0.45, 0.003};
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double t = i * 0.06;
        Fm(s, t, i == 3 ? 0.25 : 0.05, notes[i], i == 3 ? 0.36 : 0.3, -0.3 + i * 0.2, kSoftBell);
        Fm(s, t, 0.05, notes[i] - 12, 0.2, 0, kMarimba);
    }
    Reverb(s, 0.25, 0.6);
    return s;
}

// A tile lifted from the board: a soft, short wooden tock rising a little.
Stereo TilePick() {
    Stereo s = Effect(0.16);
    Random rng(17);
    constexpr FmVoice kWood{2.0, 0.7, 0.015, 0.03, 0.002};
    Fm(s, 0.0, 0.02, 76, 0.4, 0, kWood);
    Fm(s, 0.012, 0.02, 83, 0.18, 0.1, kWood);
    Noise(s, rng, 0.0, 0.05, 0, 0.004, 0.3);
    return s;
}

// The tile set down in the row: lighter and lower than the pick.
Stereo TileLand() {
    Stereo s = Effect(0.13);
    Random rng(19);
    constexpr FmVoice kTap{1.5, 0.5, 0.01, 0.025, 0.002};
    Fm(s, 0.0, 0.015, 67, 0.4, 0, kTap);
    Noise(s, rng, 0.0, 0.03, 0, 0.003, 0.25);
    return s;
}

// Follows the last triple, which sounds in the same frame: the run begins as the triple's
// own run ends and grows to the chord, the loudest moment, once the triple has faded, so
// the two together stay in the effects' window over the music.
Stereo Won() {
    Stereo s = Effect(2.45);
    const double d = 0.25;  // the triple's run
    const int run[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        Fm(s, d + i * 0.1, 0.09, run[i], 0.1 + 0.045 * i, -0.4 + i * 0.2, kMarimba);
        Fm(s, d + i * 0.1, 0.09, run[i] + 12, 0.1, 0.4 - i * 0.2, kBell);
    }
    for (int m : {60, 64, 67, 72}) Pad(s, d + 0.5, 0.9, m, 0.1, (m - 66) / 10.0);
    Fm(s, d + 0.5, 0.8, 91, 0.18, 0.2, kBell);
    Bass(s, d + 0.5, 0.8, 48, 0.3);
    for (int i = 0; i < 6; ++i)
        Fm(s, d + 0.55 + i * 0.09, 0.05, 96 + (i % 3) * 4, 0.06, i % 2 ? 0.6 : -0.6, kBell);
    Reverb(s, 0.35, 0.75);
    return s;
}

Stereo Lost() {
    Stereo s = Effect(2.4);
    // Sliding-down "wah" phrase on a soft brass voice.
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) Lead(s, i * 0.32, 0.26, notes[i], 0.3, 0, BrassT());
    {
        const int64_t s0 = int64_t(0.96 * kRate), len = int64_t(1.2 * kRate);
        double phase = 0;
        for (int64_t i = 0; i < len; ++i) {
            const double t = double(i) / kRate;
            const double m =
                64 - 1.2 * t / 1.2 + 0.25 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 3);
            phase += MidiHz(m) / kRate;
            double env = std::min(1.0, t / 0.03);
            if (t > 0.8) env *= std::exp(-(t - 0.8) / 0.12);
            s.Add(s0 + i, BrassT().At(phase) * env * 0.3, 0.707, 0.707);
        }
    }
    Bass(s, 0.0, 0.25, 43, 0.25);
    Bass(s, 0.32, 0.25, 42, 0.25);
    Bass(s, 0.64, 0.25, 41, 0.25);
    Bass(s, 0.96, 0.9, 40, 0.3);
    Reverb(s, 0.3, 0.7);
    return s;
}

Stereo AllDone() {
    Stereo s = Effect(3.8);
    Random rng(13);
    // Fanfare: triplet pick-up, then a rising major arpeggio to a held chord.
    const struct {
        double t, len;
        int m;
    } lead[] = {{0.0, 0.12, 67}, {0.14, 0.12, 67}, {0.28, 0.12, 67}, {0.42, 0.5, 72},
                {0.95, 0.2, 76}, {1.17, 0.2, 79},  {1.4, 1.4, 84}};
    for (const auto& n : lead) {
        Lead(s, n.t, n.len, n.m, 0.22, -0.1, BrassT());
        Fm(s, n.t, n.len, n.m + 12, 0.08, 0.3, kBell);
    }
    for (int m : {60, 64, 67, 72, 76}) Pad(s, 1.4, 1.6, m, 0.09, (m - 68) / 12.0);
    Bass(s, 0.42, 0.5, 48, 0.3);
    Bass(s, 1.4, 1.5, 36, 0.35);
    Kick(s, 0.42, 0.4);
    Kick(s, 1.4, 0.5);
    Noise(s, rng, 1.4, 0.18, 0.2, 0.5, 0.9);
    for (int i = 0; i < 10; ++i)
        Fm(s, 1.5 + i * 0.08, 0.05, 91 + (i * 5) % 12, 0.05, i % 2 ? 0.7 : -0.7, kBell);
    Reverb(s, 0.35, 0.8);
    return s;
}

// ------------------------------------------------------------ levelling

constexpr double kMusicLufs = -17.0;  // integrated, each track
// The true peak of any one sound, in dBTP: under the mixer's ceiling, which limits the sum.
constexpr double kMusicPeak = -3.0;
constexpr double kEffectPeak = -2.5;

std::vector<float> Interleaved(const Stereo& s) {
    std::vector<float> v(size_t(s.n) * 2);
    for (size_t i = 0; i < size_t(s.n); ++i) {
        v[2 * i] = s.l[i];
        v[2 * i + 1] = s.r[i];
    }
    return v;
}

struct Loudness {
    double integrated;     // LUFS
    double max_momentary;  // LUFS, the loudest 400 ms
    double true_peak;      // dBTP
};

// BS.1770 measures of a sound as it is heard once, from silence into silence.
Loudness Measure(const Stereo& s) {
    ebur128_state* st =
        ebur128_init(2, kRate, EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> v = Interleaved(s);
    v.resize(v.size() + size_t(kRate) * 2 * 4 / 10, 0.0f);  // the window slides out of it
    double best = -HUGE_VAL;
    const size_t hop = kRate / 100;
    for (size_t f = 0; f < v.size() / 2; f += hop) {
        const size_t n = std::min(hop, v.size() / 2 - f);
        ebur128_add_frames_float(st, &v[2 * f], n);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS) best = std::max(best, m);
    }
    Loudness out{-HUGE_VAL, best, -HUGE_VAL};
    ebur128_loudness_global(st, &out.integrated);
    double peak = 0;
    for (unsigned ch = 0; ch < 2; ++ch) {
        double p = 0;
        ebur128_true_peak(st, ch, &p);
        peak = std::max(peak, p);
    }
    out.true_peak = peak > 0 ? 20 * std::log10(peak) : -HUGE_VAL;
    ebur128_destroy(&st);
    return out;
}

// The last moments of an effect fall to exact zero inside the file (raised cosine).
void FadeTail(Stereo& s, double seconds) {
    const int64_t n = std::min<int64_t>(s.n, int64_t(seconds * kRate));
    for (int64_t i = 0; i < n; ++i) {
        const double x = double(i + 1) / double(n);  // 1/n .. 1 towards the end
        const double g = 0.5 * (1 + std::cos(M_PI * x));
        const size_t k = size_t(s.n - n + i);
        s.l[k] = float(s.l[k] * g);
        s.r[k] = float(s.r[k] * g);
    }
}

// Brings sample peaks under a ceiling: the gain falls towards a peak over 2 ms and recovers
// over 50 ms. A loop is treated as the circle it plays as, so its seam stays whole.
void Limit(Stereo& s, double ceiling_db) {
    const float ceiling = float(std::pow(10.0, ceiling_db / 20));
    const size_t n = size_t(s.n);
    if (n == 0) return;
    std::vector<float> g(n);
    for (size_t i = 0; i < n; ++i) {
        const float peak = std::max(std::fabs(s.l[i]), std::fabs(s.r[i]));
        g[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    const float attack = 1.0f / (0.002f * kRate), release = 1.0f / (0.05f * kRate);
    const int rounds = s.wrap ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        float next = s.wrap ? g[0] : 1.0f;
        for (size_t i = n; i-- > 0;) next = g[i] = std::min(g[i], next + attack);
    }
    float prev = 1.0f;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < n; ++i) prev = g[i] = std::min(g[i], prev + release);
    for (size_t i = 0; i < n; ++i) {
        s.l[i] *= g[i];
        s.r[i] *= g[i];
    }
}

// Scales to a loudness (integrated, or the loudest 400 ms) with the true peak at or under
// peak_db: where the peaks stand in the way, they are limited and the level taken again.
void LevelTo(Stereo& s, double target, bool momentary, double peak_db) {
    for (int round = 0; round < 4; ++round) {
        const Loudness m = Measure(s);
        Scale(s, std::pow(10.0, (target - (momentary ? m.max_momentary : m.integrated)) / 20));
        if (Measure(s).true_peak <= peak_db) return;
        Limit(s, peak_db - 0.5);
    }
    const Loudness m = Measure(s);
    if (m.true_peak > peak_db) Scale(s, std::pow(10.0, (peak_db - m.true_peak) / 20));
}

}  // namespace

void AddSoundJobs(std::vector<Job>& jobs, const std::string& soundfont) {
    const char* music_names[] = {"music1.ogg", "music2.ogg", "music3.ogg", "music4.ogg"};
    for (int i = 0; i < 4; ++i) {
        const std::string name = music_names[i];
        jobs.push_back([i, name, soundfont]() {
            Stereo s = RenderPiece(Pieces()[size_t(i)], i, soundfont);
            if (s.n == 0) return std::vector<Entry>{{name, {}, kSoundLimit}};
            LevelTo(s, kMusicLufs, false, kMusicPeak);
            return std::vector<Entry>{{name, EncodeOgg(s, 0.45f, 100 + i), kSoundLimit}};
        });
    }
    // Each effect's loudest 400 ms, in LU over the music's integrated loudness: the game's
    // events a little over it, the pick, heard most, at its level, the landing under it.
    struct Fx {
        const char* name;
        Stereo (*make)();
        double over_music;
    };
    const Fx effects[] = {{"interface_click_1-1.ogg", Click, 3.0}, {"coin_5-1.ogg", Triple, 2.3},
                          {"positive_05.ogg", Won, 2.6},           {"negative_03.ogg", Lost, 3.0},
                          {"positive_09-1.ogg", AllDone, 3.0},     {"tile_pick.ogg", TilePick, 1.0},
                          {"tile_land.ogg", TileLand, -2.0}};
    int serial = 200;
    for (const Fx& fx : effects) {
        const std::string name = fx.name;
        auto make = fx.make;
        const double over = fx.over_music;
        const int ser = serial++;
        jobs.push_back([name, make, over, ser]() {
            Stereo s = make();
            // The reverb's last eighth, up to 300 ms, falls to zero.
            FadeTail(s, std::clamp(double(s.n) / kRate / 8, 0.03, 0.3));
            LevelTo(s, kMusicLufs + over, true, kEffectPeak);
            return std::vector<Entry>{{name, EncodeOgg(s, 0.5f, ser), kSoundLimit}};
        });
    }
}

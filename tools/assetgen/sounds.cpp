// The music and the effects, synthesised from simple additive and FM voices
// and encoded as Ogg Vorbis. Music pieces are a whole number of bars long and
// every note tail and echo wraps around to the start, so the loop is seamless.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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
const Table& ReedT() {  // hollow, clarinet-like: mostly odd harmonics
    static const Table t({1.0, 0.08, 0.42, 0.05, 0.22, 0.03, 0.1, 0.0, 0.05});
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

// Karplus-Strong plucked string.
void Pluck(Stereo& out, Random& rng, double t0, double midi, double amp, double pan, double decay) {
    const Pan p = PanOf(pan);
    const double f = MidiHz(midi);
    const int period = std::max(2, int(kRate / f + 0.5));
    std::vector<double> ring(static_cast<size_t>(period));
    for (double& x : ring) x = rng.Range(-1, 1);
    // Soften the excitation.
    for (int k = 0; k < 2; ++k)
        for (int i = 1; i < period; ++i)
            ring[size_t(i)] = 0.5 * (ring[size_t(i)] + ring[size_t(i) - 1]);
    const int64_t s0 = int64_t(t0 * kRate), len = int64_t(decay * 4 * kRate);
    const double loss = std::exp(-1.0 / (decay * f));
    int idx = 0;
    for (int64_t i = 0; i < len; ++i) {
        const int next = (idx + 1) % period;
        const double v = ring[size_t(idx)];
        ring[size_t(idx)] = 0.5 * (v + ring[size_t(next)]) * loss;
        idx = next;
        const double env = std::min(1.0, double(i) / 40);
        out.Add(s0 + i, v * env * amp, p.l, p.r);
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

double Peak(const Stereo& s) {
    double p = 0;
    for (size_t i = 0; i < s.l.size(); ++i)
        p = std::max({p, double(std::fabs(s.l[i])), double(std::fabs(s.r[i]))});
    return p;
}

double Rms(const Stereo& s) {
    double sum = 0;
    for (size_t i = 0; i < s.l.size(); ++i)
        sum += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
    return std::sqrt(sum / (2.0 * double(s.l.size())));
}

// Loudest 100 ms of a sound: what the ear compares between an effect and the music.
double LoudestRms(const Stereo& s) {
    const size_t w = kRate / 10;
    double best = 0;
    for (size_t start = 0; start + w <= s.l.size(); start += w / 4) {
        double sum = 0;
        for (size_t i = start; i < start + w; ++i)
            sum += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
        best = std::max(best, std::sqrt(sum / (2.0 * w)));
    }
    return best;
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

enum class LeadKind { Piano, Marimba, Bell, Reed };

struct Piece {
    double bpm;
    int bars;
    int key;                    // midi pitch class root of the scale
    std::vector<int> scale;     // semitones of the scale
    std::vector<Chord> chords;  // one per bar, repeated over the piece
    LeadKind lead;
    int lead_low, lead_high;  // melody range
    int drums;                // 0 soft shaker, 1 pop beat, 2 brushes, 3 syncopated
    int arp;                  // 0 none, 1 eighth plucks, 2 sixteenth kalimba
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

void PlayLead(Stereo& out, const Piece& pc, double t, double dur, int midi, double amp) {
    switch (pc.lead) {
        case LeadKind::Piano:
            Fm(out, t, dur, midi, amp, -0.1, kPiano, 0.08);
            break;
        case LeadKind::Marimba:
            Fm(out, t, dur, midi, amp * 1.1, 0.1, kMarimba);
            break;
        case LeadKind::Bell:
            Fm(out, t, dur, midi, amp * 0.8, -0.15, kBell);
            break;
        case LeadKind::Reed:
            Lead(out, t, dur, midi, amp * 0.8, 0.05, ReedT());
            break;
    }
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

Stereo RenderPiece(const Piece& pc) {
    const double beat = 60.0 / pc.bpm;
    const double bar = beat * 4;
    const int64_t frames = int64_t(std::llround(pc.bars * bar * kRate));
    Stereo out(frames, true);
    Random rng(pc.seed);
    const int nchords = int(pc.chords.size());
    // Melody: an eight-bar theme (A A'), a contrasting B, then A again.
    std::vector<Note> a1 = MakePhrase(pc, rng, 0, (pc.lead_low + pc.lead_high) / 2, false);
    std::vector<Note> a2 =
        MakePhrase(pc, rng, 4, a1.back().midi ? a1.back().midi : pc.lead_high - 5, true);
    std::vector<Note> b1 = MakePhrase(pc, rng, 0, pc.lead_high - 2, false);
    std::vector<Note> b2 = MakePhrase(pc, rng, 4, pc.lead_high - 4, true);
    // A' opens like A (its first two bars), then finds its own cadence.
    {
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
        // Section plan: 0 theme, 1 theme (full), 2 contrast, 3 theme; longer pieces cycle.
        const int role = sec % 4;
        const bool melody = true;
        const std::vector<Note>* p1 = role == 2 ? &b1 : &a1;
        const std::vector<Note>* p2 = role == 2 ? &b2 : &a2;
        if (melody) {
            const double amp = 0.16;
            for (const auto* ph : {p1, p2}) {
                const double off = (ph == p1 ? bar0 : bar0 + 4) * bar;
                for (const Note& n : *ph) {
                    if (n.midi == 0) continue;
                    int m = n.midi + (role == 3 && pc.lead != LeadKind::Reed ? 12 : 0);
                    if (role == 3 && m > 88) m -= 12;
                    PlayLead(out, pc, off + n.beat * beat, n.len * beat * 0.92, m, amp);
                    if (role == 1)  // doubled an octave below for body
                        PlayLead(out, pc, off + n.beat * beat, n.len * beat * 0.92, m - 12,
                                 amp * 0.35);
                }
            }
        }
        for (int b = 0; b < 8; ++b) {
            const int barno = bar0 + b;
            const Chord& c = pc.chords[size_t(barno % nchords)];
            const double t = barno * bar;
            // Pad chords.
            int k = 0;
            for (int m : PadVoicing(c)) Pad(out, t, bar * 0.98, m, 0.05, -0.5 + k++ * 0.33);
            // Bass.
            int root = c.root % 12 + 36;
            if (root < 38) root += 12;
            const int fifth = root + 7;
            switch (pc.drums) {
                case 1:
                    for (int e = 0; e < 8; ++e)
                        Bass(out, t + e * beat / 2, beat * 0.4, (e == 3 || e == 7) ? fifth : root,
                             0.2);
                    break;
                case 3: {
                    const double pos[] = {0, 1.5, 2.5, 3};
                    const int note[] = {root, root, fifth, root + 12};
                    for (int e = 0; e < 4; ++e)
                        Bass(out, t + pos[e] * beat, beat * 0.45, note[e], 0.22);
                    break;
                }
                default:
                    Bass(out, t, beat * 1.8, root, 0.22);
                    Bass(out, t + 2 * beat, beat * 1.6, role == 2 ? fifth : root, 0.2);
            }
            // Arpeggio.
            if (pc.arp == 1) {
                const std::vector<int> v = PadVoicing(c);
                for (int e = 0; e < 8; ++e) {
                    const int m = v[size_t(e % int(v.size()))] + (e >= 4 ? 12 : 0);
                    Pluck(out, rng, t + e * beat / 2, m, 0.09, e % 2 ? 0.45 : -0.45, 0.35);
                }
            } else if (pc.arp == 2) {
                const std::vector<int> v = PadVoicing(c);
                const int order[] = {0, 1, 2, 1, 0, 2, 1, 2, 0, 1, 2, 1, 0, 2, 1, 2};
                for (int e = 0; e < 16; ++e) {
                    if (e % 4 == 3 && role != 1) continue;
                    const int m = v[size_t(order[e] % int(v.size()))] + 12;
                    Fm(out, t + e * beat / 4, beat / 4, m, 0.05, e % 2 ? 0.5 : -0.5, kKalimba);
                }
            }
            // Percussion; the first section of a piece is lighter.
            const bool light = role == 0;
            for (int e = 0; e < 8; ++e) {
                const double te = t + e * beat / 2;
                switch (pc.drums) {
                    case 0:
                        Noise(out, rng, te, e % 2 ? 0.05 : 0.08, 0.3, 0.03, 0.85);
                        if (!light && (e == 0 || e == 4)) Kick(out, te, 0.3);
                        break;
                    case 1:
                        Noise(out, rng, te, e % 2 ? 0.06 : 0.09, 0.35, 0.02, 0.9);
                        if (e == 0 || e == 4 || (!light && e == 5)) Kick(out, te, 0.45);
                        if (!light && (e == 2 || e == 6))
                            Noise(out, rng, te, 0.2, -0.1, 0.07, 0.6, 190, 0.25);
                        break;
                    case 2:
                        Noise(out, rng, te, 0.05, -0.3, 0.05, 0.75);
                        if (e == 0) Kick(out, te, light ? 0.2 : 0.3);
                        if (!light && e == 4) Noise(out, rng, te, 0.09, 0.1, 0.09, 0.5);
                        break;
                    case 3:
                        Noise(out, rng, te, e % 2 ? 0.05 : 0.075, 0.4, 0.018, 0.92);
                        if (e == 0 || e == 3 || (!light && e == 6)) Kick(out, te, 0.42);
                        if (!light && (e == 2 || e == 6))
                            Noise(out, rng, te, 0.17, -0.15, 0.06, 0.65, 210, 0.2);
                        break;
                }
            }
        }
    }
    Reverb(out, 0.35, 0.8);
    return out;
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
         LeadKind::Piano,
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
         LeadKind::Marimba,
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
         LeadKind::Bell,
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
         LeadKind::Reed,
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

Stereo Triple() {
    Stereo s = Effect(0.9);
    const int notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) {
        const double t = i * 0.065;
        Fm(s, t, i == 3 ? 0.3 : 0.06, notes[i], i == 3 ? 0.4 : 0.3, -0.3 + i * 0.2, kBell);
        Fm(s, t, 0.05, notes[i] - 12, 0.15, 0, kMarimba);
    }
    Reverb(s, 0.3, 0.7);
    return s;
}

Stereo Won() {
    Stereo s = Effect(2.2);
    Random rng(11);
    const int run[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        Fm(s, i * 0.1, 0.09, run[i], 0.28, -0.4 + i * 0.2, kMarimba);
        Fm(s, i * 0.1, 0.09, run[i] + 12, 0.1, 0.4 - i * 0.2, kBell);
    }
    for (int m : {60, 64, 67, 72}) Pad(s, 0.5, 0.9, m, 0.1, (m - 66) / 10.0);
    Fm(s, 0.5, 0.8, 91, 0.18, 0.2, kBell);
    Bass(s, 0.5, 0.8, 48, 0.3);
    for (int i = 0; i < 6; ++i)
        Fm(s, 0.55 + i * 0.09, 0.05, 96 + (i % 3) * 4, 0.06, i % 2 ? 0.6 : -0.6, kBell);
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

}  // namespace

void AddSoundJobs(std::vector<Job>& jobs) {
    const char* music_names[] = {"music1.ogg", "music2.ogg", "music3.ogg", "music4.ogg"};
    // All music shares one loudness so the tracks sit at the same level.
    for (int i = 0; i < 4; ++i) {
        const std::string name = music_names[i];
        jobs.push_back([i, name]() {
            Stereo s = RenderPiece(Pieces()[size_t(i)]);
            const double rms = Rms(s);
            double g = 0.13 / rms;
            g = std::min(g, 0.89 / Peak(s));
            Scale(s, g);
            return std::vector<Entry>{{name, EncodeOgg(s, 0.25f, 100 + i), kSoundLimit}};
        });
    }
    struct Fx {
        const char* name;
        Stereo (*make)();
    };
    const Fx effects[] = {{"interface_click_1-1.ogg", Click},
                          {"coin_5-1.ogg", Triple},
                          {"positive_05.ogg", Won},
                          {"negative_03.ogg", Lost},
                          {"positive_09-1.ogg", AllDone}};
    int serial = 200;
    for (const Fx& fx : effects) {
        const std::string name = fx.name;
        auto make = fx.make;
        const int ser = serial++;
        jobs.push_back([name, make, ser]() {
            Stereo s = make();
            // The loudest moment of an effect matches the music's average level
            // with a little headroom on top, never above 0.89 peak.
            double g = 0.2 / LoudestRms(s);
            g = std::min(g, 0.89 / Peak(s));
            Scale(s, g);
            return std::vector<Entry>{{name, EncodeOgg(s, 0.4f, ser), kSoundLimit}};
        });
    }
}

#include "audio/audio.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/audio_device.h"

namespace zelvan::audio {
using namespace zelvan::platform;

namespace {

struct MemoryReader {
    std::shared_ptr<const std::vector<uint8_t>> Bytes;
    size_t Pos = 0;
};

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0 || count == 0) return 0;
    const size_t left = reader->Bytes->size() - reader->Pos;
    const size_t items = std::min(count, left / size);
    if (items == 0) return 0;
    std::memcpy(ptr, reader->Bytes->data() + reader->Pos, items * size);
    reader->Pos += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader->Bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(reader->Pos);
    if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    reader->Pos = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->Pos);
}

// One open Vorbis stream over bytes in memory. Not movable: vorbisfile keeps a pointer to Reader.
struct OggDecoder {
    OggDecoder() = default;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;
    ~OggDecoder() {
        if (IsOpen) ov_clear(&File);
    }

    // Opens only a stream the mixer can play: every link at the same rate between
    // MinSoundRate and MaxSoundRate, with one or two channels, and no more than maxSeconds
    // long. The header's figures size every buffer, so anything else is refused here.
    bool Open(std::shared_ptr<const std::vector<uint8_t>> bytes, int64_t maxSeconds) {
        Reader.Bytes = std::move(bytes);
        Reader.Pos = 0;
        const ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
        if (ov_open_callbacks(&Reader, &File, nullptr, 0, callbacks) != 0) return false;
        IsOpen = true;
        const vorbis_info* first = ov_info(&File, 0);
        if (first == nullptr || first->rate < MinSoundRate || first->rate > MaxSoundRate)
            return false;
        const long links = ov_streams(&File);
        if (links < 1) return false;
        for (long link = 0; link < links; ++link) {
            const vorbis_info* info = ov_info(&File, static_cast<int>(link));
            if (info == nullptr || info->rate != first->rate || info->channels < 1 ||
                info->channels > 2)
                return false;
        }
        Rate = static_cast<int32_t>(first->rate);
        MaxFrames = maxSeconds * Rate;
        const ogg_int64_t frames = ov_pcm_total(&File, -1);
        StatedFrames = frames;
        return frames >= 0 && frames <= MaxFrames;
    }

    // Appends the next chunk as stereo frames. Returns the frames appended, 0 at the end of the
    // stream, -1 on a decoding error. A hole (lost pages) is skipped.
    int32_t Decode(std::vector<float>& out) {
        for (int32_t tries = 0; tries < 64; ++tries) {
            float** pcm = nullptr;
            int link = 0;
            const long got = ov_read_float(&File, &pcm, 1024, &link);
            if (got == OV_HOLE) continue;
            if (got < 0) return -1;
            if (got == 0) return 0;
            const vorbis_info* info = ov_info(&File, link);
            const int channels = info != nullptr ? info->channels : 1;
            const float* left = pcm[0];
            const float* right = channels > 1 ? pcm[1] : pcm[0];
            const size_t start = out.size();
            out.resize(start + static_cast<size_t>(got) * 2);
            for (long i = 0; i < got; ++i) {
                out[start + 2 * i] = left[i];
                out[start + 2 * i + 1] = right[i];
            }
            return static_cast<int32_t>(got);
        }
        return -1;
    }

    bool Rewind() { return ov_pcm_seek(&File, 0) == 0; }

    MemoryReader Reader;
    OggVorbis_File File{};
    bool IsOpen = false;
    int32_t Rate = 0;
    int64_t MaxFrames = 0;     // the most frames a stream this long may decode to
    int64_t StatedFrames = 0;  // the length the pages claim
};

// Linear resampling of a whole stereo clip to MixRate.
std::vector<float> ResampleToMixRate(std::vector<float> in, int32_t rate) {
    const size_t frames = in.size() / 2;
    if (rate == MixRate || frames == 0) return in;
    const double step = static_cast<double>(rate) / MixRate;
    const auto outFrames = static_cast<size_t>(static_cast<double>(frames - 1) / step) + 1;
    std::vector<float> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * step;
        const auto a = std::min(static_cast<size_t>(pos), frames - 1);
        const size_t b = std::min(a + 1, frames - 1);
        const auto t = static_cast<float>(pos - static_cast<double>(a));
        for (size_t c = 0; c < 2; ++c) {
            out[2 * i + c] = in[2 * a + c] + (in[2 * b + c] - in[2 * a + c]) * t;
        }
    }
    return out;
}

int32_t ClampVolume(int32_t volume) {
    return std::clamp(volume, 0, 100);
}

}  // namespace

struct MixerInstance {
    InstanceId Id = 0;
    bool Loop = false;
    InstanceState State = InstanceState::Playing;
    int32_t Volume = 100;
    float Gain = 1.0f;  // current linear gain, gliding towards the volume's gain
    float Trim = 1.0f;  // this play's own gain, on top of the volume
    // Stops, pauses, resumes and music starts glide this from 0 to 1 and back over FadeFrames.
    float Fade = 1.0f;
    float FadeTarget = 1.0f;
    bool Finished = false;  // rendered out; released by the next sweep
    int64_t Position = 0;

    // Decoded sound, read ClipStep frames on per output frame (1 but for a varied pitch).
    const std::vector<float>* Clip = nullptr;
    size_t ClipFrame = 0;
    double ClipStep = 1.0;
    double ClipFrac = 0.0;

    // Streamed sound: decoded frames at the source rate, read with linear interpolation.
    std::unique_ptr<OggDecoder> Decoder;
    std::vector<float> Buffer;
    size_t BufferFrame = 0;
    double Frac = 0.0;
    double Step = 1.0;
    bool SourceEnded = false;

    // Streamed music is decoded this many frames at a time. One long run of
    // decoding finds the decoder's code and tables in the cache; a short run in
    // every device callback finds them cold and costs about twice as much.
    static constexpr size_t DecodeAheadFrames = 16384;

    // Makes sure frames up to BufferFrame + 1 are decoded where the stream has them.
    void FillStream() {
        if (SourceEnded || Buffer.size() / 2 >= BufferFrame + 2) return;
        // Drop what has been read; the frames still ahead move to the front.
        const size_t drop = std::min(BufferFrame * 2, Buffer.size());
        Buffer.erase(Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(drop));
        BufferFrame -= drop / 2;
        int32_t emptyRewinds = 0;
        while (!SourceEnded && Buffer.size() / 2 < BufferFrame + DecodeAheadFrames) {
            const int32_t got = Decoder->Decode(Buffer);
            if (got > 0) {
                emptyRewinds = 0;
            } else if (got == 0 && Loop && emptyRewinds == 0 && Decoder->Rewind()) {
                // Continue from the start in the same buffer: the loop has no gap.
                ++emptyRewinds;
            } else {
                SourceEnded = true;
            }
        }
    }

    bool NextFrame(float& left, float& right) {
        if (Clip != nullptr) {
            const size_t frames = Clip->size() / 2;
            if (ClipFrame >= frames) {
                if (!Loop || frames == 0) return false;
                ClipFrame = 0;
            }
            if (ClipStep == 1.0) {
                left = (*Clip)[2 * ClipFrame];
                right = (*Clip)[2 * ClipFrame + 1];
                ++ClipFrame;
                return true;
            }
            const size_t next = ClipFrame + 1 < frames ? ClipFrame + 1 : ClipFrame;
            const auto t = static_cast<float>(ClipFrac);
            const float* a = Clip->data() + 2 * ClipFrame;
            const float* b = Clip->data() + 2 * next;
            left = a[0] + (b[0] - a[0]) * t;
            right = a[1] + (b[1] - a[1]) * t;
            ClipFrac += ClipStep;
            const double whole = std::floor(ClipFrac);
            ClipFrac -= whole;
            ClipFrame += static_cast<size_t>(whole);
            return true;
        }
        FillStream();
        const size_t frames = Buffer.size() / 2;
        if (BufferFrame >= frames) return false;
        const size_t next = BufferFrame + 1 < frames ? BufferFrame + 1 : BufferFrame;
        const auto t = static_cast<float>(Frac);
        left = Buffer[2 * BufferFrame] + (Buffer[2 * next] - Buffer[2 * BufferFrame]) * t;
        right =
            Buffer[2 * BufferFrame + 1] + (Buffer[2 * next + 1] - Buffer[2 * BufferFrame + 1]) * t;
        Frac += Step;
        const double whole = std::floor(Frac);
        Frac -= whole;
        BufferFrame += static_cast<size_t>(whole);
        return true;
    }

    // Adds up to frames frames at the present gain, as NextFrame would give
    // them, in runs over the source; returns how many there were before it ran out.
    int32_t RenderSteady(float* out, int32_t frames) {
        const float gain = Gain * Trim;
        int32_t done = 0;
        while (done < frames) {
            size_t run = 0;
            if (Clip != nullptr && ClipStep == 1.0) {
                const size_t clipFrames = Clip->size() / 2;
                if (ClipFrame >= clipFrames) {
                    if (!Loop || clipFrames == 0) break;
                    ClipFrame = 0;
                }
                run = std::min(static_cast<size_t>(frames - done), clipFrames - ClipFrame);
                const float* in = Clip->data() + 2 * ClipFrame;
                float* to = out + 2 * done;
                for (size_t k = 0; k < 2 * run; ++k) to[k] += in[k] * gain;
                ClipFrame += run;
            } else if (Clip == nullptr && Step == 1.0 && Frac == 0.0) {
                // At the mixing rate every frame is read at its own place; the
                // last one decoded waits for the next frame to come in.
                FillStream();
                const size_t ahead = Buffer.size() / 2;
                if (BufferFrame + 1 < ahead) {
                    run = std::min(static_cast<size_t>(frames - done), ahead - 1 - BufferFrame);
                    // No fraction: each frame is its own value, nothing to interpolate.
                    const float* in = Buffer.data() + 2 * BufferFrame;
                    float* to = out + 2 * done;
                    for (size_t k = 0; k < 2 * run; ++k) to[k] += in[k] * gain;
                    BufferFrame += run;
                }
            }
            if (run == 0) {
                float left = 0.0f;
                float right = 0.0f;
                if (!NextFrame(left, right)) break;
                out[2 * done] += left * gain;
                out[2 * done + 1] += right * gain;
                run = 1;
            }
            done += static_cast<int32_t>(run);
        }
        Position += done;
        return done;
    }

    void Render(float* out, int32_t frames) {
        const float target = VolumeGain(Volume);
        const float step = 1.0f / static_cast<float>(GainRampFrames);
        const float fadeStep = 1.0f / static_cast<float>(FadeFrames);
        for (int32_t i = 0; i < frames; ++i) {
            if (Gain == target && Fade == 1.0f && FadeTarget == 1.0f) {
                // No glide and no fade: the rest at one gain.
                if (RenderSteady(out + 2 * i, frames - i) < frames - i) {
                    State = InstanceState::Stopped;
                    Finished = true;
                }
                return;
            }
            if (Gain < target) {
                Gain = std::min(target, Gain + step);
            } else if (Gain > target) {
                Gain = std::max(target, Gain - step);
            }
            if (Fade < FadeTarget) {
                Fade = std::min(FadeTarget, Fade + fadeStep);
            } else if (Fade > FadeTarget) {
                Fade = std::max(FadeTarget, Fade - fadeStep);
            }
            if (Fade <= 0.0f && FadeTarget <= 0.0f) {
                // Faded out: a stop ends here, a pause holds its place until resumed.
                if (State == InstanceState::Stopped) Finished = true;
                return;
            }
            float left = 0.0f;
            float right = 0.0f;
            if (!NextFrame(left, right)) {
                State = InstanceState::Stopped;
                Finished = true;
                return;
            }
            // Smoothstep: the fade starts and ends without a corner.
            const float g = Gain * Trim * Fade * Fade * (3.0f - 2.0f * Fade);
            out[2 * i] += left * g;
            out[2 * i + 1] += right * g;
            ++Position;
        }
    }
};

namespace {

MixerInstance* FindLocked(const AudioMixer& mixer, InstanceId id) {
    if (id == 0) return nullptr;
    for (const auto& instance : mixer.Instances) {
        if (instance->Id == id) return instance->Finished ? nullptr : instance.get();
    }
    return nullptr;
}

// Keeps the sum under MixCeiling without clipping it. Each frame gets the gain that brings it
// under the ceiling; going backwards, the gain falls towards a peak over LimiterAttackFrames
// (within this buffer), and going forwards it recovers at most 1 / LimiterReleaseFrames a
// frame, carried over from buffer to buffer. Below the ceiling the gain is exactly 1.
void LimitLocked(AudioMixer& mixer, float* out, int32_t frames) {
    std::vector<float>& gain = mixer.ScratchGain;
    if (gain.size() < static_cast<size_t>(frames)) gain.resize(static_cast<size_t>(frames));
    bool over = mixer.LimiterGain < 1.0f;
    for (int32_t i = 0; i < frames; ++i) {
        const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        gain[size_t(i)] = peak > MixCeiling ? MixCeiling / peak : 1.0f;
        over = over || peak > MixCeiling;
    }
    if (!over) return;
    const float attack = 1.0f / static_cast<float>(LimiterAttackFrames);
    const float release = 1.0f / static_cast<float>(LimiterReleaseFrames);
    for (int32_t i = frames - 2; i >= 0; --i)
        gain[size_t(i)] = std::min(gain[size_t(i)], gain[size_t(i) + 1] + attack);
    float g = mixer.LimiterGain;
    for (int32_t i = 0; i < frames; ++i) {
        g = std::min(gain[size_t(i)], g + release);
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
    }
    mixer.LimiterGain = std::min(1.0f, g);
}

// False when nothing sounded and nothing will until a play or a resume.
bool MixLocked(AudioMixer& mixer, float* out, int32_t frames) {
    std::fill(out, out + static_cast<size_t>(frames) * MixChannels, 0.0f);
    bool sounding = false;
    for (const auto& instance : mixer.Instances) {
        if (instance->Finished) continue;
        if (instance->State == InstanceState::Paused && instance->Fade <= 0.0f) continue;
        instance->Render(out, frames);
        sounding = true;
    }
    // A limiter still recovering changes how the next sound starts.
    sounding = sounding || mixer.LimiterGain < 1.0f;
    LimitLocked(mixer, out, frames);
    mixer.FramesMixed += frames;
    return sounding;
}

// What may end a silence: the device's thread is woken.
void WakeAfter(void (*wake)(void*), void* user) {
    if (wake != nullptr) wake(user);
}

}  // namespace

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

float VolumeGain(int32_t percent) {
    const float v = static_cast<float>(ClampVolume(percent)) / 100.0f;
    return v * v;
}

std::unique_ptr<MixerSound> PrepareOggSound(std::vector<uint8_t> ogg, bool stream) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(ogg));
    auto sound = std::make_unique<MixerSound>();
    OggDecoder decoder;
    if (!decoder.Open(bytes, stream ? MaxMusicSeconds : MaxEffectSeconds)) return nullptr;
    std::vector<float> pcm;
    if (stream) {
        // Only prove that audio comes out; playing decodes again from the start.
        if (decoder.Decode(pcm) <= 0) return nullptr;
        sound->Streamed = true;
        sound->Ogg = bytes;
    } else {
        // Grown once to the stated length rather than by doubling.
        pcm.reserve(static_cast<size_t>(decoder.StatedFrames) * 2);
        for (;;) {
            const int32_t got = decoder.Decode(pcm);
            if (got < 0) return nullptr;
            if (got == 0) break;
            // The stated length is the pages' own claim; the decoded frames are counted too.
            if (static_cast<int64_t>(pcm.size() / 2) > decoder.MaxFrames) return nullptr;
        }
        if (pcm.empty()) return nullptr;
        sound->Pcm = ResampleToMixRate(std::move(pcm), decoder.Rate);
    }
    return sound;
}

int32_t AddPreparedSound(AudioMixer& mixer, std::unique_ptr<MixerSound> sound) {
    if (!sound) return -1;
    std::lock_guard<std::mutex> hold(mixer.Lock);
    mixer.Sounds.push_back(std::move(sound));
    return static_cast<int32_t>(mixer.Sounds.size()) - 1;
}

int32_t AddOggSound(AudioMixer& mixer, std::vector<uint8_t> ogg, bool stream) {
    return AddPreparedSound(mixer, PrepareOggSound(std::move(ogg), stream));
}

int32_t AddPcmSound(AudioMixer& mixer, std::vector<float> stereo) {
    auto sound = std::make_unique<MixerSound>();
    stereo.resize(stereo.size() / 2 * 2);
    sound->Pcm = std::move(stereo);
    std::lock_guard<std::mutex> hold(mixer.Lock);
    mixer.Sounds.push_back(std::move(sound));
    return static_cast<int32_t>(mixer.Sounds.size()) - 1;
}

InstanceId PlaySound(AudioMixer& mixer, int32_t sound, bool loop, int32_t volume,
                     PlayOptions options) {
    auto instance = std::make_unique<MixerInstance>();
    instance->Loop = loop;
    instance->Volume = ClampVolume(volume);
    instance->Gain = VolumeGain(volume);
    instance->Trim = std::clamp(options.Trim, 0.0f, 1.0f);
    instance->ClipStep = options.Rate > 0.0 ? std::clamp(options.Rate, 0.5, 2.0) : 1.0;
    if (options.FadeIn) instance->Fade = 0.0f;
    const MixerSound* source = nullptr;
    {
        std::lock_guard<std::mutex> hold(mixer.Lock);
        if (sound < 0 || sound >= static_cast<int32_t>(mixer.Sounds.size())) return 0;
        source = mixer.Sounds[static_cast<size_t>(sound)].get();  // sounds are never removed
    }
    if (source->Streamed) {
        // Outside the lock: opening reads the headers and scans the stream for its length.
        instance->Decoder = std::make_unique<OggDecoder>();
        if (!instance->Decoder->Open(source->Ogg, MaxMusicSeconds)) return 0;
        instance->Step = static_cast<double>(instance->Decoder->Rate) / MixRate;
    } else {
        instance->Clip = &source->Pcm;
    }
    // Released instances are destroyed after the lock is let go (declared first, dies last).
    std::vector<std::unique_ptr<MixerInstance>> released;
    InstanceId id = 0;
    void (*wake)(void*) = nullptr;
    void* wakeUser = nullptr;
    {
        std::lock_guard<std::mutex> hold(mixer.Lock);
        auto& all = mixer.Instances;
        for (auto& each : all) {
            if (each->Finished) released.push_back(std::move(each));
        }
        std::erase(all, nullptr);
        instance->Id = mixer.NextId++;
        id = instance->Id;
        all.push_back(std::move(instance));
        wake = mixer.Wake;
        wakeUser = mixer.WakeUser;
    }
    WakeAfter(wake, wakeUser);
    return id;
}

void PauseInstance(AudioMixer& mixer, InstanceId id) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    MixerInstance* instance = FindLocked(mixer, id);
    if (instance != nullptr && instance->State == InstanceState::Playing) {
        instance->State = InstanceState::Paused;
        instance->FadeTarget = 0.0f;
    }
}

void ResumeInstance(AudioMixer& mixer, InstanceId id) {
    void (*wake)(void*) = nullptr;
    void* wakeUser = nullptr;
    {
        std::lock_guard<std::mutex> hold(mixer.Lock);
        MixerInstance* instance = FindLocked(mixer, id);
        if (instance == nullptr || instance->State != InstanceState::Paused) return;
        instance->State = InstanceState::Playing;
        instance->FadeTarget = 1.0f;
        wake = mixer.Wake;
        wakeUser = mixer.WakeUser;
    }
    WakeAfter(wake, wakeUser);
}

void StopInstance(AudioMixer& mixer, InstanceId id) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    MixerInstance* instance = FindLocked(mixer, id);
    if (instance == nullptr) return;
    // A paused instance that has faded out has nothing sounding to fade.
    if (instance->State == InstanceState::Paused && instance->Fade <= 0.0f)
        instance->Finished = true;
    instance->State = InstanceState::Stopped;
    instance->FadeTarget = 0.0f;
}

void SetInstanceVolume(AudioMixer& mixer, InstanceId id, int32_t volume) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    MixerInstance* instance = FindLocked(mixer, id);
    if (instance != nullptr) instance->Volume = ClampVolume(volume);
}

void SetVolumeOfAll(AudioMixer& mixer, int32_t volume) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    for (const auto& instance : mixer.Instances) instance->Volume = ClampVolume(volume);
}

InstanceState GetInstanceState(const AudioMixer& mixer, InstanceId id) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    const MixerInstance* instance = FindLocked(mixer, id);
    return instance != nullptr ? instance->State : InstanceState::Stopped;
}

int64_t InstancePosition(const AudioMixer& mixer, InstanceId id) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    for (const auto& instance : mixer.Instances) {
        if (instance->Id == id) return instance->Position;
    }
    return -1;
}

int32_t LiveInstanceCount(const AudioMixer& mixer) {
    std::lock_guard<std::mutex> hold(mixer.Lock);
    int32_t count = 0;
    for (const auto& instance : mixer.Instances) count += instance->Finished ? 0 : 1;
    return count;
}

bool MixAudio(AudioMixer& mixer, float* out, int32_t frames) {
    if (frames <= 0) return true;
    std::lock_guard<std::mutex> hold(mixer.Lock);
    return MixLocked(mixer, out, frames);
}

bool MixAudio(AudioMixer& mixer, int16_t* out, int32_t frames) {
    if (frames <= 0) return true;
    std::lock_guard<std::mutex> hold(mixer.Lock);
    const size_t samples = static_cast<size_t>(frames) * MixChannels;
    if (mixer.ScratchMix.size() < samples) mixer.ScratchMix.resize(samples);
    const bool sounding = MixLocked(mixer, mixer.ScratchMix.data(), frames);
    for (size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<int16_t>(std::lrint(mixer.ScratchMix[i] * 32767.0f));
    }
    return sounding;
}

// ---------------------------------------------------------------------------------------------

const char* SoundEffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::Click:
            return "Click";
        case SoundEffect::Triple:
            return "Triple";
        case SoundEffect::LevelWon:
            return "LevelWon";
        case SoundEffect::LevelLost:
            return "LevelLost";
        case SoundEffect::AllCompleted:
            return "AllCompleted";
        case SoundEffect::Pick:
            return "Pick";
        case SoundEffect::Land:
            return "Land";
    }
    return "";
}

namespace {
bool ValidTrack(int32_t track) {
    return track >= 0 && track < MusicTrackCount;
}
bool ValidEffect(SoundEffect effect) {
    return static_cast<int32_t>(effect) >= 0 && static_cast<int32_t>(effect) < SoundEffectCount;
}
}  // namespace

void GameAudio::StartMusic(int32_t track) {
    if (!ValidTrack(track)) return;
    // A refused play leaves MusicChannel empty: the old instance is no longer addressed.
    PlayOptions fadeIn;
    fadeIn.FadeIn = true;
    MusicChannel = PlaySound(Mixer, MusicSounds[static_cast<size_t>(track)], true,
                             Settings->MusicVolume, fadeIn);
    MusicChannelTrack = MusicChannel != 0 ? track : -1;
}

void GameAudio::StopMusic(int32_t track) {
    if (MusicChannel != 0 && track == MusicChannelTrack) StopInstance(Mixer, MusicChannel);
}

void GameAudio::PauseMusic(int32_t track) {
    if (MusicChannel != 0 && track == MusicChannelTrack) PauseInstance(Mixer, MusicChannel);
}

void GameAudio::ResumeMusic(int32_t track) {
    if (MusicChannel != 0 && track == MusicChannelTrack) ResumeInstance(Mixer, MusicChannel);
}

bool GameAudio::MusicPlaying(int32_t track) const {
    return MusicChannel != 0 && track == MusicChannelTrack &&
           GetInstanceState(Mixer, MusicChannel) == InstanceState::Playing;
}

bool GameAudio::MusicPaused(int32_t track) const {
    return MusicChannel != 0 && track == MusicChannelTrack &&
           GetInstanceState(Mixer, MusicChannel) == InstanceState::Paused;
}

void GameAudio::PlayEffect(SoundEffect effect) {
    if (Settings->Sounds == 0 || !ValidEffect(effect)) return;
    PlayOptions options;
    if (effect == SoundEffect::Pick || effect == SoundEffect::Land) {
        // Two draws of a fixed LCG: a session sounds the same each time it is played, while no
        // two picks in a row sound alike.
        auto draw = [this] {
            VariationSeed = VariationSeed * 1664525u + 1013904223u;
            return static_cast<double>(VariationSeed >> 8) / 16777216.0;  // [0, 1)
        };
        options.Rate = 0.96 + 0.08 * draw();
        options.Trim = static_cast<float>(std::pow(10.0, -1.5 * draw() / 20.0));
    }
    PlaySound(Mixer, EffectSounds[static_cast<size_t>(effect)], false, Settings->MusicVolume,
              options);
}

void GameAudio::ApplyVolumeToAll(int32_t volume) {
    SetVolumeOfAll(Mixer, volume);
}

namespace {

// Index of an entry in SoundAssetNames, or -1.
int32_t SoundAssetIndex(std::string_view assetName) {
    for (size_t i = 0; i < SoundAssetNames.size(); ++i)
        if (assetName == SoundAssetNames[i]) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

std::unique_ptr<MixerSound> PrepareSound(std::string_view assetName, std::vector<uint8_t> bytes) {
    const int32_t i = SoundAssetIndex(assetName);
    if (i < 0) return nullptr;
    return PrepareOggSound(std::move(bytes), i < MusicTrackCount);
}

bool LoadPreparedSound(GameAudio& audio, std::string_view assetName,
                       std::unique_ptr<MixerSound> sound) {
    // Roles of the entries after the four music tracks, in SoundAssetNames order.
    static constexpr std::array<SoundEffect, 7> effectOfEntry = {
        SoundEffect::LevelWon,  SoundEffect::AllCompleted, SoundEffect::Triple, SoundEffect::Click,
        SoundEffect::LevelLost, SoundEffect::Pick,         SoundEffect::Land,
    };
    const int32_t i = SoundAssetIndex(assetName);
    if (i < 0) return false;
    const int32_t index = AddPreparedSound(audio.Mixer, std::move(sound));
    if (index < 0) return false;
    if (i < MusicTrackCount) {
        audio.MusicSounds[static_cast<size_t>(i)] = index;
    } else {
        audio.EffectSounds[static_cast<size_t>(
            effectOfEntry[static_cast<size_t>(i - MusicTrackCount)])] = index;
    }
    return true;
}

bool LoadSound(GameAudio& audio, std::string_view assetName, std::vector<uint8_t> bytes) {
    return LoadPreparedSound(audio, assetName, PrepareSound(assetName, std::move(bytes)));
}

// ---------------------------------------------------------------------------------------------

void RecordingAudio::StartMusic(int32_t track) {
    Calls.push_back("StartMusic " + std::to_string(track));
    if (!ValidTrack(track)) return;
    ChannelTrack = track;
    ChannelState = InstanceState::Playing;
}

void RecordingAudio::StopMusic(int32_t track) {
    Calls.push_back("StopMusic " + std::to_string(track));
    if (track == ChannelTrack) ChannelState = InstanceState::Stopped;
}

void RecordingAudio::PauseMusic(int32_t track) {
    Calls.push_back("PauseMusic " + std::to_string(track));
    if (track == ChannelTrack && ChannelState == InstanceState::Playing) {
        ChannelState = InstanceState::Paused;
    }
}

void RecordingAudio::ResumeMusic(int32_t track) {
    Calls.push_back("ResumeMusic " + std::to_string(track));
    if (track == ChannelTrack && ChannelState == InstanceState::Paused) {
        ChannelState = InstanceState::Playing;
    }
}

bool RecordingAudio::MusicPlaying(int32_t track) const {
    return track == ChannelTrack && ChannelState == InstanceState::Playing;
}

bool RecordingAudio::MusicPaused(int32_t track) const {
    return track == ChannelTrack && ChannelState == InstanceState::Paused;
}

void RecordingAudio::PlayEffect(SoundEffect effect) {
    std::string line = std::string("PlayEffect ") + SoundEffectName(effect);
    if (Settings != nullptr && Settings->Sounds == 0) line += " muted";
    Calls.push_back(line);
}

void RecordingAudio::ApplyVolumeToAll(int32_t volume) {
    Calls.push_back("ApplyVolumeToAll " + std::to_string(volume));
}

bool PullFromMixer(void* user, float* out, int32_t frames) {
    return MixAudio(*static_cast<AudioMixer*>(user), out, frames);
}

static_assert(MixRate == DeviceRate && MixChannels == DeviceChannels,
              "the mixer writes the device's format");

}  // namespace zelvan::audio

#include "audio/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "ogg_patch.h"
#include "platform/audio_device.h"

using namespace zelvan::platform;
using namespace zelvan::audio;

namespace {

// Encodes interleaved PCM as an Ogg Vorbis stream in memory.
std::vector<uint8_t> EncodeOgg(const std::vector<float>& pcm, int channels, int rate) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.5f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_page og;
    auto append = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) append();
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &og) != 0) append();
            }
        }
    };
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min<size_t>(1024, frames - done);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * channels + c];
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
        done += n;
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) append();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<float> Tone(int channels, int rate, int frames, double hz) {
    std::vector<float> pcm(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        for (int c = 0; c < channels; ++c) {
            pcm[static_cast<size_t>(i * channels + c)] =
                static_cast<float>(0.5 * std::sin(phase + c * 0.5));
        }
    }
    return pcm;
}

std::vector<float> Mix(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * MixChannels, 9.0f);
    MixAudio(mixer, out.data(), frames);
    return out;
}

// Stereo clip whose left sample i is start + i * step and right sample is its negative.
std::vector<float> Ramp(int frames, float start, float step) {
    std::vector<float> pcm;
    for (int i = 0; i < frames; ++i) {
        pcm.push_back(start + static_cast<float>(i) * step);
        pcm.push_back(-(start + static_cast<float>(i) * step));
    }
    return pcm;
}

bool AllZero(const std::vector<float>& samples) {
    for (float s : samples) {
        if (s != 0.0f) return false;
    }
    return true;
}

}  // namespace

TEST(AudioMixer, VolumeCurve) {
    const struct {
        int32_t percent;
        float gain;
    } cases[] = {{0, 0.0f}, {10, 0.01f}, {50, 0.25f}, {100, 1.0f}, {-3, 0.0f}, {250, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(VolumeGain(c.percent), c.gain) << c.percent;
}

TEST(AudioMixer, TwoInstancesAreSummedAndLimited) {
    AudioMixer mixer;
    const int32_t flat = AddPcmSound(mixer, Ramp(100, 0.25f, 0.0f));
    const int32_t ramp = AddPcmSound(mixer, Ramp(100, 0.0f, 0.001f));
    PlaySound(mixer, flat, false, 100);
    PlaySound(mixer, ramp, false, 100);
    const auto out = Mix(mixer, 100);
    // Under the ceiling the limiter leaves every sample as it is.
    for (int i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], 0.25f + 0.001f * i) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], -0.25f - 0.001f * i) << i;
    }

    // Beyond the ceiling: both output formats stay at it, in buffers of any size.
    for (const int buffer : {4, 1, 333, 2048}) {
        AudioMixer loud;
        const int32_t big = AddPcmSound(loud, Ramp(6000, 0.75f, 0.0f));
        PlaySound(loud, big, false, 100);
        PlaySound(loud, big, false, 100);
        float top = 0.0f;
        for (int done = 0; done < 4000; done += buffer) {
            for (float v : Mix(loud, buffer)) top = std::max(top, std::fabs(v));
        }
        EXPECT_LE(top, MixCeiling) << buffer;
        EXPECT_GT(top, MixCeiling * 0.99f) << buffer;  // held at the ceiling, not far below
        std::vector<int16_t> pcm16(8);
        MixAudio(loud, pcm16.data(), 4);
        EXPECT_LE(pcm16[0], std::lrint(MixCeiling * 32767.0f)) << buffer;
        EXPECT_GE(pcm16[1], -std::lrint(MixCeiling * 32767.0f)) << buffer;
    }

    // A peak inside a buffer is met by a gain that falls before it and recovers after it.
    AudioMixer burst;
    std::vector<float> quietThenLoud = Ramp(8000, 0.3f, 0.0f);
    for (int i = 1000; i < 1010; ++i) quietThenLoud[2 * i] = quietThenLoud[2 * i + 1] = 1.6f;
    PlaySound(burst, AddPcmSound(burst, quietThenLoud), false, 100);
    const auto shaped = Mix(burst, 2048);
    for (int i = 0; i < 2048; ++i) ASSERT_LE(std::fabs(shaped[2 * i]), MixCeiling) << i;
    EXPECT_FLOAT_EQ(shaped[2 * 900], 0.3f);                       // before the attack: untouched
    EXPECT_LT(shaped[2 * 999], 0.3f * MixCeiling / 1.6f * 1.1f);  // already down at the peak
    EXPECT_GT(shaped[2 * 1100], shaped[2 * 1020]);                // recovering
    const auto after = Mix(burst, LimiterReleaseFrames);
    EXPECT_FLOAT_EQ(after[2 * (LimiterReleaseFrames - 1)], 0.3f);  // recovered in full
}

TEST(AudioMixer, VolumeZeroIsSilentAndChangesGlide) {
    AudioMixer mixer;
    const int32_t sound = AddPcmSound(mixer, Ramp(2000, 0.5f, 0.0f));
    const InstanceId quiet = PlaySound(mixer, sound, true, 0);
    EXPECT_TRUE(AllZero(Mix(mixer, 300)));
    EXPECT_EQ(GetInstanceState(mixer, quiet), InstanceState::Playing);

    // Turning the volume up glides over GainRampFrames instead of jumping.
    SetVolumeOfAll(mixer, 100);
    const auto rising = Mix(mixer, GainRampFrames + 10);
    EXPECT_GT(rising[0], 0.0f);
    EXPECT_LT(rising[0], 0.01f);
    for (int i = 1; i < GainRampFrames + 10; ++i) ASSERT_GE(rising[2 * i], rising[2 * i - 2]);
    EXPECT_FLOAT_EQ(rising[2 * (GainRampFrames + 5)], 0.5f);

    SetInstanceVolume(mixer, quiet, 0);
    Mix(mixer, GainRampFrames);
    EXPECT_TRUE(AllZero(Mix(mixer, 100)));
}

TEST(AudioMixer, PauseAndResumeFadeAndKeepThePosition) {
    AudioMixer mixer;
    const int32_t sound = AddPcmSound(mixer, Ramp(20000, 0.1f, 0.00001f));
    const InstanceId id = PlaySound(mixer, sound, false, 100);
    Mix(mixer, 100);
    PauseInstance(mixer, id);
    EXPECT_EQ(GetInstanceState(mixer, id), InstanceState::Paused);
    // The fade-out falls smoothly to nothing within FadeFrames, then the place is held.
    const auto fading = Mix(mixer, FadeFrames + 1);
    EXPECT_GT(fading[0], 0.099f);
    EXPECT_LT(fading[2 * (FadeFrames / 2)], 0.07f);
    EXPECT_EQ(fading[2 * FadeFrames], 0.0f);
    for (int i = 1; i < FadeFrames; ++i)
        ASSERT_LT(std::fabs(fading[2 * i - 2] - fading[2 * i]), 0.0001f) << i;  // no click
    EXPECT_TRUE(AllZero(Mix(mixer, 500)));
    const int64_t held = InstancePosition(mixer, id);
    EXPECT_NEAR(static_cast<double>(held), 100.0 + FadeFrames, 2.0);
    ResumeInstance(mixer, id);
    EXPECT_EQ(GetInstanceState(mixer, id), InstanceState::Playing);
    const auto rising = Mix(mixer, FadeFrames + 10);
    EXPECT_LT(rising[0], 0.001f);
    for (int i = 1; i < FadeFrames + 10; ++i) ASSERT_GE(rising[2 * i], rising[2 * i - 2]) << i;
    // Once faded in, the sound goes on from where it was held.
    const auto out = Mix(mixer, 10);
    const int64_t at = InstancePosition(mixer, id) - 10;
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], 0.1f + 0.00001f * static_cast<float>(at + i)) << i;
    EXPECT_NEAR(static_cast<double>(at), static_cast<double>(held + FadeFrames + 10), 2.0);
}

TEST(AudioMixer, StopFadesOutOverFadeFrames) {
    AudioMixer mixer;
    const int32_t sound = AddPcmSound(mixer, Ramp(5000, 0.5f, 0.0f));
    const InstanceId id = PlaySound(mixer, sound, true, 100);
    Mix(mixer, 10);
    StopInstance(mixer, id);
    EXPECT_EQ(GetInstanceState(mixer, id), InstanceState::Stopped);
    const auto tail = Mix(mixer, FadeFrames + 50);
    EXPECT_GT(tail[0], 0.49f);
    EXPECT_LT(tail[2 * (FadeFrames / 2)], 0.3f);
    EXPECT_GT(tail[2 * (FadeFrames / 2)], 0.2f);
    for (int i = FadeFrames; i < FadeFrames + 50; ++i) ASSERT_EQ(tail[2 * i], 0.0f);
    EXPECT_EQ(LiveInstanceCount(mixer), 0);
    // A stopped instance cannot be resumed.
    ResumeInstance(mixer, id);
    EXPECT_EQ(GetInstanceState(mixer, id), InstanceState::Stopped);
    EXPECT_TRUE(AllZero(Mix(mixer, 50)));

    // Stopping a paused instance that has faded out leaves nothing to hear.
    const InstanceId paused = PlaySound(mixer, sound, true, 100);
    PauseInstance(mixer, paused);
    Mix(mixer, FadeFrames + 1);
    StopInstance(mixer, paused);
    ResumeInstance(mixer, paused);
    EXPECT_TRUE(AllZero(Mix(mixer, 50)));
    EXPECT_EQ(LiveInstanceCount(mixer), 0);

    // One stopped while its pause still fades goes on fading from where it is, then ends.
    const InstanceId halfway = PlaySound(mixer, sound, true, 100);
    PauseInstance(mixer, halfway);
    const auto part = Mix(mixer, FadeFrames / 2);
    const float before = part[part.size() - 2];
    StopInstance(mixer, halfway);
    const auto rest = Mix(mixer, FadeFrames);
    EXPECT_LE(rest[0], before);
    EXPECT_GT(rest[0], 0.0f);
    EXPECT_EQ(rest.back(), 0.0f);
    EXPECT_EQ(LiveInstanceCount(mixer), 0);
}

TEST(AudioMixer, LoopWrapsAndOnceEnds) {
    AudioMixer mixer;
    const int32_t sound = AddPcmSound(mixer, Ramp(37, 0.1f, 0.01f));
    const InstanceId looped = PlaySound(mixer, sound, true, 100);
    auto out = Mix(mixer, 100);
    for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(out[2 * i], 0.1f + 0.01f * (i % 37)) << i;
    StopInstance(mixer, looped);
    Mix(mixer, FadeFrames + 1);

    const InstanceId once = PlaySound(mixer, sound, false, 100);
    out = Mix(mixer, 50);
    EXPECT_FLOAT_EQ(out[2 * 36], 0.1f + 0.01f * 36);
    for (int i = 37; i < 50; ++i) ASSERT_EQ(out[2 * i], 0.0f);
    EXPECT_EQ(GetInstanceState(mixer, once), InstanceState::Stopped);
    // Finished instances are released on the next play.
    PlaySound(mixer, sound, false, 100);
    EXPECT_EQ(LiveInstanceCount(mixer), 1);
    EXPECT_EQ(mixer.Instances.size(), 1u);
}

TEST(AudioOgg, StreamedMusicLoopsWithoutGap) {
    AudioMixer mixer;
    const auto ogg = EncodeOgg(Tone(2, MixRate, 7000, 440.0), 2, MixRate);
    const int32_t decoded = AddOggSound(mixer, ogg, false);
    const int32_t streamed = AddOggSound(mixer, ogg, true);
    ASSERT_GE(decoded, 0);
    ASSERT_GE(streamed, 0);
    const std::vector<float>& clip = mixer.Sounds[static_cast<size_t>(decoded)]->Pcm;
    const size_t frames = clip.size() / 2;
    EXPECT_EQ(frames, 7000u);

    // Streamed and looping, the output is the decoded clip again and again, sample for sample.
    PlaySound(mixer, streamed, true, 100);
    const auto out = Mix(mixer, static_cast<int32_t>(frames * 3 + 11));
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], clip[i % clip.size()], 1e-6) << "frame " << i / 2;
    }
}

// As the device pulls it, a piece at a time, a track longer than one decoding
// run: the clip sample for sample, through a volume glide and after it.
TEST(AudioOgg, StreamedMusicInDevicePiecesFollowsItsGlide) {
    AudioMixer mixer;
    const auto ogg = EncodeOgg(Tone(2, MixRate, 40000, 330.0), 2, MixRate);
    const int32_t decoded = AddOggSound(mixer, ogg, false);
    const int32_t streamed = AddOggSound(mixer, ogg, true);
    ASSERT_GE(decoded, 0);
    ASSERT_GE(streamed, 0);
    const std::vector<float> clip = mixer.Sounds[static_cast<size_t>(decoded)]->Pcm;
    const size_t frames = clip.size() / 2;
    const InstanceId music = PlaySound(mixer, streamed, true, 100);
    constexpr int32_t kPiece = 1024;
    const float step = 1.0f / static_cast<float>(GainRampFrames);
    float gain = 1.0f, target = 1.0f;
    size_t frame = 0;
    for (int32_t piece = 0; piece < 100; ++piece) {
        // Down to half volume after a while, then back up.
        if (piece == 30 || piece == 60) {
            SetInstanceVolume(mixer, music, piece == 30 ? 50 : 100);
            target = VolumeGain(piece == 30 ? 50 : 100);
        }
        const auto out = Mix(mixer, kPiece);
        for (int32_t i = 0; i < kPiece; ++i, ++frame) {
            gain = gain < target ? std::min(target, gain + step) : std::max(target, gain - step);
            for (size_t c = 0; c < 2; ++c)
                ASSERT_NEAR(out[size_t(2 * i) + c], clip[2 * (frame % frames) + c] * gain, 1e-6)
                    << "frame " << frame;
        }
    }
    EXPECT_EQ(InstancePosition(mixer, music), int64_t(frame));
}

TEST(AudioOgg, OtherRatesAndMonoAreConverted) {
    AudioMixer mixer;
    const auto ogg = EncodeOgg(Tone(1, 22050, 3000, 300.0), 1, 22050);
    const int32_t decoded = AddOggSound(mixer, ogg, false);
    const int32_t streamed = AddOggSound(mixer, ogg, true);
    ASSERT_GE(decoded, 0);
    ASSERT_GE(streamed, 0);
    const std::vector<float>& clip = mixer.Sounds[static_cast<size_t>(decoded)]->Pcm;
    EXPECT_EQ(clip.size() / 2, 5999u);  // twice the frames, less the last half step
    for (size_t i = 0; i < clip.size(); i += 2) ASSERT_EQ(clip[i], clip[i + 1]);
    PlaySound(mixer, streamed, false, 100);
    const auto out = Mix(mixer, 5999);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], clip[i], 1e-6) << i / 2;
}

TEST(AudioOgg, DamagedDataIsRejected) {
    const auto good = EncodeOgg(Tone(2, MixRate, 4000, 500.0), 2, MixRate);
    std::vector<uint8_t> garbage(3000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    std::vector<uint8_t> badHeader = good;
    for (size_t i = 30; i < 60; ++i) badHeader[i] ^= 0x5a;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"first page only", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"damaged header", badHeader},
    };
    for (const auto& c : cases) {
        AudioMixer mixer;
        EXPECT_EQ(AddOggSound(mixer, c.bytes, false), -1) << c.name;
        EXPECT_EQ(AddOggSound(mixer, c.bytes, true), -1) << c.name;
        EXPECT_TRUE(mixer.Sounds.empty()) << c.name;
    }

    // Damage in the audio pages: whatever survives may play, and nothing breaks.
    std::vector<uint8_t> badBody = good;
    for (size_t i = badBody.size() / 2; i < badBody.size() / 2 + 400; ++i) badBody[i] ^= 0xff;
    AudioMixer mixer;
    for (bool stream : {false, true}) {
        const int32_t sound = AddOggSound(mixer, badBody, stream);
        if (sound >= 0) PlaySound(mixer, sound, true, 100);
    }
    Mix(mixer, 20000);

    GameSettings settings;
    GameAudio audio(settings);
    EXPECT_FALSE(LoadSound(audio, "music1.ogg", garbage));
    EXPECT_FALSE(LoadSound(audio, "unknown.ogg", good));
    EXPECT_EQ(audio.MusicSounds[0], -1);
}

// The header's rate, channel count and length size every buffer, so only streams the mixer
// can play are taken: as an effect (decoded now) and as music (decoded while playing).
TEST(AudioOgg, OnlyStreamsOfSaneRateChannelsAndLengthAreTaken) {
    const auto stereo = EncodeOgg(Tone(2, MixRate, 4000, 500.0), 2, MixRate);
    const auto mono = EncodeOgg(Tone(1, 22050, 3000, 300.0), 1, 22050);
    const auto surround = EncodeOgg(Tone(3, MixRate, 4000, 500.0), 3, MixRate);
    // Several audio pages: the length is the last page's position less the first page's start.
    const auto longer = EncodeOgg(Tone(2, MixRate, 400000, 500.0), 2, MixRate);
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool effect, music;  // taken as
    } cases[] = {
        {"stereo 44100", stereo, true, true},
        {"mono 22050", mono, true, true},
        {"rate 8000", WithOggHeader(stereo, -1, 8000), true, true},
        {"rate 192000", WithOggHeader(stereo, -1, 192000), true, true},
        {"rate 7999", WithOggHeader(stereo, -1, 7999), false, false},
        {"rate 192001", WithOggHeader(stereo, -1, 192001), false, false},
        {"rate 1", WithOggHeader(stereo, -1, 1), false, false},
        {"rate 0xFFFFFFFF", WithOggHeader(stereo, -1, 0xFFFFFFFFu), false, false},
        {"rate 2e9", WithOggHeader(stereo, -1, 2000000000u), false, false},
        {"three channels", surround, false, false},
        {"stated 61 seconds", WithOggLength(longer, 61ull * MixRate), false, true},
        {"stated a day", WithOggLength(longer, 86400ull * MixRate), false, false},
        {"stated 2^62 frames", WithOggLength(longer, 1ull << 62), false, false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stream ? " as music" : " as effect"));
            AudioMixer mixer;
            const int32_t sound = AddOggSound(mixer, c.bytes, stream);
            EXPECT_EQ(sound >= 0, stream ? c.music : c.effect);
            if (sound < 0) continue;
            // What is taken plays: sound comes out and the clip ends.
            PlaySound(mixer, sound, false, 100);
            EXPECT_FALSE(AllZero(Mix(mixer, 2048)));
            for (int chunk = 0; chunk < 50 && LiveInstanceCount(mixer) > 0; ++chunk)
                Mix(mixer, 10000);
            EXPECT_EQ(LiveInstanceCount(mixer), 0);
        }
    }
}

namespace {

// Game audio with short synthetic sounds: music track t is a constant 0.01 * (t + 1),
// effect e a constant 0.1 * (e + 1), 400 frames each.
struct GameAudioTest : ::testing::Test {
    GameAudioTest() : audio(settings) {
        for (int32_t t = 0; t < MusicTrackCount; ++t) {
            audio.MusicSounds[static_cast<size_t>(t)] =
                AddPcmSound(audio.Mixer, Ramp(400, 0.01f * static_cast<float>(t + 1), 0.0f));
        }
        for (int32_t e = 0; e < SoundEffectCount; ++e) {
            audio.EffectSounds[static_cast<size_t>(e)] =
                AddPcmSound(audio.Mixer, Ramp(400, 0.1f * static_cast<float>(e + 1), 0.0f));
        }
    }
    float Level() { return Mix(audio.Mixer, 1)[0]; }
    // Music starts fade in: lets the fade end.
    void Settle() { Mix(audio.Mixer, FadeFrames + 1); }

    GameSettings settings;
    GameAudio audio;
};

}  // namespace

TEST_F(GameAudioTest, OperationsOnAnotherTrackChangeNothing) {
    EXPECT_FALSE(audio.MusicPlaying(0));  // nothing started yet
    audio.StartMusic(0);
    audio.StopMusic(1);
    audio.PauseMusic(2);
    Settle();
    EXPECT_TRUE(audio.MusicPlaying(0));
    EXPECT_FALSE(audio.MusicPlaying(1));
    EXPECT_FALSE(audio.MusicPaused(2));
    EXPECT_FLOAT_EQ(Level(), 0.01f);

    audio.PauseMusic(0);
    EXPECT_TRUE(audio.MusicPaused(0));
    EXPECT_FALSE(audio.MusicPlaying(0));
    audio.ResumeMusic(3);
    EXPECT_TRUE(audio.MusicPaused(0));
    audio.ResumeMusic(0);
    EXPECT_TRUE(audio.MusicPlaying(0));
    audio.StopMusic(0);
    EXPECT_FALSE(audio.MusicPlaying(0));
    EXPECT_FALSE(audio.MusicPaused(0));
}

TEST_F(GameAudioTest, NewStartReplacesMusicChannel) {
    audio.StartMusic(0);
    audio.PauseMusic(0);
    audio.StartMusic(2);
    // The paused menu music keeps its state but is no longer addressed.
    EXPECT_FALSE(audio.MusicPaused(0));
    audio.ResumeMusic(0);
    Settle();
    EXPECT_FLOAT_EQ(Level(), 0.03f);
    EXPECT_EQ(LiveInstanceCount(audio.Mixer), 2);

    // Starting the same track again begins a second instance from the start.
    audio.StartMusic(2);
    Settle();
    EXPECT_FLOAT_EQ(Level(), 0.06f);
    audio.StopMusic(2);
    Settle();
    EXPECT_FLOAT_EQ(Level(), 0.03f);  // the older instance of track 2 is not addressed
}

TEST_F(GameAudioTest, VolumesFollowMusicVolume) {
    settings.MusicVolume = 50;
    audio.StartMusic(1);
    Settle();
    audio.PlayEffect(SoundEffect::Triple);
    EXPECT_FLOAT_EQ(Level(), 0.25f * (0.02f + 0.2f));
    audio.ApplyVolumeToAll(0);
    Mix(audio.Mixer, GainRampFrames);
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_TRUE(audio.MusicPlaying(1));  // silent, yet still playing
}

TEST_F(GameAudioTest, EffectsOverlapAndObeySounds) {
    audio.PlayEffect(SoundEffect::Click);
    Mix(audio.Mixer, 10);
    audio.PlayEffect(SoundEffect::Click);
    EXPECT_FLOAT_EQ(Level(), 0.2f);  // two clicks at once
    EXPECT_FALSE(audio.MusicPlaying(0));
    Mix(audio.Mixer, 1000);

    settings.Sounds = kOff;
    audio.StartMusic(0);
    Settle();
    const SoundEffect all[] = {SoundEffect::Click,        SoundEffect::Triple,
                               SoundEffect::LevelWon,     SoundEffect::LevelLost,
                               SoundEffect::AllCompleted, SoundEffect::Pick,
                               SoundEffect::Land};
    for (SoundEffect e : all) audio.PlayEffect(e);
    EXPECT_FLOAT_EQ(Level(), 0.01f);  // the music alone
    EXPECT_EQ(LiveInstanceCount(audio.Mixer), 1);
}

TEST_F(GameAudioTest, ATrackThatFollowsAStoppedOneCrossesOverIt) {
    audio.StartMusic(0);
    Settle();
    audio.StopMusic(0);
    audio.StartMusic(1);
    // 0.01 fades out as 0.02 fades in: the sum moves from one to the other without a dip,
    // a bump or a step.
    const auto cross = Mix(audio.Mixer, FadeFrames + 2);
    EXPECT_NEAR(cross[0], 0.01f, 1e-4f);
    for (int i = 1; i < FadeFrames + 2; ++i) {
        ASSERT_GE(cross[2 * i], cross[2 * i - 2] - 1e-7f) << i;
        ASSERT_LE(cross[2 * i], 0.02f + 1e-7f) << i;
    }
    EXPECT_FLOAT_EQ(cross[2 * (FadeFrames + 1)], 0.02f);
    EXPECT_EQ(LiveInstanceCount(audio.Mixer), 1);
}

TEST_F(GameAudioTest, PickAndLandingVaryFromPlayToPlay) {
    // Effect 5 (the pick) is a constant 0.6; each play comes out a little different, never
    // louder than the sound itself and never more than 1.5 dB under it.
    std::vector<float> levels;
    for (int play = 0; play < 8; ++play) {
        audio.PlayEffect(SoundEffect::Pick);
        levels.push_back(Level());
        Mix(audio.Mixer, 1000);
    }
    for (float level : levels) {
        EXPECT_LE(level, 0.6f + 1e-6f);
        EXPECT_GE(level, 0.6f * std::pow(10.0f, -1.5f / 20.0f) - 1e-6f);
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(std::unique(levels.begin(), levels.end()), levels.end());

    // The pitch changes the length: 400 frames played at 0.96 to 1.04 times their rate.
    audio.PlayEffect(SoundEffect::Land);
    const auto once = Mix(audio.Mixer, 500);
    int sounding = 0;
    while (sounding < 500 && once[2 * static_cast<size_t>(sounding)] != 0.0f) ++sounding;
    EXPECT_GE(sounding, 384);
    EXPECT_LE(sounding, 417);
    EXPECT_NE(sounding, 400);

    // The plain effects play as they are.
    audio.PlayEffect(SoundEffect::Triple);
    EXPECT_FLOAT_EQ(Level(), 0.2f);
}

TEST(GameAudioLoad, EveryOggEntryPlaysByRole) {
    GameSettings settings;
    GameAudio audio(settings);
    // Before anything is loaded, plays are refused quietly.
    audio.StartMusic(0);
    audio.PlayEffect(SoundEffect::Click);
    EXPECT_FALSE(audio.MusicPlaying(0));

    const auto ogg = EncodeOgg(Tone(2, MixRate, 2000, 660.0), 2, MixRate);
    for (const char* name : SoundAssetNames) EXPECT_TRUE(LoadSound(audio, name, ogg)) << name;
    for (int32_t s : audio.MusicSounds) EXPECT_TRUE(audio.Mixer.Sounds[s]->Streamed);
    for (int32_t s : audio.EffectSounds) EXPECT_FALSE(audio.Mixer.Sounds[s]->Streamed);
    EXPECT_EQ(audio.EffectSounds[static_cast<size_t>(SoundEffect::Click)], 7);
    EXPECT_EQ(audio.EffectSounds[static_cast<size_t>(SoundEffect::LevelLost)], 8);
    audio.StartMusic(3);
    audio.PlayEffect(SoundEffect::LevelWon);
    const auto out = Mix(audio.Mixer, 3000);
    EXPECT_NE(out[2 * 100], 0.0f);
    EXPECT_EQ(audio.EffectSounds[static_cast<size_t>(SoundEffect::Pick)], 9);
    EXPECT_EQ(audio.EffectSounds[static_cast<size_t>(SoundEffect::Land)], 10);
    EXPECT_TRUE(audio.MusicPlaying(3));
    EXPECT_EQ(LiveInstanceCount(audio.Mixer), 1);  // the effect has ended, the music loops
}

// Start-up decodes the sounds on other threads, finishing in any order, and then
// gives them their roles in loading order: the mixer ends up as LoadSound leaves it.
TEST(GameAudioLoad, SoundsDecodedElsewhereEndUpAsLoadedOnes) {
    const auto effect = EncodeOgg(Tone(2, MixRate, 2000, 660.0), 2, MixRate);
    const auto other = EncodeOgg(Tone(1, 22050, 1500, 440.0), 1, 22050);
    GameSettings settings;
    GameAudio loaded(settings), prepared(settings);
    std::vector<std::unique_ptr<MixerSound>> sounds(SoundAssetNames.size());
    std::vector<std::thread> threads;
    for (size_t i = SoundAssetNames.size(); i-- > 0;)
        threads.emplace_back(
            [&, i] { sounds[i] = PrepareSound(SoundAssetNames[i], i % 2 ? effect : other); });
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < SoundAssetNames.size(); ++i) {
        const char* name = SoundAssetNames[i];
        ASSERT_TRUE(LoadSound(loaded, name, i % 2 ? effect : other)) << name;
        ASSERT_TRUE(LoadPreparedSound(prepared, name, std::move(sounds[i]))) << name;
    }
    EXPECT_EQ(prepared.MusicSounds, loaded.MusicSounds);
    EXPECT_EQ(prepared.EffectSounds, loaded.EffectSounds);
    ASSERT_EQ(prepared.Mixer.Sounds.size(), loaded.Mixer.Sounds.size());
    for (size_t s = 0; s < loaded.Mixer.Sounds.size(); ++s) {
        const MixerSound& a = *loaded.Mixer.Sounds[s];
        const MixerSound& b = *prepared.Mixer.Sounds[s];
        EXPECT_EQ(a.Streamed, b.Streamed) << s;
        EXPECT_EQ(a.Pcm, b.Pcm) << s;
        EXPECT_EQ(a.Streamed ? *a.Ogg : std::vector<uint8_t>{},
                  b.Streamed ? *b.Ogg : std::vector<uint8_t>{})
            << s;
    }

    // What cannot be decoded, or has no role, is refused and adds nothing.
    std::vector<uint8_t> garbage(3000, 0x5a);
    EXPECT_EQ(PrepareSound("music1.ogg", garbage), nullptr);
    EXPECT_EQ(PrepareSound("coin_5-1.ogg", garbage), nullptr);
    EXPECT_EQ(PrepareSound("unknown.ogg", effect), nullptr);
    EXPECT_FALSE(LoadPreparedSound(prepared, "music1.ogg", nullptr));
    EXPECT_FALSE(LoadPreparedSound(prepared, "unknown.ogg", PrepareSound("music1.ogg", effect)));
    EXPECT_EQ(prepared.Mixer.Sounds.size(), loaded.Mixer.Sounds.size());
}

TEST(RecordingAudio, RecordsCallsAndTracksTheChannel) {
    GameSettings settings;
    RecordingAudio rec;
    rec.Settings = &settings;
    rec.StartMusic(0);
    rec.StopMusic(2);
    EXPECT_TRUE(rec.MusicPlaying(0));
    rec.PauseMusic(0);
    EXPECT_TRUE(rec.MusicPaused(0));
    rec.ResumeMusic(0);
    rec.StopMusic(0);
    EXPECT_FALSE(rec.MusicPlaying(0));
    rec.StartMusic(2);
    rec.PlayEffect(SoundEffect::Triple);
    settings.Sounds = kOff;
    rec.PlayEffect(SoundEffect::Click);
    rec.ApplyVolumeToAll(40);
    EXPECT_TRUE(rec.MusicPlaying(2));
    EXPECT_FALSE(rec.MusicPlaying(0));
    const std::vector<std::string> expected = {
        "StartMusic 0",        "StopMusic 2",  "PauseMusic 0",      "ResumeMusic 0",
        "StopMusic 0",         "StartMusic 2", "PlayEffect Triple", "PlayEffect Click muted",
        "ApplyVolumeToAll 40",
    };
    EXPECT_EQ(rec.Calls, expected);
}

TEST(AudioDevice, OpensMixesAndCloses) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    GameSettings settings;
    GameAudio audio(settings);
    audio.MusicSounds[0] = AddPcmSound(audio.Mixer, Ramp(1000, 0.2f, 0.0f));
    audio.StartMusic(0);
    AudioDevice device;
    ASSERT_TRUE(OpenAudioDevice(device, PullFromMixer, &audio.Mixer));
    int64_t mixed = 0;
    for (int i = 0; i < 100 && mixed == 0; ++i) {
        SDL_Delay(10);
        std::lock_guard<std::mutex> hold(audio.Mixer.Lock);
        mixed = audio.Mixer.FramesMixed;
    }
    audio.PlayEffect(SoundEffect::Click);  // refused (not loaded) while the device runs
    audio.StopMusic(0);
    CloseAudioDevice(device);
    EXPECT_GT(mixed, 0);
    EXPECT_EQ(device.DeviceId, 0u);
    CloseAudioDevice(device);
}

// The mix answers whether anything will sound until the next play or resume; the device's
// thread sleeps on that answer and a play wakes it.
TEST(AudioMixer, AnswersWhetherItIsSilentUntilTheNextPlay) {
    AudioMixer mixer;
    int wakes = 0;
    mixer.Wake = [](void* count) { ++*static_cast<int*>(count); };
    mixer.WakeUser = &wakes;
    std::vector<float> out(2 * 256);
    EXPECT_FALSE(MixAudio(mixer, out.data(), 256)) << "nothing added";
    const int32_t clip = AddPcmSound(mixer, Ramp(300, 0.25f, 0.0f));
    const InstanceId id = PlaySound(mixer, clip, false, 100);
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(MixAudio(mixer, out.data(), 256));
    EXPECT_TRUE(MixAudio(mixer, out.data(), 256)) << "the clip's end is in this buffer";
    EXPECT_FALSE(MixAudio(mixer, out.data(), 256)) << "played out";
    const InstanceId looped = PlaySound(mixer, clip, true, 100);
    EXPECT_EQ(wakes, 2);
    EXPECT_TRUE(MixAudio(mixer, out.data(), 256));
    PauseInstance(mixer, looped);
    // The pause fades out over FadeFrames, then the paused loop is silent.
    for (int i = 0; i < FadeFrames / 256 + 1; ++i) EXPECT_TRUE(MixAudio(mixer, out.data(), 256));
    EXPECT_FALSE(MixAudio(mixer, out.data(), 256)) << "paused and faded out";
    ResumeInstance(mixer, looped);
    EXPECT_EQ(wakes, 3);
    EXPECT_TRUE(MixAudio(mixer, out.data(), 256));
    ResumeInstance(mixer, id);  // finished: no wake
    EXPECT_EQ(wakes, 3);
    // A limiter still recovering from a peak is not at rest.
    AudioMixer loud;
    const int32_t peak = AddPcmSound(loud, Ramp(64, 1.0f, 0.0f));
    PlaySound(loud, peak, false, 100);
    EXPECT_TRUE(MixAudio(loud, out.data(), 64));
    EXPECT_TRUE(MixAudio(loud, out.data(), 64)) << "recovering";
    for (int i = 0; i < LimiterReleaseFrames / 64 + 1; ++i) MixAudio(loud, out.data(), 64);
    EXPECT_FALSE(MixAudio(loud, out.data(), 64));
}

TEST(AudioDevice, RestsThroughSilenceAndWakesForASound) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    GameSettings settings;
    GameAudio audio(settings);
    AudioDevice device;
    audio.Mixer.Wake = [](void* d) { WakeAudioDevice(*static_cast<AudioDevice*>(d)); };
    audio.Mixer.WakeUser = &device;
    const int32_t clip = AddPcmSound(audio.Mixer, Ramp(MixRate / 2, 0.2f, 0.0f));
    ASSERT_TRUE(OpenAudioDevice(device, PullFromMixer, &audio.Mixer));
    const auto mixed = [&] {
        std::lock_guard<std::mutex> hold(audio.Mixer.Lock);
        return audio.Mixer.FramesMixed;
    };
    // One buffer of silence, then the thread sleeps: nothing more is pulled.
    int64_t before = -1;
    for (int i = 0; i < 100 && mixed() != before; ++i) {
        before = mixed();
        SDL_Delay(120);
    }
    EXPECT_GT(before, 0);
    SDL_Delay(200);
    EXPECT_EQ(mixed(), before) << "the device thread rests while nothing sounds";
    // A play is pulled again.
    const InstanceId id = PlaySound(audio.Mixer, clip, false, 100);
    int64_t position = 0;
    for (int i = 0; i < 1000 && position <= 0; ++i) {
        SDL_Delay(2);
        position = InstancePosition(audio.Mixer, id);
    }
    EXPECT_GT(position, 0) << "the play woke the device thread";
    // Closing while the thread rests does not wait for a sound.
    for (int i = 0; i < 100 && GetInstanceState(audio.Mixer, id) != InstanceState::Stopped; ++i)
        SDL_Delay(20);
    SDL_Delay(200);
    CloseAudioDevice(device);
    EXPECT_EQ(device.DeviceId, 0u);
}

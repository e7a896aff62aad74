// The OpenAL layer measured on a real OpenAL Soft loopback device: what comes out of the mixer,
// not what our wrapper believes it set.
#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace {

// The device and the generated samples share this rate, so one second of tone is 48000 frames.
constexpr int kRate = 48000;

class AudioVoiceTest : public ::testing::Test {
protected:
    // The listener sits at the origin and looks along -Z with +Y up, so a voice at z = -d is d
    // units straight ahead. A failed ASSERT in here makes gtest skip the test body, so the tests
    // may use `device` without checking it.
    void SetUp() override {
        engine::AudioDeviceSettings settings;
        settings.backend = engine::AudioBackend::Loopback;
        settings.sampleRate = kRate;
        settings.mono = true;
        auto opened = engine::AudioDevice::Open(settings);
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        device = std::move(opened).Get();
        device->SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
        tone = Sine(1.0f, 0.25f);
    }

    // A mono 440 Hz tone of `seconds` at `amplitude`.
    std::shared_ptr<engine::AudioBuffer> Sine(float seconds, float amplitude) {
        std::vector<float> samples(size_t(seconds * kRate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / kRate));
        auto buffer = engine::AudioBuffer::FromSamples(samples.data(), int(samples.size()), 1, kRate);
        EXPECT_TRUE(buffer.Ok()) << buffer.Error();
        // A function that returns a value cannot use ASSERT, so a failure is recorded by the
        // EXPECT above and the caller gets null.
        return buffer.ValueOr(nullptr);
    }

    // Root mean square of the next `seconds` of mixer output.
    float Rms(float seconds) {
        // Rendering is what moves the mixer on, so successive calls measure successive stretches
        // of sound. The stretches used on the 440 Hz tone hold whole periods (0.1 s is 44, 0.05 s
        // is 22), so the result does not depend on the phase they start at.
        std::vector<float> out;
        device->Render(int(seconds * kRate), out);
        double sum = 0.0;
        for (float s : out) sum += double(s) * s;
        return out.empty() ? 0.0f : float(std::sqrt(sum / double(out.size())));
    }

    // Members are destroyed in reverse order: the fixture lets go of `tone` before the device
    // closes.
    std::unique_ptr<engine::AudioDevice> device;
    std::shared_ptr<engine::AudioBuffer> tone;
};

TEST_F(AudioVoiceTest, PositionalVoiceFallsOffLinearlyBetweenMinAndMaxDistance) {
    engine::AudioVoice plain;
    plain.SetBuffer(tone);
    plain.Play();
    // The tone without any distance gain is the reference the cases are divided by. A sine of
    // amplitude 0.25 has an RMS of about 0.177, well over the 0.1 that shows something was heard.
    const float full = Rms(0.1f);
    plain.Stop();
    ASSERT_GT(full, 0.1f);

    // min 1, max 20: the defaults of the character sounds.
    struct Case {
        float distance;
        float expected;
        const char* why;
    };
    // The expected gain is 1 - (d - 1) / (20 - 1), with d first clamped to 1..20: for 10.5 that is
    // 1 - 9.5 / 19 = 0.5.
    const Case cases[] = {
        {0.3f, 1.0f, "inside the minimum distance the sound is clamped to full"},
        {1.0f, 1.0f, "at the minimum distance it is full"},
        {10.5f, 0.5f, "half way it is half"},
        {20.0f, 0.0f, "at the maximum distance it is silent"},
        {35.0f, 0.0f, "beyond the maximum it stays silent"},
    };
    for (const Case& c : cases) {
        // A new voice for each case gets its distances and position before Play, so no gain change
        // happens while it is being measured.
        engine::AudioVoice voice;
        voice.SetBuffer(tone);
        voice.SetSpatial(true);
        voice.SetDistances(1.0f, 20.0f);
        voice.SetPosition({0.0f, 0.0f, -c.distance});
        voice.Play();
        EXPECT_NEAR(Rms(0.1f) / full, c.expected, 0.02f) << c.why;
    }
}

TEST_F(AudioVoiceTest, PlainVoiceIgnoresDistanceAndVolumeScalesAndClamps) {
    engine::AudioVoice voice;
    voice.SetBuffer(tone);
    // SetSpatial is not called, so a position 100 units away must not change the level.
    voice.SetPosition({0, 0, -100});
    voice.Play();
    const float full = Rms(0.1f);
    ASSERT_GT(full, 0.1f);

    // OpenAL ramps gain changes over a short stretch; measure after it.
    voice.SetVolume(0.5f);
    Rms(0.05f);
    EXPECT_NEAR(Rms(0.1f) / full, 0.5f, 0.02f);
    // Clamping is checked twice: in the value the voice reports, and in the output, which returns
    // to the reference level instead of doubling it.
    voice.SetVolume(2.0f);
    EXPECT_FLOAT_EQ(voice.Volume(), 1.0f);
    Rms(0.05f);
    EXPECT_NEAR(Rms(0.1f) / full, 1.0f, 0.02f);
    voice.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(voice.Volume(), 0.0f);
    Rms(0.05f);
    EXPECT_LT(Rms(0.1f), 1e-4f);
}

TEST_F(AudioVoiceTest, ClipEndsUnlessLoopedAndAdvanceMovesPlaybackWithGameTime) {
    auto shortTone = Sine(0.2f, 0.25f);
    engine::AudioVoice once;
    engine::AudioVoice looped;
    once.SetBuffer(shortTone);
    looped.SetBuffer(shortTone);
    looped.SetLoop(true);
    once.Play();
    looped.Play();

    // Advance moves playback without any Render call. The clip lasts 0.2 s, so after 0.1 s both
    // voices are half way through.
    device->Advance(0.1f);
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_NEAR(once.PlaybackTime(), 0.1f, 0.01f);
    // The total is now 0.25 s: the plain voice has run out, while the looped one has wrapped round
    // to 0.25 - 0.2 = 0.05 s.
    device->Advance(0.15f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.PlaybackTime(), 0.05f, 0.01f);
}

TEST_F(AudioVoiceTest, OneShotsOverlapTheMainClipAndAreReleasedWhenDone) {
    engine::AudioVoice voice;
    voice.SetBuffer(tone);
    voice.Play();
    const float alone = Rms(0.05f);

    // The same tone started in phase on top doubles the amplitude.
    voice.Stop();
    voice.Play();
    // The test keeps no pointer to this buffer, yet the one-shot has to go on sounding after the
    // statement ends.
    voice.PlayOneShot(Sine(0.1f, 0.25f), 1.0f);
    EXPECT_EQ(voice.ActiveOneShots(), 1);
    EXPECT_NEAR(Rms(0.05f) / alone, 2.0f, 0.05f);
    // Together with the stretch above, 0.15 s have been rendered: past the end of the 0.1 s
    // one-shot but well inside the 1 s main clip.
    Rms(0.1f);
    EXPECT_EQ(voice.ActiveOneShots(), 0);
    EXPECT_TRUE(voice.IsPlaying());

    // A null clip is ignored and takes up no one-shot.
    voice.PlayOneShot(nullptr, 1.0f);
    EXPECT_EQ(voice.ActiveOneShots(), 0);
}

TEST_F(AudioVoiceTest, FilesDecodeThroughSndfileAtTheirLevelAndMissingFilesReportThePath) {
    // Files decode straight to 16-bit PCM; a float file must come out at its level, not
    // truncated to silence on the way to integers.
    const float amplitude = 0.25f;
    // The RMS of a sine is its amplitude divided by the square root of 2, here about 0.177. The
    // decoded level is compared with this absolute value, because a ratio between two decoded
    // clips would hide an error common to both.
    const float expectedRms = amplitude / std::numbers::sqrt2_v<float>;
    for (int format : {SF_FORMAT_PCM_16, SF_FORMAT_FLOAT}) {
        SCOPED_TRACE(format == SF_FORMAT_FLOAT ? "float file" : "16-bit file");
        const auto path = std::filesystem::temp_directory_path() / "nightchase_audio_test.wav";
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_TRUE(file);
        std::vector<float> samples(size_t(kRate / 2));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / kRate));
        sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);

        auto loaded = engine::AudioBuffer::LoadFile(path.string());
        // Removed before the result is checked, so a failed ASSERT leaves no file behind. The clip
        // is played after this, so it cannot depend on the file still being there.
        std::filesystem::remove(path);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        auto clip = *loaded;
        EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
        EXPECT_EQ(clip->Channels(), 1);
        engine::AudioVoice voice;
        voice.SetBuffer(clip);
        voice.Play();
        EXPECT_NEAR(Rms(0.2f), expectedRms, 0.01f);
    }

    // The name is not plain ASCII, so the error has to carry its bytes through unchanged.
    auto missing = engine::AudioBuffer::LoadFile("/nonexistent/尖叫.wav");
    ASSERT_TRUE(missing.HasError());
    EXPECT_NE(missing.Error().find("/nonexistent/尖叫.wav"), std::string::npos) << missing.Error();
}

} // namespace

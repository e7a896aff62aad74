// OpenAL Soft's wave-file writer as the output: what a headless machine without a sound card
// can use to record what the game plays. The driver is chosen before the first audio call of
// a process, so the check runs in a fresh process of its own (a re-executed death test).
#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <numbers>
#include <thread>
#include <vector>

namespace {

// Bytes past the header once some audio is in the file (a tenth of a second of 16-bit mono).
constexpr std::uintmax_t kSomeAudio = 44 + 8820;

// Plays a 440 Hz tone on the wave backend until the writer has put some of it in the file
// (it mixes at the pace of a real sound card); exits 0 when it could.
[[noreturn]] void PlayToWaveFile(const std::string& file) {
    engine::AudioDeviceSettings settings;
    settings.backend = engine::AudioBackend::Wave;
    settings.waveFile = file;
    auto opened = engine::AudioDevice::Open(settings);
    if (opened.HasError() || (*opened)->Backend() != engine::AudioBackend::Wave) std::_Exit(2);
    std::unique_ptr<engine::AudioDevice> device = std::move(opened).Get();
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 44100.0));
    auto made = engine::AudioBuffer::FromSamples(tone.data(), int(tone.size()), 1, 44100);
    if (made.HasError()) std::_Exit(3);
    auto buffer = *made;
    {
        engine::AudioVoice voice;
        voice.SetBuffer(buffer);
        voice.SetLoop(true);
        voice.Play();
        // Wait on the file, not on the clock: a loaded machine only makes this take longer.
        std::error_code ec;
        for (int i = 0; i < 60000; ++i) {
            if (std::filesystem::file_size(file, ec) >= 2 * kSomeAudio && !ec) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    buffer.reset();
    device.reset(); // closing finishes the file
    std::_Exit(0);
}

// A file of this process run: the re-executed child of the death test inherits the
// environment, so both sides agree on the name without sharing a fixed one.
std::filesystem::path WaveFileOfThisRun() {
    const char* key = "NIGHTCHASE_WAVE_TEST_FILE";
    if (const char* inherited = std::getenv(key)) return inherited;
    const auto file =
        std::filesystem::temp_directory_path() / ("nightchase-wave-backend-" + std::to_string(::getpid()) + ".wav");
    ::setenv(key, file.c_str(), 1);
    return file;
}

TEST(AudioWaveBackend, WritesWhatIsPlayedToTheWaveFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto file = WaveFileOfThisRun();
    std::filesystem::remove(file);
    EXPECT_EXIT(PlayToWaveFile(file.string()), ::testing::ExitedWithCode(0), "");

    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << "no wave file at " << file;
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(sf, samples.data(), info.frames);
    sf_close(sf);
    std::filesystem::remove(file);
    EXPECT_GT(info.frames, 0) << "audio was written";
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.2f) << "the tone is in the file";
}

} // namespace

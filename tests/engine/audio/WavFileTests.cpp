// The engine's own WAVE reader (the browser build reads every sound with it).
#include "engine/audio/WavFile.h"

#include "engine/audio/AudioBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// A WAVE file with a chunk before "fmt " (readers must skip what they do not know).
std::vector<uint8_t> Wave(int format, int bits, int channels, int rate, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    out.insert(out.end(), {'L', 'I', 'S', 'T'});
    Put32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0}); // odd size: padded to even
    out.insert(out.end(), {'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, uint16_t(format));
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    Put32(out, uint32_t(rate * channels * bits / 8));
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, uint16_t(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, uint32_t(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = std::filesystem::temp_directory_path() / ("nightchase-wav-" + name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

TEST(WavFile, ReadsEveryCodingOfTheContentAsPcm16) {
    const float floats[] = {0.5f, -1.0f, 2.0f};
    std::vector<uint8_t> f32(sizeof floats);
    std::memcpy(f32.data(), floats, sizeof floats);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int channels, rate;
        std::vector<int16_t> pcm;
    };
    const Case cases[] = {
        {"pcm16", Wave(1, 16, 1, 22050, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F}), 1, 22050, {16384, -16384, 32767}},
        {"pcm8", Wave(1, 8, 2, 8000, {128, 255, 0, 128}), 2, 8000, {0, 32512, -32768, 0}},
        {"pcm24", Wave(1, 24, 1, 44100, {0x11, 0x00, 0x40}), 1, 44100, {16384}},
        {"float", Wave(3, 32, 1, 48000, f32), 1, 48000, {16384, -32767, 32767}},
        // Cut short inside the last frame: the whole frames are kept.
        {"short", Wave(1, 16, 2, 22050, {0x01, 0x00, 0x02, 0x00, 0x03}), 2, 22050, {1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> pcm;
        auto read = engine::ReadWav(Write(c.name, c.file), &pcm);
        ASSERT_TRUE(read.Ok()) << c.name << ": " << read.Error();
        const engine::WavInfo& info = *read;
        EXPECT_EQ(info.channels, c.channels) << c.name;
        EXPECT_EQ(info.sampleRate, c.rate) << c.name;
        EXPECT_EQ(info.frames, int64_t(c.pcm.size()) / c.channels) << c.name;
        EXPECT_EQ(pcm, c.pcm) << c.name;
    }
}

TEST(WavFile, RefusesWhatItCannotRead) {
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"not-wave", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"adpcm", Wave(2, 4, 1, 22050, {0, 0})},
        {"no-data", std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    for (const auto& [name, bytes] : cases) {
        auto read = engine::ReadWav(Write(name, bytes), nullptr);
        ASSERT_TRUE(read.HasError()) << name;
        EXPECT_FALSE(read.Error().empty()) << name;
    }
    auto missing = engine::ReadWav("/nonexistent/sound.wav", nullptr);
    ASSERT_TRUE(missing.HasError());
    EXPECT_NE(missing.Error().find("/nonexistent/sound.wav: cannot read"), std::string::npos) << missing.Error();
}

// The reader takes what the desktop's takes: a regular file of at most 64 MiB, read once, mono
// or stereo, 1 Hz to 384 kHz. It read any path whole (a device without end) and took the
// header's word for the rest.
TEST(WavFile, RefusesWhatTheDesktopsReaderRefusesNamingTheFile) {
    const std::string dir = (std::filesystem::temp_directory_path() / "nightchase-wav-limits").string();
    std::filesystem::create_directories(dir);
    const std::string huge = dir + "/huge.wav";
    {
        const std::vector<uint8_t> head = Wave(1, 16, 1, 22050, {0, 0});
        std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    }
    std::filesystem::resize_file(huge, (64u << 20) + 1); // sparse: no disk used
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {dir, dir + ": not a regular file (a folder)"},
        {"/dev/null", "/dev/null: not a regular file (a device, pipe or socket)"},
        {huge, huge + ": 67108865 bytes, more than the limit of 67108864"},
        {Write("six", Wave(1, 16, 6, 22050, std::vector<uint8_t>(24))), "only mono and stereo sounds are supported, got 6"},
        {Write("no-rate", Wave(1, 16, 1, 0, {0, 0})), "sample rate 0 Hz is out of range"},
        {Write("fast", Wave(1, 16, 1, 400000, {0, 0})), "sample rate 400000 Hz is out of range"},
        {Write("empty", Wave(1, 16, 2, 22050, {1, 2, 3})), "the sound is empty"},
    };
    for (const Case& c : cases) {
        auto read = engine::ReadWav(c.path, nullptr);
        ASSERT_TRUE(read.HasError()) << c.path;
        EXPECT_NE(read.Error().find(c.expected), std::string::npos) << c.path << ": " << read.Error();
        EXPECT_NE(read.Error().find(c.path), std::string::npos) << "names the file: " << read.Error();
    }
    std::filesystem::remove_all(dir);
}

// Chunk sizes are the file's word: one that claims more than is left ends the walk. The
// offset never wraps, whatever the width of size_t (0xFFFFFFF7 + 8 + its pad byte is 2^32,
// which sent a 32-bit offset back onto the same chunk for ever).
TEST(WavFile, AChunkThatClaimsMoreThanTheFileHoldsEndsTheWalk) {
    auto withChunk = [](std::vector<uint8_t> file, size_t at, uint32_t declared) {
        std::vector<uint8_t> chunk = {'j', 'u', 'n', 'k'};
        Put32(chunk, declared);
        chunk.insert(chunk.end(), {1, 2, 3, 4});
        file.insert(file.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
        return file;
    };
    const std::vector<uint8_t> sound = Wave(1, 16, 1, 22050, {0x00, 0x40});
    // Sizes past the end of the file; 5 is one more than the junk chunk's body.
    for (uint32_t declared : {0xFFFFFFF7u, 0xFFFFFFFEu, 0xFFFFFFFFu, 5u}) {
        if (declared > 5u) {
            // Before "fmt ": nothing after it is read, so there is no sound.
            const std::vector<uint8_t> before = withChunk(sound, 12, declared);
            EXPECT_TRUE(engine::DecodeWav(before.data(), before.size(), "before.wav", nullptr).HasError()) << declared;
        }
        // After the samples: the sound is read as it is.
        std::vector<int16_t> pcm;
        const std::vector<uint8_t> after = withChunk(sound, sound.size(), declared);
        auto read = engine::DecodeWav(after.data(), after.size(), "after.wav", &pcm);
        ASSERT_TRUE(read.Ok()) << declared << ": " << read.Error();
        EXPECT_EQ(pcm, std::vector<int16_t>{16384}) << declared;
    }
}

// The header's length is checked before a sample is converted: one 8-bit frame past ten minutes
// of 48 kHz stereo is refused (the file is within the size limit).
TEST(WavFile, RefusesMoreSamplesThanTheLimitBeforeConvertingThem) {
    std::vector<uint8_t> file = Wave(1, 8, 1, 48000, {});
    const size_t frames = size_t(engine::AudioBuffer::kMaxSamples) + 1;
    file.resize(file.size() + frames, 128);
    std::vector<uint8_t> dataSize;
    Put32(dataSize, uint32_t(frames));
    std::copy(dataSize.begin(), dataSize.end(), file.end() - std::ptrdiff_t(frames) - 4);
    std::vector<int16_t> pcm;
    auto read = engine::DecodeWav(file.data(), file.size(), "long.wav", &pcm);
    ASSERT_TRUE(read.HasError());
    EXPECT_NE(read.Error().find("long.wav: 57600001 frames, more than ten minutes"), std::string::npos) << read.Error();
    EXPECT_TRUE(pcm.empty());
}

TEST(WavFile, ReadsTheContentsOwnSounds) {
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GAME_SOURCE_DIR "/content/Resources"))
        if (entry.path().extension() == ".wav") {
            std::vector<int16_t> pcm;
            auto readWav = engine::ReadWav(entry.path().string(), &pcm);
            ASSERT_TRUE(readWav.Ok()) << readWav.Error();
            const engine::WavInfo& info = *readWav;
            EXPECT_GT(info.frames, 0) << entry.path();
            EXPECT_EQ(pcm.size(), size_t(info.frames) * size_t(info.channels));
            ++read;
        }
    EXPECT_GT(read, 0);
}

} // namespace

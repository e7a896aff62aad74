#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
} // namespace

Result<WavInfo> ReadWav(const std::string& path, std::vector<int16_t>* pcm) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure("cannot open " + path);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return Failure(path + " is not a WAVE file");
    }
    int format = 0, bits = 0, channels = 0, rate = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    for (size_t at = 12; at + 8 <= data.size();) {
        const uint32_t size = U32(&data[at + 4]);
        const uint8_t* body = &data[at + 8];
        const size_t avail = std::min<size_t>(size, data.size() - at - 8);
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && avail >= 16) {
            format = U16(body);
            channels = U16(body + 2);
            rate = int(U32(body + 4));
            bits = U16(body + 14);
            if (format == 0xFFFE && avail >= 26) format = U16(body + 24); // extensible: the sub-format's code
        } else if (std::memcmp(&data[at], "data", 4) == 0) {
            samples = body;
            sampleBytes = avail; // a file cut short keeps what it has
        }
        at += 8 + size_t(size) + (size & 1);
    }
    const bool readable = (format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                          (format == 3 && bits == 32);
    if (!samples || channels <= 0 || rate <= 0 || !readable)
        return Failure(path + ": not a WAVE coding this reader knows (PCM 8-32 bit or 32-bit float)");
    const size_t bytes = size_t(bits / 8);
    WavInfo info;
    info.channels = channels;
    info.sampleRate = rate;
    info.frames = int64_t(sampleBytes / (bytes * size_t(channels)));
    if (!pcm) return info;
    const size_t count = size_t(info.frames) * size_t(channels);
    pcm->resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = samples + i * bytes;
        int16_t v = 0;
        if (format == 3) {
            float f;
            std::memcpy(&f, p, 4);
            v = int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            v = int16_t((int(p[0]) - 128) << 8);
        } else {
            v = int16_t(U16(p + bytes - 2)); // the top 16 bits
        }
        (*pcm)[i] = v;
    }
    return info;
}

} // namespace engine

#include "engine/audio/WavFile.h"

#include "engine/audio/AudioBuffer.h"
#include "engine/core/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// What the chunks say: the "fmt " chunk's numbers and where the samples are.
struct WavLayout {
    int format = 0, bits = 0, channels = 0;
    uint32_t rate = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
};

WavLayout WalkChunks(const uint8_t* bytes, size_t size) {
    WavLayout w;
    // at never passes size, and each chunk moves it by at least 8 bytes, so the walk ends.
    for (size_t at = 12; size - at >= 8;) {
        const uint32_t declared = U32(bytes + at + 4);
        const uint8_t* body = bytes + at + 8;
        const size_t left = size - at - 8;
        const size_t avail = uint64_t(declared) < uint64_t(left) ? size_t(declared) : left;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && avail >= 16) {
            w.format = U16(body);
            w.channels = U16(body + 2);
            w.rate = U32(body + 4);
            w.bits = U16(body + 14);
            if (w.format == 0xFFFE && avail >= 26) w.format = U16(body + 24); // extensible: the sub-format's code
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            w.samples = body;
            w.sampleBytes = avail; // a file cut short keeps what it has
        }
        // The body and its pad byte, compared with what is left instead of added to the
        // offset: a declared size near 4 GiB would wrap a 32-bit offset back onto this chunk.
        const uint64_t step = uint64_t(declared) + (declared & 1u);
        if (step >= uint64_t(left)) break;
        at += 8 + size_t(step);
    }
    return w;
}
} // namespace

Result<WavInfo> DecodeWav(const uint8_t* bytes, size_t size, const std::string& name, std::vector<int16_t>* pcm) {
    if (size > AudioBuffer::kMaxFileBytes) return Failure(name + ": sound file too large");
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Failure(name + " is not a WAVE file");
    const WavLayout w = WalkChunks(bytes, size);
    const bool readable = (w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)) ||
                          (w.format == 3 && w.bits == 32);
    if (!w.samples || !readable)
        return Failure(name + ": not a WAVE coding this reader knows (PCM 8-32 bit or 32-bit float)");
    // Checked before anything is allocated: the header's numbers are the file's word only.
    if (w.channels != 1 && w.channels != 2)
        return Failure(name + ": only mono and stereo sounds are supported, got " + std::to_string(w.channels) +
                       " channels");
    if (w.rate < 1 || w.rate > 384000) return Failure(name + ": sample rate " + std::to_string(w.rate) + " Hz is out of range");
    const size_t bytesPerSample = size_t(w.bits / 8);
    WavInfo info;
    info.channels = w.channels;
    info.sampleRate = int(w.rate);
    info.frames = int64_t(w.sampleBytes / (bytesPerSample * size_t(w.channels)));
    if (info.frames == 0) return Failure(name + ": the sound is empty");
    if (info.frames > AudioBuffer::kMaxSamples / info.channels)
        return Failure(name + ": " + std::to_string(info.frames) + " frames, more than ten minutes at 48 kHz");
    if (!pcm) return info;
    const size_t count = size_t(info.frames) * size_t(w.channels);
    pcm->resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = w.samples + i * bytesPerSample;
        int16_t v = 0;
        if (w.format == 3) {
            float f;
            std::memcpy(&f, p, 4);
            v = std::isnan(f) ? int16_t(0) : int16_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (w.bits == 8) {
            v = int16_t((int(p[0]) - 128) << 8);
        } else {
            v = int16_t(U16(p + bytesPerSample - 2)); // the top 16 bits
        }
        (*pcm)[i] = v;
    }
    return info;
}

Result<WavInfo> ReadWav(const std::string& path, std::vector<int16_t>* pcm) {
    // The desktop's reader of every sound file: a regular file only, its size checked first.
    auto bytes = ReadFileText(path, AudioBuffer::kMaxFileBytes);
    if (bytes.HasError()) return Failure(bytes.Error());
    return DecodeWav(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path, pcm);
}

} // namespace engine

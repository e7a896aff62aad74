#pragma once
// A reader of RIFF WAVE files (PCM 8, 16, 24 and 32 bit, and 32-bit float), the content's
// sound format. The web build reads sounds with it; the desktop reads them through libsndfile.
// It takes what AudioBuffer takes: a regular file of at most AudioBuffer::kMaxFileBytes, read
// once, mono or stereo, 1 Hz to 384 kHz, at most AudioBuffer::kMaxSamples samples.
#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
};

// Reads the header (and, with pcm, every sample as interleaved 16-bit PCM) of a file; an error
// naming the file when it is missing, not a regular file, over the size limit, not a WAVE
// file, holds no samples, is in a coding it does not read or breaks a limit above.
Result<WavInfo> ReadWav(const std::string& path, std::vector<int16_t>* pcm);

// The same from a file's bytes in memory (any thread); name is the file named in errors.
Result<WavInfo> DecodeWav(const uint8_t* bytes, size_t size, const std::string& name, std::vector<int16_t>* pcm);

} // namespace engine

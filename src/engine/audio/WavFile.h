#pragma once
// A reader of RIFF WAVE files (PCM 8, 16, 24 and 32 bit, and 32-bit float), the content's
// sound format. The web build reads sounds with it; the desktop reads them through libsndfile.
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
};

// Reads the header (and, with pcm, every sample as interleaved 16-bit PCM); an error when the
// file is missing, not a WAVE file, cut short or in a coding it does not read.
Result<WavInfo> ReadWav(const std::string& path, std::vector<int16_t>* pcm);

} // namespace engine

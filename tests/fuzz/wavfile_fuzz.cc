// libFuzzer harness for the engine's own WAVE reader (the browser build reads every sound with
// it): any bytes are decoded. Nothing may crash or hang; a refusal names the input; a sound
// read is mono or stereo with a sample rate in range, holds exactly frames x channels samples,
// never more than the limit, and reading the header alone says the same.
#include "engine/audio/AudioBuffer.h"
#include "engine/audio/WavFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<int16_t> pcm;
    auto sound = engine::DecodeWav(data, size, "fuzz.wav", &pcm);
    auto header = engine::DecodeWav(data, size, "fuzz.wav", nullptr);
    if (sound.HasError() != header.HasError()) std::abort();
    if (sound.HasError()) {
        if (sound.Error().find("fuzz.wav") == std::string::npos) std::abort();
        if (!pcm.empty()) std::abort();
        return 0;
    }
    if (sound->channels != 1 && sound->channels != 2) std::abort();
    if (sound->sampleRate < 1 || sound->sampleRate > 384000 || sound->frames < 1) std::abort();
    if (pcm.size() != size_t(sound->frames) * size_t(sound->channels)) std::abort();
    if (int64_t(pcm.size()) > engine::AudioBuffer::kMaxSamples) std::abort();
    if (header->channels != sound->channels || header->sampleRate != sound->sampleRate ||
        header->frames != sound->frames)
        std::abort();
    return 0;
}

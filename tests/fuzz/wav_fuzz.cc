// libFuzzer harness for the sound reader (WAV, and the other formats libsndfile takes): any
// bytes are decoded without a device. Nothing may crash; a refusal names the input; a sound
// read is mono or stereo with a sample rate in range, and holds exactly frames x channels
// samples, never more than the limit.
#include "engine/audio/AudioBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto sound = engine::AudioBuffer::Decode(data, size, "fuzz.wav");
    if (sound.HasError()) {
        if (sound.Error().find("fuzz.wav") == std::string::npos) std::abort();
        return 0;
    }
    if (sound->channels != 1 && sound->channels != 2) std::abort();
    if (sound->sampleRate < 1 || sound->sampleRate > 384000 || sound->frames < 1) std::abort();
    if (sound->pcm.size() != size_t(sound->frames) * size_t(sound->channels)) std::abort();
    if (int64_t(sound->pcm.size()) > engine::AudioBuffer::kMaxSamples) std::abort();
    return 0;
}

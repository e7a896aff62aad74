#include "engine/audio/AudioBuffer.h"

#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#ifdef __EMSCRIPTEN__
#include "engine/audio/WavFile.h"
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {
std::shared_ptr<AudioBuffer> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}
int16_t ToPcm16(float sample) { return int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); }
} // namespace

// 16-bit PCM is the one format every OpenAL (and GLES-era phone) takes.
std::shared_ptr<AudioBuffer> AudioBuffer::FromPcm16(const int16_t* pcm, int frames, int channels, int sampleRate,
                                                    std::string* error) {
    if (!AudioDevice::Current()) return Fail(error, "no audio device is open");
    if (channels != 1 && channels != 2)
        return Fail(error, "only mono and stereo sounds are supported, got " + std::to_string(channels) + " channels");
    if (frames <= 0 || sampleRate <= 0) return Fail(error, "the sound is empty");

    std::shared_ptr<AudioBuffer> self(new AudioBuffer());
    alGetError();
    alGenBuffers(1, &self->m_buffer);
    self->m_device = AudioDevice::CurrentSerial();
    alBufferData(self->m_buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm,
                 ALsizei(size_t(frames) * size_t(channels) * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) return Fail(error, "OpenAL refused the sound data");
    self->m_frames = frames;
    self->m_channels = channels;
    self->m_sampleRate = sampleRate;
    return self;
}

std::shared_ptr<AudioBuffer> AudioBuffer::FromSamples(const float* samples, int frames, int channels, int sampleRate,
                                                      std::string* error) {
    std::vector<int16_t> pcm(size_t(std::max(0, frames)) * size_t(std::max(0, channels)));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ToPcm16(samples[i]);
    return FromPcm16(pcm.data(), frames, channels, sampleRate, error);
}

std::shared_ptr<AudioBuffer> AudioBuffer::LoadFile(const std::string& path, std::string* error) {
#ifdef __EMSCRIPTEN__
    // The web build has no libsndfile: the content's sounds are WAV files.
    WavInfo wav;
    std::vector<int16_t> samples;
    std::string why;
    if (!ReadWav(path, wav, &samples, why)) return Fail(error, why);
    return FromPcm16(samples.data(), int(wav.frames), wav.channels, wav.sampleRate, error);
#else
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return Fail(error, std::string(sf_strerror(nullptr)) + ": " + path);
    // Decoded a block at a time into 16-bit PCM: no float copy of the whole clip on the way
    // (twice the PCM's size). Floats, not libsndfile's own integer reads, so every format
    // (float files too) keeps its level.
    const size_t channels = size_t(std::max(1, info.channels));
    std::vector<int16_t> pcm(size_t(std::max<sf_count_t>(0, info.frames)) * channels);
    constexpr sf_count_t kBlock = 4096;
    std::vector<float> block(size_t(kBlock) * channels);
    sf_count_t frames = 0;
    while (frames < info.frames) {
        const sf_count_t read = sf_readf_float(file, block.data(), std::min(kBlock, info.frames - frames));
        if (read <= 0) break;
        for (size_t i = 0; i < size_t(read) * channels; ++i) pcm[size_t(frames) * channels + i] = ToPcm16(block[i]);
        frames += read;
    }
    sf_close(file);
    return FromPcm16(pcm.data(), int(frames), info.channels, info.samplerate, error);
#endif
}

AudioBuffer::~AudioBuffer() {
    if (m_buffer && m_device == AudioDevice::CurrentSerial()) alDeleteBuffers(1, &m_buffer);
}

} // namespace engine

/*
 * Turns float samples into 16-bit PCM held in an OpenAL buffer. LoadFile decodes a whole file with
 * libsndfile and hands the result to FromSamples, where validation, conversion and upload happen.
 * Each buffer remembers the serial of the device it was made on, and the destructor compares it
 * before freeing the OpenAL name.
 */
#include "engine/audio/AudioBuffer.h"

#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

std::shared_ptr<AudioBuffer> AudioBuffer::FromSamples(const float* samples, int frames, int channels, int sampleRate,
                                                      std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioBuffer> {
        if (error) *error = why;
        return nullptr;
    };
    if (!AudioDevice::Current()) return fail("no audio device is open");
    if (channels != 1 && channels != 2)
        return fail("only mono and stereo sounds are supported, got " + std::to_string(channels) + " channels");
    if (frames <= 0 || sampleRate <= 0) return fail("the sound is empty");

    // 16-bit PCM is the one format every OpenAL (and GLES-era phone) takes.
    std::vector<int16_t> pcm(size_t(frames) * size_t(channels));
    // Clamping first keeps loud input from wrapping around in int16_t: 1.5 becomes 32767, 0.5
    // becomes 16384 and -1 becomes -32767.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));

    std::shared_ptr<AudioBuffer> self(new AudioBuffer());
    // Clears any older error, so the check after the upload sees only errors raised here.
    alGetError();
    alGenBuffers(1, &self->m_buffer);
    // Set before the upload, so that if OpenAL refuses the data the destructor of self still frees
    // the name.
    self->m_device = AudioDevice::CurrentSerial();
    alBufferData(self->m_buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) return fail("OpenAL refused the sound data");
    self->m_frames = frames;
    self->m_channels = channels;
    self->m_sampleRate = sampleRate;
    return self;
}

std::shared_ptr<AudioBuffer> AudioBuffer::LoadFile(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        if (error) *error = std::string(sf_strerror(nullptr)) + ": " + path;
        return nullptr;
    }
    std::vector<float> samples(size_t(info.frames) * size_t(std::max(1, info.channels)));
    // The count actually read is passed on, so a file that ends early gives a shorter sound,
    // without a silent tail.
    sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return FromSamples(samples.data(), int(read), info.channels, info.samplerate, error);
}

AudioBuffer::~AudioBuffer() {
    if (m_buffer && m_device == AudioDevice::CurrentSerial()) alDeleteBuffers(1, &m_buffer);
}

} // namespace engine

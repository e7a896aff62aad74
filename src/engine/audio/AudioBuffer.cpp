#include "engine/audio/AudioBuffer.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/JsonRead.h"

#include <AL/al.h>
#ifdef __EMSCRIPTEN__
#include "engine/audio/WavFile.h"
#else
#include <sndfile.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {
int16_t ToPcm16(float sample) {
    if (std::isnan(sample)) return 0;
    return int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}
} // namespace

// 16-bit PCM is the one format every OpenAL (and GLES-era phone) takes.
Result<std::shared_ptr<AudioBuffer>> AudioBuffer::FromPcm16(const int16_t* pcm, int frames, int channels,
                                                            int sampleRate) {
    if (!AudioDevice::Current()) return Failure("no audio device is open");
    if (channels != 1 && channels != 2)
        return Failure("only mono and stereo sounds are supported, got " + std::to_string(channels) + " channels");
    if (frames <= 0 || sampleRate <= 0) return Failure("the sound is empty");

    std::shared_ptr<AudioBuffer> self(new AudioBuffer());
    alGetError();
    alGenBuffers(1, &self->m_buffer);
    self->m_device = AudioDevice::CurrentSerial();
    alBufferData(self->m_buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm,
                 ALsizei(size_t(frames) * size_t(channels) * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) return Failure("OpenAL refused the sound data");
    self->m_frames = frames;
    self->m_channels = channels;
    self->m_sampleRate = sampleRate;
    return self;
}

Result<std::shared_ptr<AudioBuffer>> AudioBuffer::FromSamples(const float* samples, int frames, int channels,
                                                              int sampleRate) {
    std::vector<int16_t> pcm(size_t(std::max(0, frames)) * size_t(std::max(0, channels)));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ToPcm16(samples[i]);
    return FromPcm16(pcm.data(), frames, channels, sampleRate);
}

#ifndef __EMSCRIPTEN__
namespace {
// libsndfile reads the bytes through these, so a file is read once, after its size is checked.
struct MemoryFile {
    const uint8_t* data;
    sf_count_t size;
    sf_count_t at = 0;
};
sf_count_t MemLength(void* f) { return static_cast<MemoryFile*>(f)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* f) {
    auto* m = static_cast<MemoryFile*>(f);
    const sf_count_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->size : 0;
    if (offset > m->size || offset < -m->size) return -1;
    const sf_count_t to = base + offset;
    if (to < 0 || to > m->size) return -1;
    m->at = to;
    return m->at;
}
sf_count_t MemRead(void* out, sf_count_t count, void* f) {
    auto* m = static_cast<MemoryFile*>(f);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->size - m->at));
    if (n > 0) std::memcpy(out, m->data + m->at, size_t(n));
    m->at += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* f) { return static_cast<MemoryFile*>(f)->at; }
} // namespace

Result<DecodedSound> AudioBuffer::Decode(const uint8_t* bytes, size_t size, const std::string& name) {
    auto fail = [&](const std::string& why) { return Failure(why + ": " + name); };
    if (size == 0 || size > kMaxFileBytes) return fail(size == 0 ? "empty sound file" : "sound file too large");
    MemoryFile mem{bytes, sf_count_t(size)};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!file) return fail(sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    // Checked before anything is allocated: the header's numbers are the file's word only.
    if (info.channels != 1 && info.channels != 2)
        return fail("only mono and stereo sounds are supported, got " + std::to_string(info.channels) + " channels");
    if (info.samplerate < 1 || info.samplerate > 384000)
        return fail("sample rate " + std::to_string(info.samplerate) + " Hz is out of range");
    if (info.frames <= 0) return fail("the sound is empty");
    if (info.frames > kMaxSamples / info.channels)
        return fail(std::to_string(info.frames) + " frames, more than ten minutes at 48 kHz");
    const size_t channels = size_t(info.channels);
    // Decoded a block at a time into 16-bit PCM: no float copy of the whole clip on the way
    // (twice the PCM's size). Floats, not libsndfile's own integer reads, so every format
    // (float files too) keeps its level. The PCM grows as blocks arrive, so a header that
    // promises more frames than the file holds costs nothing.
    DecodedSound out;
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    constexpr sf_count_t kBlock = 4096;
    std::vector<float> block(size_t(kBlock) * channels);
    sf_count_t frames = 0;
    while (frames < info.frames) {
        const sf_count_t read = sf_readf_float(file, block.data(), std::min(kBlock, info.frames - frames));
        if (read <= 0) break;
        for (size_t i = 0; i < size_t(read) * channels; ++i) out.pcm.push_back(ToPcm16(block[i]));
        frames += read;
    }
    if (frames == 0) return fail("the sound is empty");
    out.frames = int(frames);
    return out;
}

#endif

Result<std::shared_ptr<AudioBuffer>> AudioBuffer::LoadFile(const std::string& path) {
#ifdef __EMSCRIPTEN__
    // The web build has no libsndfile: the content's sounds are WAV files.
    std::vector<int16_t> samples;
    auto wav = ReadWav(path, &samples);
    if (wav.HasError()) return Failure(wav.Error());
    return FromPcm16(samples.data(), int(wav->frames), wav->channels, wav->sampleRate);
#else
    std::optional<std::string> bytes;
    {
        auto read = ReadFileText(path, kMaxFileBytes);
        if (read.HasError()) return Failure(read.Error());
        bytes = std::move(read).Get();
    }
    auto sound = Decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path);
    if (sound.HasError()) return Failure(sound.Error());
    bytes.reset();
    return FromPcm16(sound->pcm.data(), sound->frames, sound->channels, sound->sampleRate);
#endif
}

AudioBuffer::~AudioBuffer() {
    if (m_buffer && m_device == AudioDevice::CurrentSerial()) alDeleteBuffers(1, &m_buffer);
}

} // namespace engine

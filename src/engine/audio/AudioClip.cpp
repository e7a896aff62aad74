/*
 * Provides sounds by resource path and puts off decoding until a buffer is asked for. Load finds
 * the file, notes its format and length and caches the clip; FromSamples wraps generated samples
 * instead. Buffer decodes whichever source the clip has, an empty m_file meaning samples, and
 * keeps the result for as long as the same device is current. The field codec loads through the
 * same cache, so fields with equal paths share one clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include "engine/audio/WavFile.h"
#else
#include <sndfile.h>
#endif

#include <map>

ENGINE_REFLECT(engine::AudioClip) {}

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    if (auto it = Cache().find(resourcePath); it != Cache().end()) return it->second;
    // The path carries no extension, and the order decides when several files exist: .wav before
    // .ogg before .flac. An unreadable file ends the search instead of falling through to the next
    // extension.
    for (const char* ext : {".wav", ".ogg", ".flac"}) {
        const std::string file = Resources::Locate("Resources/" + resourcePath + ext);
        if (file.empty()) continue;
#ifdef __EMSCRIPTEN__
        const auto wav = ReadWav(file, nullptr);
        if (wav.HasError()) {
            Log::Warning("unreadable sound file " + file + ": " + wav.Error());
            return nullptr;
        }
        // Uses the member names of SF_INFO, so the code after the #endif serves both builds.
        struct {
            int channels, samplerate;
            int64_t frames;
        } info{wav->channels, wav->sampleRate, wav->frames};
#else
        SF_INFO info{};
        SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
        if (!sf) {
            Log::Warning("unreadable sound file " + file + ": " + sf_strerror(nullptr));
            return nullptr;
        }
        sf_close(sf);
#endif
        auto clip = std::make_shared<AudioClip>();
        clip->m_name = resourcePath;
        clip->m_file = file;
        clip->m_channels = info.channels;
        clip->m_sampleRate = info.samplerate;
        // Divided as double, since a float cannot hold every large frame count exactly; 66150
        // frames at 44100 Hz give 1.5 s.
        clip->m_length = info.samplerate > 0 ? float(double(info.frames) / info.samplerate) : 0.0f;
        clip->SetResourcePath(resourcePath);
        // Only successes are stored, so a failed path is searched again on the next call. The
        // cache shares ownership, which keeps a clip alive after its last user lets go.
        Cache()[resourcePath] = clip;
        return clip;
    }
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->m_name = std::move(name);
    // The lower bound of 1 protects the divisions here and in Buffer from zero. An incomplete last
    // frame is not counted: 7 stereo samples make 3 frames.
    clip->m_channels = std::max(1, channels);
    clip->m_sampleRate = std::max(1, sampleRate);
    clip->m_length = float(double(samples.size() / size_t(clip->m_channels)) / clip->m_sampleRate);
    clip->m_samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioBuffer> AudioClip::Buffer() {
    AudioDevice* device = AudioDevice::Current();
    if (!device) return nullptr;
    // A buffer belongs to the device it was made on; tests open one device per world.
    if (m_buffer && m_bufferDevice == AudioDevice::CurrentSerial()) return m_buffer;
    auto buffer = m_file.empty()
                      ? AudioBuffer::FromSamples(m_samples.data(), int(m_samples.size() / size_t(m_channels)),
                                                 m_channels, m_sampleRate)
                      : AudioBuffer::LoadFile(m_file);
    m_bufferDevice = AudioDevice::CurrentSerial();
    // On failure this stores null, which the check above treats as not yet made, so the next call
    // tries to decode again.
    m_buffer = buffer.ValueOr(nullptr);
    if (buffer.HasError()) Log::Warning("cannot decode sound " + m_name + ": " + buffer.Error());
    return m_buffer;
}

OrderedJson FieldCodec<std::shared_ptr<AudioClip>>::Save(const std::shared_ptr<AudioClip>& clip, SaveContext&) {
    if (!clip) return nullptr;
    return clip->Name();
}

bool FieldCodec<std::shared_ptr<AudioClip>>::Load(std::shared_ptr<AudioClip>& clip, const Json& j, LoadContext& ctx) {
    // Reset first, so a failed load leaves the field empty instead of holding its former clip.
    // JSON null, which Save writes for an empty field, counts as success.
    clip.reset();
    if (j.is_null()) return true;
    std::string path;
    if (!ReadAssetPath(j, path)) {
        ctx.Problem("expected the resource path of a sound");
        return false;
    }
    clip = AudioClip::Load(path);
    if (!clip) ctx.Problem("no sound file at resource path " + path);
    return clip != nullptr;
}

} // namespace engine

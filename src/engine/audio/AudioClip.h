#pragma once
// AudioClip: a sound file of the content, by resource path ("Audio/尖叫" is
// content/Resources/Audio/尖叫.wav, or .ogg / .flac). Its length is known at load; the samples
// are decoded into OpenAL on first play. Loaded clips are kept for the whole run. Main thread.
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <string>

namespace engine {

class AudioBuffer;

class AudioClip : public Asset {
    ENGINE_TYPE(AudioClip, ::engine::Asset)
public:
    // The clip at a resource path; nullptr when no such sound file exists or it is unreadable
    // (nothing is remembered, so a later call looks again).
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
    // A clip made from samples in memory (tests, generated sounds); mono or stereo, -1..1.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate);

    // Resource path or given name.
    const std::string& Name() const { return m_name; }
    // Length in seconds.
    float Length() const { return m_length; }
    int Channels() const { return m_channels; }
    // The decoded OpenAL buffer; nullptr when no audio device is open or decoding failed.
    std::shared_ptr<AudioBuffer> Buffer();

private:
    std::string m_name;
    std::string m_file;
    std::vector<float> m_samples; // only for clips made in memory
    float m_length = 0.0f;
    int m_channels = 0;
    int m_sampleRate = 0;
    std::shared_ptr<AudioBuffer> m_buffer;
    uint64_t m_bufferDevice = 0; // serial of the device m_buffer belongs to
};

// Clip fields in scenes and templates name the sound by resource path ("Audio/移动"), read as
// every asset field is, but loaded through AudioClip::Load (sounds are not in the asset table).
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static OrderedJson Save(const std::shared_ptr<AudioClip>& clip, SaveContext&);
    static bool Load(std::shared_ptr<AudioClip>& clip, const Json& j, LoadContext& ctx);
};

} // namespace engine

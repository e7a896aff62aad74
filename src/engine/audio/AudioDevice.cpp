#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace engine {

namespace {

// The game uses no effect sends; OpenAL Soft's two per voice cost about 0.8 MB of mixing
// state per context.
const ALCint CONTEXT_LIMITS[] = {
    ALC_MAX_AUXILIARY_SENDS,
    0,
    0,
};

// g_current does not own the device; the caller of Open does. g_nextSerial never goes back, so a
// serial is not reused after its device closes.
AudioDevice* g_current = nullptr;
uint64_t g_serial = 0;
uint64_t g_nextSerial = 0;

// OpenAL Soft reads its driver list and config file once, at the first ALC call of the
// process, so the Null and Wave choices only work if they are made before that.
bool g_alTouched = false;

void PrepareEnvironment(const AudioDeviceSettings& settings) {
    if (g_alTouched) return;
    if (settings.backend == AudioBackend::Null) {
        setenv("ALSOFT_DRIVERS", "null", 1);
    } else if (settings.backend == AudioBackend::Wave) {
        namespace fs = std::filesystem;
        // The process id in the name keeps processes running at the same time from overwriting
        // each other's output path.
        fs::path conf = fs::temp_directory_path() / ("nightchase-alsoft-" + std::to_string(getpid()) + ".conf");
        std::ofstream out(conf);
        out << "drivers=wave\n[wave]\nfile=" << settings.waveFile << "\n";
        out.close();
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
}

// Whether the machine has anything OpenAL could play to. Asking OpenAL itself when there is
// nothing fills the log with the sound libraries' complaints before it gives up.
bool OutputAvailable() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return true;
#else
    namespace fs = std::filesystem;
    if (const char* drivers = std::getenv("ALSOFT_DRIVERS"); drivers && *drivers) return true; // chosen by hand
    if (const char* pulse = std::getenv("PULSE_SERVER"); pulse && *pulse) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) || fs::exists(fs::path(runtime) / "pipewire-0", ec))
            return true;
    if (fs::exists("/dev/dsp", ec)) return true;
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcmC", 0) == 0) return true;
    return false;
#endif
}

} // namespace

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Looked up when a loopback device is opened; stays null with the other backends, which is why
    // Render checks the backend first.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

// Matches exact lower-case names; out keeps its value when the text is unknown.
bool ParseAudioBackend(const std::string& text, AudioBackend& out) {
    if (text == "device")
        out = AudioBackend::Device;
    else if (text == "loopback")
        out = AudioBackend::Loopback;
    else if (text == "null")
        out = AudioBackend::Null;
    else if (text == "wave")
        out = AudioBackend::Wave;
    else
        return false;
    return true;
}

AudioDevice* AudioDevice::Current() { return g_current; }

uint64_t AudioDevice::CurrentSerial() { return g_current ? g_serial : 0; }

Result<std::unique_ptr<AudioDevice>> AudioDevice::Open(const AudioDeviceSettings& settings) {
    auto fail = [](const std::string& why) { return Failure(why); };
    if (g_current) return fail("an audio device is already open");
    if (settings.backend == AudioBackend::Wave && settings.waveFile.empty())
        return fail("the wave backend needs an output file");

    PrepareEnvironment(settings);
    g_alTouched = true;

    std::unique_ptr<AudioDevice> self(new AudioDevice());
    self->m_impl = std::make_unique<Impl>();
    Impl& impl = *self->m_impl;

    AudioBackend backend = settings.backend;
    if (backend == AudioBackend::Device && !OutputAvailable())
        backend = AudioBackend::Loopback; // no sound card: keep every source working, silent
    if (backend != AudioBackend::Loopback) {
        impl.device = alcOpenDevice(nullptr);
        if (!impl.device) {
            if (backend != AudioBackend::Device)
                return fail("OpenAL could not open its output (was another audio backend used first in this process?)");
            // No sound card: keep every source working and silent rather than failing.
            backend = AudioBackend::Loopback;
        } else {
#ifdef __EMSCRIPTEN__
            impl.context = alcCreateContext(impl.device, nullptr); // the browser takes no attributes
#else
            impl.context = alcCreateContext(impl.device, CONTEXT_LIMITS);
#endif
        }
    }

    if (backend == AudioBackend::Loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback device");
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        impl.renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openLoopback || !impl.renderSamples) return fail("OpenAL loopback functions are missing");
        impl.device = openLoopback(nullptr);
        if (!impl.device) return fail("OpenAL could not open a loopback device");
        self->m_channels = settings.mono ? 1 : 2;
        self->m_sampleRate = settings.sampleRate;
        const ALCint attrs[] = {
            ALC_FORMAT_CHANNELS_SOFT,
            settings.mono ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
            ALC_FORMAT_TYPE_SOFT,
            ALC_FLOAT_SOFT,
            ALC_FREQUENCY,
            settings.sampleRate,
            // Measurements must see the plain distance gain, not a limiter or a head model.
            ALC_HRTF_SOFT,
            ALC_FALSE,
            ALC_OUTPUT_LIMITER_SOFT,
            ALC_FALSE,
            ALC_MAX_AUXILIARY_SENDS,
            CONTEXT_LIMITS[1],
            0,
        };
        impl.context = alcCreateContext(impl.device, attrs);
    }

    if (!impl.context) {
        alcCloseDevice(impl.device);
        return fail("OpenAL could not create a context");
    }
    alcMakeContextCurrent(impl.context);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    if (backend != AudioBackend::Loopback) {
        ALCint rate = 0;
        alcGetIntegerv(impl.device, ALC_FREQUENCY, 1, &rate);
        if (rate > 0) self->m_sampleRate = rate;
    }
    self->m_backend = backend;
    g_current = self.get();
    g_serial = ++g_nextSerial;
    return self;
}

AudioDevice::~AudioDevice() {
    // Cleared before the context goes, so CurrentSerial returns 0 and buffers destroyed later skip
    // their OpenAL calls.
    if (g_current == this) g_current = nullptr;
    if (!m_impl) return;
    alcMakeContextCurrent(nullptr);
    if (m_impl->context) alcDestroyContext(m_impl->context);
    if (m_impl->device) alcCloseDevice(m_impl->device);
}

void AudioDevice::Advance(float seconds) {
    if (m_backend != AudioBackend::Loopback || seconds <= 0.0f) return;
    // The fraction of a frame is carried over to keep playback in step with game time. At 44100
    // Hz, steps of 1 ms give 44.1 frames each: nine mix 44 and the tenth mixes 45, 441 in total.
    m_pendingFrames += double(seconds) * m_sampleRate;
    int frames = int(m_pendingFrames);
    m_pendingFrames -= frames;
    // Long pauses (a debugger, a hitch) need not be mixed sample by sample.
    frames = std::min(frames, m_sampleRate);
    if (frames > 0) Render(frames, m_scratch);
}

void AudioDevice::Render(int frames, std::vector<float>& out) {
    // The zero fill gives callers silence of the requested size on backends that cannot be
    // rendered by hand.
    out.assign(size_t(frames) * size_t(m_channels), 0.0f);
    if (m_backend != AudioBackend::Loopback || frames <= 0) return;
    m_impl->renderSamples(m_impl->device, out.data(), frames);
}

void AudioDevice::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::SetListenerGain(float gain) { alListenerf(AL_GAIN, std::max(0.0f, gain)); }

} // namespace engine

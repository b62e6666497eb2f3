/*
 * Owns the process's one OpenAL device and context, kept in a single state object behind S(). Open
 * tries a real output first and falls back to OpenSilent, whose loopback device makes no progress
 * by itself, so Advance has to pull samples from it frame by frame. Open and Close both raise the
 * generation number, which holders of OpenAL names compare with their own copy before using them.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {
constexpr int kSilentRate = 22050;

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool silent = false;
    bool warned = false;
    std::uint32_t generation = 0;
    // Starts at the largest value so that frame 0 does not count as already advanced.
    std::uint64_t advancedFrame = ~std::uint64_t(0);
    std::vector<short> scratch;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

DeviceState& S() {
    static DeviceState s;
    return s;
}

bool OpenSilent() {
    DeviceState& s = S();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !s.renderSamples) return false;
    s.device = openLoopback(nullptr);
    if (!s.device) return false;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, kSilentRate, 0};
    s.context = alcCreateContext(s.device, attrs);
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    s.silent = true;
    s.scratch.resize(size_t(kSilentRate) / 4 * 2); // a quarter second of stereo at most per frame
    return true;
}
} // namespace

bool AudioDevice::Open(const char* deviceName) {
    DeviceState& s = S();
    // An open device is kept, so a different deviceName has no effect until Close.
    if (s.context) return true;
    s.device = alcOpenDevice(deviceName);
    if (s.device) {
        s.context = alcCreateContext(s.device, nullptr);
        if (!s.context) {
            alcCloseDevice(s.device);
            s.device = nullptr;
        }
    }
    if (!s.context) {
        if (!s.warned) Log::Warning("no sound device: the game runs silent");
        s.warned = true;
        if (!OpenSilent()) return false;
    } else {
        s.silent = false;
    }
    alcMakeContextCurrent(s.context);
    // The distance model belongs to the context, so it is set on each open, once the context is
    // current.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ++s.generation;
    return true;
}

bool AudioDevice::IsOpen() { return S().context != nullptr; }
bool AudioDevice::IsSilent() { return S().silent; }
std::uint32_t AudioDevice::Generation() { return S().generation; }

std::string AudioDevice::DeviceName() {
    DeviceState& s = S();
    if (!s.device) return {};
    const ALCchar* n = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

void AudioDevice::Close() {
    DeviceState& s = S();
    if (s.context) {
        // A context must not be current when it is destroyed, and must be gone before its device
        // closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
    }
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.silent = false;
    ++s.generation;
}

void AudioDevice::Advance() {
    DeviceState& s = S();
    if (!s.silent || !s.context) return;
    std::uint64_t frame = Time::FrameCount();
    if (frame == s.advancedFrame) return;
    s.advancedFrame = frame;
    // Render one frame's worth of samples, so sounds end when they would have (in game time,
    // which keeps headless runs repeatable).
    double seconds = std::clamp(double(Time::UnscaledDeltaTime()), 0.0, 0.25);
    // 1/60 s gives 367 sample frames, the fraction dropped. The 0.25 s cap gives at most 5512,
    // which in stereo is 11024 shorts, exactly the size of scratch; a higher cap needs a larger
    // buffer.
    int frames = int(seconds * kSilentRate);
    if (frames > 0) s.renderSamples(s.device, s.scratch.data(), frames);
}

} // namespace engine

#pragma once
// Sound samples made in code: 16-bit PCM, mono or stereo (interleaved), at a sample rate.
// Data may be given as floats (-1..1) or 16-bit integers; the OpenAL buffer is made on use.
#include "engine/core/Resources.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Resource {
public:
    ~AudioClip() override;
    // `lengthSamples` per channel; channels 1 or 2; silence until SetData.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

    // A mono sine tone with short fades at both ends (no clicks), for beeps and tests.
    static std::shared_ptr<AudioClip> CreateTone(std::string name, float hertz, float seconds, float amplitude = 0.5f,
                                                 int frequency = 44100);

    std::string name;
    int Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    float Length() const { return frequency_ > 0 ? float(samples_) / float(frequency_) : 0.f; }

    // Interleaved samples from `offsetSamples` (per channel) on; false if they do not fit.
    bool SetData(std::span<const float> data, int offsetSamples = 0);
    bool SetData(std::span<const std::int16_t> data, int offsetSamples = 0);
    bool GetData(std::span<float> out, int offsetSamples = 0) const;
    std::span<const std::int16_t> Pcm16() const { return pcm_; }

    // The OpenAL buffer in the current device, uploading changed data; 0 without a device.
    unsigned ALBuffer();

private:
    AudioClip() = default;
    void ReleaseBuffer();
    std::vector<std::int16_t> pcm_;
    int samples_ = 0, channels_ = 1, frequency_ = 44100;
    unsigned buffer_ = 0;
    std::uint32_t generation_ = 0;
    bool dirty_ = true;
};

} // namespace engine

/*
 * Holds 16-bit samples in memory and copies them to an OpenAL buffer when one is asked for.
 * SetData only changes the samples and marks the clip dirty; ALBuffer does the upload and keeps
 * the result until the data changes or the device is reopened. A buffer id has meaning only
 * together with the device generation it was made in.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::~AudioClip() { ReleaseBuffer(); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    // A length of zero is accepted; ALBuffer covers that case.
    if (lengthSamples < 0 || (channels != 1 && channels != 2) || frequency <= 0) {
        Log::Error("audio clip \"" + name + "\" has an invalid format");
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name = std::move(name);
    c->samples_ = lengthSamples;
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->pcm_.assign(size_t(lengthSamples) * size_t(channels), 0);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::CreateTone(std::string name, float hertz, float seconds, float amplitude,
                                                 int frequency) {
    int n = std::max(1, int(seconds * float(frequency)));
    auto clip = Create(std::move(name), n, 1, frequency);
    if (!clip) return nullptr;
    std::vector<float> data;
    data.resize(size_t(n));
    // A quarter of the tone at most, so the two fades cannot overlap in very short tones. At 44100
    // Hz the usual value is 220 samples.
    int fade = std::min(n / 4, frequency / 200); // 5 ms
    for (int i = 0; i < n; ++i) {
        float env = 1.f;
        // Zero on the first and last sample, rising to 1 over the fade; the test above avoids
        // dividing by zero.
        if (fade > 0) env = std::min({1.f, float(i) / float(fade), float(n - 1 - i) / float(fade)});
        data[size_t(i)] = amplitude * env * std::sin(2.f * 3.14159265f * hertz * float(i) / float(frequency));
    }
    clip->SetData(data);
    return clip;
}

bool AudioClip::SetData(std::span<const float> data, int offset) {
    // Offsets count samples per channel: 10 in a stereo clip starts at element 20. A negative
    // offset is clamped only to keep the conversion valid, then refused below. Data that does not
    // fit is refused whole.
    size_t start = size_t(std::max(offset, 0)) * size_t(channels_);
    if (offset < 0 || start + data.size() > pcm_.size()) return false;
    for (size_t i = 0; i < data.size(); ++i)
        pcm_[start + i] = std::int16_t(std::lrint(std::clamp(data[i], -1.f, 1.f) * 32767.f));
    dirty_ = true;
    return true;
}

bool AudioClip::SetData(std::span<const std::int16_t> data, int offset) {
    size_t start = size_t(std::max(offset, 0)) * size_t(channels_);
    if (offset < 0 || start + data.size() > pcm_.size()) return false;
    std::copy(data.begin(), data.end(), pcm_.begin() + std::ptrdiff_t(start));
    dirty_ = true;
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offset) const {
    size_t start = size_t(std::max(offset, 0)) * size_t(channels_);
    if (offset < 0 || start + out.size() > pcm_.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) out[i] = float(pcm_[start + i]) / 32767.f;
    return true;
}

void AudioClip::ReleaseBuffer() {
    // An id from an earlier device could name another buffer in the current one, so it is only
    // forgotten, not deleted.
    if (buffer_ && generation_ == AudioDevice::Generation() && AudioDevice::IsOpen()) {
        ALuint b = buffer_;
        alDeleteBuffers(1, &b); // fails harmlessly while a source still holds it
        // Clears any error from the delete, which the check in ALBuffer would otherwise take for a
        // failed upload.
        alGetError();
    }
    buffer_ = 0;
}

unsigned AudioClip::ALBuffer() {
    if (!AudioDevice::Open()) return 0;
    if (buffer_ && generation_ != AudioDevice::Generation()) buffer_ = 0; // made by a closed device
    if (buffer_ && !dirty_) return buffer_;
    ReleaseBuffer();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (pcm_.empty()) {
        // An empty clip uploads one silent sample per channel, so it still has data to play.
        std::int16_t silence[2] = {0, 0};
        alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, silence,
                     ALsizei(sizeof(std::int16_t) * size_t(channels_)), frequency_);
    } else {
        alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                     ALsizei(pcm_.size() * sizeof(std::int16_t)), frequency_);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        // buffer_ is still 0 here, so the next call tries again.
        return 0;
    }
    buffer_ = b;
    generation_ = AudioDevice::Generation();
    dirty_ = false;
    return buffer_;
}

} // namespace engine

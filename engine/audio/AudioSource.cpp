/*
 * Plays clips through OpenAL sources that each component creates on demand: a main source for
 * Play, Pause and the playback position, and four voices for overlapping one-shots. EnsureSource
 * opens the device and must come before a source is first used; Sync copies the component's
 * settings into one source, before it starts and again in LateUpdate. Source names hold only while
 * generation_ equals the device's generation, so that is checked before they are used.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <AL/al.h>

#include <algorithm>

namespace engine {

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), loop(o.loop), volume(o.volume), pitch(o.pitch), mute(o.mute),
      spatialBlend(o.spatialBlend), minDistance(o.minDistance), maxDistance(o.maxDistance), playOnAwake(o.playOnAwake) {}

AudioSource::~AudioSource() { FreeSources(); }

void AudioSource::FreeSources() {
    // After a reopen the old names are gone with their context and the same numbers may belong to
    // other sources, so they are forgotten, not deleted. Zeroing them makes a second call do
    // nothing, as when OnDestroy and the destructor both run.
    if (AudioDevice::IsOpen() && generation_ == AudioDevice::Generation()) {
        for (unsigned& s : oneShots_)
            if (s) {
                alSourceStop(s);
                alDeleteSources(1, &s);
            }
        if (source_) {
            alSourceStop(source_);
            alDeleteSources(1, &source_);
        }
    }
    source_ = 0;
    oneShots_.fill(0);
}

unsigned AudioSource::EnsureSource() {
    if (!AudioDevice::Open()) return 0;
    // generation_ starts at 0 and the first open raises the device's to 1, so a new component
    // takes this branch too.
    if (generation_ != AudioDevice::Generation()) { // the device was reopened
        source_ = 0;
        oneShots_.fill(0);
        generation_ = AudioDevice::Generation();
    }
    if (!source_) {
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) source_ = 0;
    }
    return source_;
}

void AudioSource::Sync(unsigned s, float volumeScale, bool looping) const {
    float gain = mute ? 0.f : std::max(0.f, volume) * volumeScale;
    alSourcef(s, AL_GAIN, gain);
    // OpenAL needs a pitch above zero, so 0 or less plays extremely slowly instead.
    alSourcef(s, AL_PITCH, std::max(pitch, 0.001f));
    alSourcei(s, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.f));
    alSourcef(s, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.f);
    // Partly 3D sounds sit between the listener and the object: a blend of flat and placed.
    Vec3 listener(0.f);
    if (AudioListener* l = AudioListener::Current()) listener = l->GetObject()->Position();
    // With the listener at x = 0, the object at x = 10 and a blend of 0.5, the sound sits at x =
    // 5; with minDistance 1 its distance gain is 1/5. Blend 0 puts it on the listener, with no
    // falloff.
    Vec3 p = glm::mix(listener, GetObject()->Position(), Clamp01(spatialBlend));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(s, AL_POSITION, p.x, p.y, -p.z); // left-handed to OpenAL's right-handed
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    unsigned s = EnsureSource();
    unsigned b = clip->ALBuffer();
    if (!s || !b) return;
    // OpenAL refuses a new buffer on a playing or paused source, so stop first. Sync precedes the
    // start so that the first samples already have the right gain and place.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, ALint(b));
    Sync(s, 1.f, loop);
    alSourcePlay(s);
    paused_ = false;
}

void AudioSource::Stop() {
    if (!AudioDevice::IsOpen() || generation_ != AudioDevice::Generation()) return;
    if (source_) alSourceStop(source_);
    for (unsigned s : oneShots_)
        if (s) alSourceStop(s);
    paused_ = false;
}

void AudioSource::Pause() {
    if (!source_ || generation_ != AudioDevice::Generation()) return;
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourcePause(source_);
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    // Without the paused_ check, alSourcePlay would start a finished clip again from its
    // beginning.
    if (!paused_ || !source_ || generation_ != AudioDevice::Generation()) return;
    alSourcePlay(source_);
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    // EnsureSource matters here although the main source is not played: it drops stale voices, and
    // LateUpdate skips the voices as well when source_ is 0.
    if (!c || !IsActiveAndEnabled() || !EnsureSource()) return;
    unsigned b = c->ALBuffer();
    if (!b) return;
    // A free voice, or the first one when all four are busy.
    size_t slot = 0;
    for (size_t i = 0; i < oneShots_.size(); ++i) {
        ALint state = AL_STOPPED;
        if (oneShots_[i]) alGetSourcei(oneShots_[i], AL_SOURCE_STATE, &state);
        if (!oneShots_[i] || state != AL_PLAYING) {
            slot = i;
            break;
        }
    }
    unsigned& s = oneShots_[slot];
    if (!s) {
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            s = 0;
            return;
        }
    }
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, ALint(b));
    oneShotScale_[slot] = volumeScale;
    Sync(s, volumeScale, false);
    alSourcePlay(s);
}

bool AudioSource::IsPlaying() const {
    if (!AudioDevice::IsOpen() || generation_ != AudioDevice::Generation()) return false;
    auto playing = [](unsigned s) {
        ALint state = AL_STOPPED;
        if (s) alGetSourcei(s, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    };
    if (playing(source_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), playing);
}

float AudioSource::GetTime() const {
    if (!source_ || generation_ != AudioDevice::Generation()) return 0.f;
    float t = 0;
    alGetSourcef(source_, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSource::SetTime(float seconds) {
    if (!source_ || generation_ != AudioDevice::Generation()) return;
    alSourcef(source_, AL_SEC_OFFSET, std::max(seconds, 0.f));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { FreeSources(); }

void AudioSource::LateUpdate() {
    if (!source_ || generation_ != AudioDevice::Generation()) return;
    Sync(source_, 1.f, loop);
    for (size_t i = 0; i < oneShots_.size(); ++i)
        if (oneShots_[i]) Sync(oneShots_[i], oneShotScale_[i], false);
    // Sources advance the silent device too, so sounds finish even with no listener enabled.
    AudioDevice::Advance();
}

} // namespace engine

/*
 * Keeps the enabled listeners in a list whose last entry is the current one, so disabling it hands
 * hearing back to the one enabled before. Apply sends volume, mute and the current listener's pose
 * to OpenAL; it runs on each volume or mute change and from the current listener's LateUpdate.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <AL/al.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {
float gVolume = 1.f;
bool gMute = false;
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> v;
    return v;
}
} // namespace

void AudioListener::SetVolume(float v) {
    gVolume = Clamp01(v);
    Apply();
}
float AudioListener::Volume() { return gVolume; }
void AudioListener::SetMute(bool m) {
    gMute = m;
    Apply();
}
bool AudioListener::Mute() { return gMute; }

AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().back(); }

void AudioListener::Apply() {
    // While the device is closed, the settings wait in gVolume and gMute for a later Apply.
    if (!AudioDevice::IsOpen()) return;
    alListenerf(AL_GAIN, gMute ? 0.f : gVolume);
    Vec3 p(0.f), f(0, 0, 1), u(0, 1, 0);
    if (AudioListener* l = Current()) {
        const Object* o = l->GetObject();
        p = o->Position();
        f = o->Forward();
        u = o->Up();
    }
    // Our space is left-handed (z forward), OpenAL's right-handed: flip z.
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    // The default forward (0, 0, 1) becomes (0, 0, -1), straight ahead in OpenAL.
    const float orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioListener::OnEnable() { Listeners().push_back(this); }

void AudioListener::OnDisable() {
    auto& v = Listeners();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void AudioListener::LateUpdate() {
    if (Current() != this || !AudioDevice::IsOpen()) return;
    Apply();
    AudioDevice::Advance();
}

} // namespace engine

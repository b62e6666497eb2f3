#pragma once
// A sound player on an object: plays its clip (once or looping) where the object is, or
// flat in the listener's ears with spatialBlend 0. Volume falls off as minDistance / distance
// beyond minDistance and stops falling at maxDistance. Settings reach OpenAL in LateUpdate,
// after the frame's movement.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.f;
    float pitch = 1.f;
    bool mute = false;
    float spatialBlend = 0.f; // 0: flat; 1: fully 3D
    float minDistance = 1.f;
    float maxDistance = 500.f;
    bool playOnAwake = false;

    AudioSource() = default;
    AudioSource(const AudioSource& other); // settings only; the copy is silent
    ~AudioSource() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever plays, at volume × volumeScale; Stop ends it too.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
    bool IsPlaying() const;
    // Playback position of the clip, in seconds.
    float GetTime() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    unsigned EnsureSource();
    void Sync(unsigned source, float volumeScale, bool looping) const;
    void FreeSources();
    unsigned source_ = 0;
    std::array<unsigned, 4> oneShots_{};
    std::array<float, 4> oneShotScale_{};
    std::uint32_t generation_ = 0;
    bool paused_ = false;
};

} // namespace engine

#pragma once
// Where the game hears from (on the main camera). Also the global volume and mute switch.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Volume of everything, 0..1; Mute silences all without losing it.
    static void SetVolume(float volume);
    static float Volume();
    static void SetMute(bool mute);
    static bool Mute();
    // The active listener, or nullptr (then sound is heard from the origin).
    static AudioListener* Current();
    // Pushes the global volume (and the current listener's place) to OpenAL now.
    static void Apply();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

} // namespace engine

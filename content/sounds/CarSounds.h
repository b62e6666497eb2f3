#pragma once
// The car clips, synthesised from a seed: an engine loop on and off load per engine kind
// (built from the firing pulses, so its pitch follows rpm), turbo, start, transmission, brakes,
// ABS, shift, wind, skid, rolling noise per surface, crashes and scraping.
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {
class AudioClip;
}
class SoundController;

namespace content::sounds {

enum class EngineKind { I4, F4E, F4U, I6, V6, V8X, V8R, R2 };

struct EngineVoice {
    EngineKind kind = EngineKind::I4;
    float limitRpm = 7000;
    bool twinTurbo = false;
    bool supercharger = false;
};

// Which engine a car model has (the box car and unknown ids get a plain four).
EngineVoice EngineVoiceFor(std::string_view carId);
// Firings per second of a kind at an rpm.
float FiringHz(EngineKind kind, float rpm);

// A seamless engine loop; its true reference rpm (whole cycles in the loop) is written to
// `refRpm` when given.
std::shared_ptr<engine::AudioClip> EngineLoop(EngineKind kind, float wantedRefRpm, bool onLoad, std::uint32_t seed,
                                              float* refRpm = nullptr);

// Gives a car's sound controller its clips and tuning (cached per car id).
// `limitRpm` is the car's own rev limit when known (0: the model's table value).
void FillCarSounds(SoundController& sound, std::string_view carId, float limitRpm = 0);

} // namespace content::sounds

namespace content {
// Hands the game the car clips (AttachCarSoundAndGauge asks for them).
void RegisterCarSounds();
} // namespace content

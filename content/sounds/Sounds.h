#pragma once
// Music and interface sounds, synthesised in code. Each scene has its own loop; the click, the
// message chime and the start lights' sounds are short one-shots.
#include <memory>

namespace engine {
class AudioClip;
}

namespace content::sounds {

enum class Mood { Loading, Garage, Dealer, City };

// A loop of a few bars in the mood's key and tempo; `variant` picks one of several tunes.
std::shared_ptr<engine::AudioClip> MusicLoop(Mood mood, int variant);
std::shared_ptr<engine::AudioClip> Click();
std::shared_ptr<engine::AudioClip> MessageChime();
// The start lights: a short beep for each red light, a longer, higher one for green.
std::shared_ptr<engine::AudioClip> StartBeep();
std::shared_ptr<engine::AudioClip> StartGo();

// The race's sounds as resources: "Sounds/start_1" (the beep) and "Sounds/start_2" (green).
void RegisterRaceSounds();

} // namespace content::sounds

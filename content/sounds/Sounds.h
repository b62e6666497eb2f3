#pragma once
// Music and interface sounds, synthesised in code. Each scene has its own loop; the click and
// the message chime are short one-shots.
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

} // namespace content::sounds

#pragma once
// Makes a driven car heard and its instruments shown: a SoundController on the car root with
// the model's clips, and the on-screen CarGauge bound to its drivetrain. Only for the car the
// player drives in the city or on the proving ground; show cars stay silent. With --dashboard
// the car also gets its DashBoard overlay.
#include <functional>
#include <string>

namespace engine {
class Object;
}
class Car;
class SoundController;
class CarGauge;
class DashBoard;

// The content side gives a model its clips and tuning (the game does not make assets).
using CarSoundAssets = std::function<void(SoundController&, const std::string& carName, float maxRpm)>;
void SetCarSoundAssets(CarSoundAssets assets);

struct CarSoundAndGauge {
    SoundController* sound = nullptr;
    CarGauge* gauge = nullptr;
    DashBoard* dashboard = nullptr; // with --dashboard
};

// `carRoot` holds the vehicle physics; `carName` picks the model's engine voice (empty: the
// name of the Car under the root, if any).
CarSoundAndGauge AttachCarSoundAndGauge(engine::Object& carRoot, std::string carName = {});
CarSoundAndGauge AttachCarSoundAndGauge(Car& car);

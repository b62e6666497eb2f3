#pragma once
// A driving scene's start spot: once the scene is live it loads the car of the profile's
// current garage place (as the garage loads it, stored set-up and looks included), puts it on
// the spot and makes it the player's driven car. Without a car to load, `fallback` may make one.
#include "engine/core/Component.h"
#include "game/car/PlayerCarSetup.h"

#include <functional>

namespace engine {
class Button;
}
class LoadCar;

class PlayerCarStart : public engine::Component {
public:
    PlayerCarOptions options;                              // no camera given: the scene's main one
    engine::Ref<engine::Button> viewButton;               // cycles the chase camera's views
    std::function<engine::Object*()> fallback;             // a stand-in car when the place is empty
    std::function<void(engine::Object* car, const PlayerCar&)> onCarReady;

    engine::Object* Car() const { return car_.Get(); }
    const PlayerCar& Driven() const { return driven_; }

    // The car of the current garage place, loaded now through `loader`; nullptr when the place
    // is empty or the load fails.
    static engine::Object* LoadCurrentCar(LoadCar& loader);

    void Start() override;

private:
    engine::Ref<engine::Object> car_;
    PlayerCar driven_;
};

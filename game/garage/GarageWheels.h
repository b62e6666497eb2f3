#pragma once
// The garage's wheels menu: nine wheel sets of rims on the drum, the rim size button and the
// tyre width slider, for both axles or one at a time. The offer compares the axles on the car
// with the record; leaving the menu puts the record's wheels and their paint back.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/car/components/CarTuningParts.h"

#include <cstdint>
#include <functional>

namespace engine {
class Object;
class Slider;
class Text;
} // namespace engine
class CarTuningNew;
class GarageMain;

class GarageWheels : public engine::Component {
public:
    using WheelsSide = CarTuningParts::WheelsSide;

    engine::Ref<GarageMain> garage;
    engine::Ref<engine::Object> inchesObj;
    engine::Ref<engine::Text> inchesText;
    engine::Ref<engine::Slider> wheelsWidthSlider;

    // After each car load: the rim size label of the shown axle.
    void StartTuning();
    // One button per wheel set, 0 … 8.
    void WheelsSet(std::int32_t set);
    // The rim size button: one inch up, from the largest back to the smallest.
    void WheelsInches();
    // The garage's Back out of the menu.
    void Leave();

    // The rim on row `row` of set `set`; 0 is the stock wheel (row 0 of set 0).
    static std::int32_t WheelNumber(std::int32_t set, std::int32_t row, std::int32_t wheelsInPack) {
        return wheelsInPack * set + row;
    }
    static std::int32_t NextInches(std::int32_t n, std::int32_t min, std::int32_t max) { return n + 1 > max ? min : n + 1; }

private:
    CarTuningNew* Tuning() const;
    void SetInchesText();
    void DrumAction(std::int32_t set, std::int32_t row);
    void WheelOffer(std::int32_t w);
    void WidthAction();
    void SideAction();
    void Fly(WheelsSide side) const;
    // The drum's action for the set on it, run again when the side or the size changes.
    std::function<void(std::int32_t)> drumAction_;
};

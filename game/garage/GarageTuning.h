#pragma once
// The garage's body kit menu: bumpers, hood, skirts, wing and exhaust tips on the drum, and the
// ride height, wheel fitment and calliper sliders. Every change shows on the car at once; the
// buy button appears while the car differs from its record, and opening another entry or
// leaving the menu puts the record's body kit back.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/car/components/CarTuningNew.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace engine {
class Object;
class Slider;
} // namespace engine
class CarData;
class GarageMain;
struct CamViewParameters;

class GarageTuning : public engine::Component {
public:
    using Part = CarTuningNew::Part;

    engine::Ref<GarageMain> garage;
    engine::Ref<engine::Object> wheelsSetup, brakesAngle, clearanceSetup;
    engine::Ref<engine::Slider> trackWidthFrontSlider, trackWidthRearSlider, camberFrontSlider, camberRearSlider;
    engine::Ref<engine::Slider> brakesAngleFrontSlider, brakesAngleRearSlider;
    engine::Ref<engine::Slider> clearanceSlider, clearanceAngleSlider;
    engine::Ref<engine::Slider> exhaustTipSizeSlider;

    void TuningFrontBumper();
    void TuningRearBumper();
    void TuningHood();
    void TuningSkirt();
    void TuningWing();
    void TuningExhaustTip();
    void TuningClearance();
    void TuningWheelsSetup();
    void TuningBrakesAngle();

    // Flies to the part, reloads the stored body kit and shows only the part's controls.
    void TuningPartClicked(Part part);
    // The offer at nearest(price × priceKoef); the buy button and price show when `changed`.
    void PurchaseTuning(std::int32_t price, bool changed);
    // The garage's Back out of the menu: hides its controls and drops what was not bought.
    void Leave();

private:
    CarTuningNew* Tuning() const;
    const CarData* Stored() const;
    void Fly(const CamViewParameters& view) const;
    void BodyPart(Part part, const std::string& key, std::int32_t listPrice);
    void ExhaustOffer();
    // Hides the drum, opens the entry and runs `action` now and on every move of its sliders.
    void SliderEntry(Part part, std::initializer_list<engine::Slider*> controls,
                     std::function<void(CarTuningNew&, const CarData&)> action);
    void FlyBySide(const CamViewParameters& all, const CamViewParameters& rear, const CamViewParameters& front);
    void ShowVideoButton(bool show) const;
};

#pragma once
// The stat panel of the garage's cars menu and the dealer: bars for top speed, acceleration
// and handling with the gain or loss a purchase would bring, and the power, weight and drive.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/Drivetrain.h"

#include <array>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

class CarUpgrade;

class CarInfo : public engine::Component {
public:
    // Stat 0 is top speed, 1 acceleration, 2 handling.
    std::array<engine::Ref<engine::Text>, 3> infoText;
    float maxValueSize = 200; // bar length of a value of 1
    std::array<engine::Ref<engine::RectTransform>, 3> infoValue, infoValueAdd, infoValueRemove;
    engine::Ref<engine::Text> powerText, weightText, driveText;

    void Activate(bool activate);
    // Values normalised to 0..1; `next` is the value after the purchase on screen.
    void SetTopSpeed(float current, float next);
    void SetAcceleration(float current, float next);
    void SetHandling(float current, float next);
    void SetPower(float current, float next);   // horsepower
    void SetWeight(float current, float next);  // kilograms
    void SetDrive(engine::DriveType drive);
    // Every stat of the car as it stands, with no gain or loss marked.
    void ShowCar(const CarUpgrade& car);

    void Start() override;

private:
    void SetBar(int stat, float current, float next);
};

#pragma once
// The city's on-screen gauge for the driven car: rev needle with a red zone, gear, speed in
// km/h or mph, and a nitro needle with its fill. The needles turn about their z axis.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Drivetrain;
class Image;
class Object;
class Text;
} // namespace engine

class CarGauge : public engine::Component {
public:
    engine::Drivetrain* drivetrain = nullptr;
    engine::Ref<engine::Object> rpmArrow, nitroArrow;
    engine::Ref<engine::Image> redline, availableNitro;
    engine::Ref<engine::Text> gearText, speedText, unitsText;
    std::int32_t currentGear = -1;
    bool speedInMPH = false;
    float rpmArrowAngleAt0 = 0;      // read from the needle at start
    float rpmArrowAngleAt5000 = -90; // degrees, set in the scene
    float nitroArrowAngleWhenEmpty = 0;
    float nitroArrowAngleWhenFull = -180;
    float rpmChangeSpeed = 10;
    engine::Vec3 eulerAngles{0.f};

    static constexpr float kKmhPerMs = 3.6f;
    static constexpr float kMphPerMs = 2.236936f;

    void SetUnits(bool inMPH);
    // "R" for the first reverse gear, "N" for neutral, else the gear counted from neutral.
    static std::string GearLabel(int gear, int neutralGear, int firstReverseGear);
    // The speed shown: whole units, cut toward zero.
    static int SpeedReading(float speedMs, bool inMPH);
    float RpmAngle(float rpm) const;
    float NitroAngle(float remaining, float capacity) const;

    void Start() override;
    void Update() override;

private:
    bool started_ = false;
};

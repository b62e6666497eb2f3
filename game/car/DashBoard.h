#pragma once
// An instrument overlay that sits under a car object: tachometer, speedometer, warning lights,
// pedal bars, gear and digital speed, drawn in the immediate-mode pass; it can also turn
// needles and set texts built into the car's own cockpit. Positions are in pixels from the
// screen's top left, as the immediate-mode pass counts them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class CarController;
class Drivetrain;
class Object;
class Text;
} // namespace engine

class DashBoard : public engine::Component {
public:
    enum class Docking { Left = 0, Right = 1 };
    enum class SpeedoMeterType { RigidBody = 0, Wheel = 1 };
    enum class Unit { Kmh = 0, Mph = 1 };

    float depth = 2;
    // The dials are drawn, so a "texture" here is the size it takes on screen.
    engine::Vec2 tachoMeter{200, 200};
    engine::Vec2 tachoMeterPosition{10, 10};
    Docking tachoMeterDocking = Docking::Left;
    float tachoMeterDimension = 1;
    engine::Vec2 tachoMeterNeedleSize{0, 0}; // 0: the needle's own size
    float tachoMeterNeedleAngle = -135;       // degrees clockwise from straight up, at 0 rpm
    float RPMFactor = 3.5714f;               // needle degrees per 10 rpm
    engine::Vec2 speedoMeter{200, 200};
    engine::Vec2 speedoMeterPosition{10, 10};
    Docking speedoMeterDocking = Docking::Right;
    float speedoMeterDimension = 1;
    engine::Vec2 speedoMeterNeedleSize{0, 0};
    float speedoMeterNeedleAngle = -135;
    float speedoMeterFactor = 1;             // degrees per km/h
    SpeedoMeterType speedoMeterType = SpeedoMeterType::RigidBody;
    Unit digitalSpeedoUnit = Unit::Kmh;
    engine::Vec2 digitalSpeedoPosition{60, 70};
    Docking digitalSpeedoDocking = Docking::Right;
    engine::Vec2 gearMonitorPosition{10, 70};
    Docking gearMonitorDocking = Docking::Right;
    engine::Vec2 clutchMonitor{10, 80}, throttleMonitor{10, 80}, brakeMonitor{10, 80}; // bar sizes
    engine::Vec2 pedalsMonitorPosition{10, 230};
    engine::Vec2 ABS{40, 20}, TCS{40, 20}, ESP{40, 20}; // light sizes
    engine::Vec2 dashboardLightsPosition{10, 215};
    Docking dashboardLightsDocking = Docking::Left;
    float dashboardLightsDimension = 1;
    engine::Ref<engine::Text> digitalSpeedoOnBoard, digitalGearOnBoard;
    engine::Ref<engine::Object> tachoMeterNeedleOnBoard, speedoMeterNeedleOnBoard;
    bool showGUIDashboard = true;
    engine::CarController* carController = nullptr;
    engine::Drivetrain* drivetrain = nullptr; // found on the parent object
    float factor = 3.6f;

    // --dashboard: the driven car gets one.
    static bool shownOnDrivenCars;

    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
    };
    // Everything one GUI pass shows, for a screen of w x h pixels.
    struct Frame {
        float tachoAngle = 0, speedoAngle = 0;
        float speedoSpeed = 0, digitalSpeed = 0;
        Box tacho, speedo, gear, speed;
        Box throttleBar, brakeBar, clutchBar;
        std::vector<std::pair<std::string, Box>> lights; // lit ones only
        std::string gearText, speedText;
    };
    Frame Compute(float screenW, float screenH);
    static std::string GearLabel(int gear, int neutralGear);

    void Start() override;
    void Update() override; // the cockpit needles and texts
    void OnDestroy() override;
    // Draws every live dashboard; called inside the immediate-mode frame.
    static void DrawAll();

private:
    void Draw();
    bool started_ = false;
};

#pragma once
// What the car store and the paint use of the body kit and wheels component: the settings it
// holds, the parts it has fitted, and the operations that show a setting on the car. Kept as a
// small interface so the store and the paint need nothing else of that component; the car finds
// it on "car_body" as any component that also derives from this.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

// The values the store copies into and out of a car record.
struct CarTuningSettings {
    std::int32_t frontBumper = 0, rearBumper = 0, skirt = 0, hood = 0, wing = 0;
    std::int32_t exhaustTip = 0, exhaustTipSize = 0;
    std::int32_t clearance = 0, clearanceAngle = 0;
    std::int32_t wheelsTrackWidthFront = 0, wheelsTrackWidthRear = 0;
    std::int32_t wheelsCamberFront = 0, wheelsCamberRear = 0;
    std::int32_t brakesAngleFront = 0, brakesAngleRear = 0;
    std::int32_t wheelsFront = 0, wheelsRear = 0;
    std::int32_t inchesFront = 0, inchesRear = 0;
    std::int32_t inchesMin = 16, inchesMax = 21;
    std::int32_t wheelsWidthFrontSetting = 0, wheelsWidthRearSetting = 0;
};

// Which axle a wheel operation acts on.
enum class CarTuningWheelsSide { All = 0, Rear = 1, Front = 2 };

class CarTuningParts {
public:
    using WheelsSide = CarTuningWheelsSide;
    enum class BodyKit { FrontBumper, RearBumper, Skirt, Hood, Wing };

    virtual ~CarTuningParts() = default;

    virtual void Init() = 0;

    // --- operations that show a setting ---
    virtual void SetFrontBumper(std::int32_t to) = 0;
    virtual void SetRearBumper(std::int32_t to) = 0;
    virtual void SetSkirt(std::int32_t to) = 0;
    virtual void SetHood(std::int32_t to) = 0;
    virtual void SetWing(std::int32_t to) = 0;
    virtual void SetExhaustTip(std::int32_t to) = 0;
    virtual void SetExhaustTipSize(std::int32_t size) = 0;
    virtual void SetClearance(std::int32_t clearance, std::int32_t clearanceAngle) = 0;
    virtual void SetWheelsSetup(std::int32_t trackFront, std::int32_t trackRear, std::int32_t camberFront,
                                std::int32_t camberRear) = 0;
    virtual void SetBrakesAngle(std::int32_t front, std::int32_t rear) = 0;
    // Rim model `to` on the axle(s) of the wheel side; 0 is the stock wheel.
    virtual void SetWheels(std::int32_t to) = 0;
    virtual void SetWheelsWidth(std::int32_t front, std::int32_t rear) = 0;

    // --- settings ---
    virtual CarTuningSettings Settings() const = 0;
    virtual WheelsSide GetWheelsSide() const = 0;
    virtual void SetWheelsSide(WheelsSide side) = 0;
    // Stores a rim size for one axle without refitting the wheels.
    virtual void SetInchesRear(std::int32_t inches) = 0;
    virtual void SetInchesFront(std::int32_t inches) = 0;
    virtual void SetBrakesSizeKoef(float k) = 0;
    virtual void ShowCage(bool show) = 0;

    // --- what the car model and the fitted parts offer ---
    virtual int VariantCount(BodyKit kind) const = 0;
    // Whether rim model `w` can be fitted (0, the stock wheel, always can).
    virtual bool HasWheelModel(std::int32_t w) const = 0;
    // The exhaust flame points; the car controller keeps this very list.
    virtual std::shared_ptr<std::vector<engine::Ref<engine::Object>>> FlamePivots() = 0;
    // Per wheel (0 front left, 1 front right, 2 rear left, 3 rear right): the fitted custom rim
    // model, its "wheel_rim" part and the custom calliper; null while the wheel is stock.
    virtual engine::Object* NewWheel(int i) const = 0;
    virtual engine::Object* NewRim(int i) const = 0;
    virtual engine::Object* Brake(int i) const = 0;
};

#pragma once
// The car's visual tuning: which variant of each body part shows, exhaust tips built on the
// rear bumper, ride height and rake, wheel placement for track width and camber, brake
// calliper angles, and custom rims and tyres of a chosen size and width.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

#include "game/car/components/CarTuningParts.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class Shader;
} // namespace engine
class Car;
class WheelScale;

class CarTuningNew : public engine::Component, public CarTuningParts {
public:
    enum class Part { FrontBumper = 0, RearBumper = 1, Hood = 2, Skirt = 3, Wing = 4, ExhaustTip = 5, Clearance = 6,
                      WheelsSetup = 7, BrakesAngle = 8 };
    using WheelsSide = CarTuningWheelsSide;
    using ObjectRef = engine::Ref<engine::Object>;

    Car* car = nullptr;
    std::vector<ObjectRef> frontBumpers, rearBumpers, skirts, wings, hoods;
    ObjectRef cagerace;
    std::vector<ObjectRef> defaultExhausts, exhaustPivots;
    std::vector<ObjectRef> newExhaustRoots, newExhaustTips, newExhaustBases;
    // Shared with the car controller, which shows flames at these points.
    std::shared_ptr<std::vector<ObjectRef>> flamePivots = std::make_shared<std::vector<ObjectRef>>();
    std::array<ObjectRef, 4> wheelsRoot;
    std::array<ObjectRef, 8> defaultWheels;
    std::array<ObjectRef, 4> wheelsPivots;
    engine::Shader* rimShader = nullptr;
    std::array<ObjectRef, 4> tires, newWheels, newRims, brakes;

    WheelsSide wheelsSide = WheelsSide::All;
    float clearanceTuned = 0;
    engine::Vec3 startPos{0.f};
    float wheelbase = 0;
    float wheelsSize = 1;
    float frontWheelsWidth = 1, rearWheelsWidth = 1;
    float brakesSizeKoef = 1;
    float brakesSizeRearKoef = 0.95f;

    int frontBumper = 0, rearBumper = 0, skirt = 0, hood = 0, wing = 0;
    int exhaustTip = 0, exhaustTipSize = 0;
    int clearance = 0, clearanceAngle = 0;
    int wheelsTrackWidthFront = 0, wheelsTrackWidthRear = 0;
    int wheelsCamberFront = 0, wheelsCamberRear = 0;
    int wheelsWidthFrontSetting = 0, wheelsWidthRearSetting = 0;
    int brakesAngleFront = 0, brakesAngleRear = 0;
    int wheelsFront = 0, wheelsRear = 0;
    int inchesFront = 0, inchesRear = 0;
    int wheelsInPack = 7;
    int inchesMin = 16, inchesMax = 21;

    // Fills the object lists from the car tree by the model's paths (what the car's authoring
    // step does once per model).
    void CollectParts(engine::Object& carRoot);

    void Init() override;
    void SetFrontBumper(int to) override;
    void SetRearBumper(int to) override;
    void SetSkirt(int to) override;
    void SetHood(int to) override;
    void SetWing(int to) override;
    void SetExhaustTip(int to) override;
    void SetExhaustTipSize(int size) override;
    void SetClearance(int clearance, int clearanceAngle) override;
    void SetWheelsSetup(int trackFront, int trackRear, int camberFront, int camberRear) override;
    void SetBrakesAngle(int front, int rear) override;
    void SetWheelsWidth(int front, int rear) override;
    void SetWheels(int to) override;
    void SetInches(int inches);
    void ActivateDefaultWheels(bool activate);
    void LoadAndSetWheels(int wheelsToLoad);
    void DestroyWheels();

    void RemapReferences(const engine::CloneMap& map) override;

    // What the store and the paint read through CarTuningParts.
    CarTuningSettings Settings() const override;
    WheelsSide GetWheelsSide() const override { return wheelsSide; }
    void SetWheelsSide(WheelsSide side) override { wheelsSide = side; }
    void SetInchesRear(std::int32_t inches) override { inchesRear = inches; }
    void SetInchesFront(std::int32_t inches) override { inchesFront = inches; }
    void SetBrakesSizeKoef(float k) override { brakesSizeKoef = k; }
    void ShowCage(bool show) override;
    int VariantCount(BodyKit kind) const override;
    bool HasWheelModel(std::int32_t w) const override;
    std::shared_ptr<std::vector<engine::Ref<engine::Object>>> FlamePivots() override { return flamePivots; }
    engine::Object* NewWheel(int i) const override;
    engine::Object* NewRim(int i) const override;
    engine::Object* Brake(int i) const override;

    // The car id: the car component's name, else the car root's object name.
    std::string CarName() const;

private:
    // The rim, tyre and tip models the fitted parts were copied from, held while they are
    // fitted: cars with the same parts share the models' meshes, and a later car finds them
    // loaded.
    std::array<std::vector<std::shared_ptr<engine::Resource>>, 4> wheelModels_;
    std::shared_ptr<engine::Resource> tipModel_;

    void ShowVariant(std::vector<ObjectRef>& list, int& current, int to);
    bool Selected(int wheel) const;
    void ShowStockExhaust(int index);
    engine::Object* CarRoot() const;
    WheelScale* ScaleOf(const ObjectRef& o) const;
    void PlaceCalliper(int wheel);
};

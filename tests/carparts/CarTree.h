#pragma once
// A small hand-made car for the paint, store and car tests: a root with the vehicle parts,
// "car_body" with the set-up components and one renderer per material token, head-light flares,
// four neon strips, and custom wheels, rims and callipers fitted on all four wheels.
#include "engine/core/Object.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningParts.h"
#include "game/car/components/CarUpgrade.h"
#include "game/car/components/NeonBlink.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Records what the store asks of the body kit and wheels component.
class FakeTuning : public engine::Component, public CarTuningParts {
public:
    CarTuningSettings s;
    WheelsSide side = WheelsSide::All;
    float brakesSizeKoef = 1;
    bool cageShown = false;
    int variants = 3;
    int wheelModels = 10; // rim models 1 … 9 exist
    std::vector<std::string> calls;
    std::array<engine::Ref<engine::Object>, 4> wheels, rims, callipers;
    std::shared_ptr<std::vector<engine::Ref<engine::Object>>> flames =
        std::make_shared<std::vector<engine::Ref<engine::Object>>>();

    void Init() override { calls.push_back("Init"); }
    void SetFrontBumper(std::int32_t to) override { Call("SetFrontBumper", s.frontBumper = to); }
    void SetRearBumper(std::int32_t to) override { Call("SetRearBumper", s.rearBumper = to); }
    void SetSkirt(std::int32_t to) override { Call("SetSkirt", s.skirt = to); }
    void SetHood(std::int32_t to) override { Call("SetHood", s.hood = to); }
    void SetWing(std::int32_t to) override { Call("SetWing", s.wing = to); }
    void SetExhaustTip(std::int32_t to) override { Call("SetExhaustTip", s.exhaustTip = to); }
    void SetExhaustTipSize(std::int32_t v) override { Call("SetExhaustTipSize", s.exhaustTipSize = v); }
    void SetClearance(std::int32_t c, std::int32_t a) override {
        s.clearance = c;
        s.clearanceAngle = a;
        Call("SetClearance", c);
    }
    void SetWheelsSetup(std::int32_t tf, std::int32_t tr, std::int32_t cf, std::int32_t cr) override {
        s.wheelsTrackWidthFront = tf;
        s.wheelsTrackWidthRear = tr;
        s.wheelsCamberFront = cf;
        s.wheelsCamberRear = cr;
        Call("SetWheelsSetup", tf);
    }
    void SetBrakesAngle(std::int32_t f, std::int32_t r) override {
        s.brakesAngleFront = f;
        s.brakesAngleRear = r;
        Call("SetBrakesAngle", f);
    }
    void SetWheels(std::int32_t to) override {
        if (side != WheelsSide::Front) s.wheelsRear = to;
        if (side != WheelsSide::Rear) s.wheelsFront = to;
        Call(side == WheelsSide::Rear ? "SetWheels rear" : side == WheelsSide::Front ? "SetWheels front" : "SetWheels",
             to);
    }
    void SetWheelsWidth(std::int32_t f, std::int32_t r) override {
        s.wheelsWidthFrontSetting = f;
        s.wheelsWidthRearSetting = r;
        Call("SetWheelsWidth", f);
    }
    CarTuningSettings Settings() const override { return s; }
    WheelsSide GetWheelsSide() const override { return side; }
    void SetWheelsSide(WheelsSide v) override { side = v; }
    void SetInchesRear(std::int32_t v) override { Call("SetInchesRear", s.inchesRear = v); }
    void SetInchesFront(std::int32_t v) override { Call("SetInchesFront", s.inchesFront = v); }
    void SetBrakesSizeKoef(float k) override { brakesSizeKoef = k; }
    void ShowCage(bool show) override { cageShown = show; }
    int VariantCount(BodyKit) const override { return variants; }
    bool HasWheelModel(std::int32_t w) const override { return w >= 0 && w < wheelModels; }
    std::shared_ptr<std::vector<engine::Ref<engine::Object>>> FlamePivots() override { return flames; }
    engine::Object* NewWheel(int i) const override { return wheels[size_t(i)].Get(); }
    engine::Object* NewRim(int i) const override { return rims[size_t(i)].Get(); }
    engine::Object* Brake(int i) const override { return callipers[size_t(i)].Get(); }

    bool Called(const std::string& line) const;
    void RemapReferences(const engine::CloneMap& map) override {
        for (auto* list : {&wheels, &rims, &callipers})
            for (auto& r : *list) map.Remap(r);
    }

private:
    void Call(const std::string& name, int v) { calls.push_back(name + " " + std::to_string(v)); }
};

struct CarTree {
    engine::Object* root = nullptr;
    engine::Object* body = nullptr;
    Car* car = nullptr;
    CarSaveNew* save = nullptr;
    CarUpgrade* upgrade = nullptr;
    FakeTuning* tuning = nullptr;
    CarPaint* paint = nullptr;
    CarDecals* decals = nullptr;
    NeonBlink* blink = nullptr;
    std::array<engine::Object*, 4> neon{};

    // The paint materials of the body, by token; "trim_black" carries no token.
    static const std::vector<std::string>& BodyMaterialNames();

    // Builds the tree under `owner` (a template root or an object in a live scene).
    static CarTree Build(engine::Object* root, const std::string& carName = "civic", int price = 20000);
    // Points the components at each other without waking them (what the start-up does first).
    void Wire();

    engine::Material* FindMaterial(const std::string& token) const;
    // The colour of the first material with `token` below custom wheel part i.
    engine::Color WheelPartColor(engine::Object* part, const std::string& token) const;
};

// A renderer with one material per name (shader "Car/Reflective_Diffuse" unless given).
engine::MeshRenderer* AddRenderer(engine::Object* o, const std::vector<std::string>& materials,
                                  const char* shader = "Car/Reflective_Diffuse");
bool Near(const engine::Color& a, const engine::Color& b, float eps = 1e-5f);

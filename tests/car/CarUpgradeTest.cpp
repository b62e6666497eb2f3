#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/components/CarUpgrade.h"
#include "game/records/CarData.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A bare car: root with the vehicle parts, "car_body" with the upgrade component. A template,
// so nothing wakes and no physics world is needed.
struct TestCar {
    std::unique_ptr<Object> root = Object::CreateTemplate("testcar");
    Drivetrain* d;
    Axles* axles;
    CarController* controller;
    Rigidbody* body;
    CarUpgrade* up;

    explicit TestCar(int forwardGears = 6) {
        d = root->AddComponent<Drivetrain>();
        axles = root->AddComponent<Axles>();
        controller = root->AddComponent<CarController>();
        body = root->AddComponent<Rigidbody>();
        body->mass = 1300;
        d->maxPower = 250;
        d->maxRPM = 7000;
        d->shiftUpRPM = 6500;
        d->shiftDownRPM = 3500;
        d->shiftTime = 0.5f;
        d->differentialLockCoefficient = 20;
        d->finalDriveRatio = 3.9f;
        d->gearRatios = {-3.2f, 0.f};
        for (int g = 0; g < forwardGears; ++g) d->gearRatios.push_back(3.6f - 0.5f * float(g));
        for (Axle* a : {&axles->frontAxle, &axles->rearAxle}) {
            a->brakeFrictionTorque = 1100;
            a->suspensionTravel = 0.2f;
            a->suspensionRate = 20000;
            a->antiRollBarRate = 10000;
            a->tyreType = TyreType::StreetFront;
        }
        axles->rearAxle.tyreType = TyreType::StreetRear;
        axles->rearAxle.handbrakeFrictionTorque = 2000;
        up = Object::Create("car_body", root.get())->AddComponent<CarUpgrade>();
    }
    void OwnEverything() {
        for (int p = 0; p < 9; ++p)
            for (int e = 0; e < CarUpgrade::kElementCounts[size_t(p)]; ++e) up->SetPart(CarUpgrade::Part(p), e, true);
    }
};

} // namespace

TEST(CarUpgrade, NothingOwnedLeavesTheModelAsItIs) {
    TestCar c;
    c.up->Init();
    EXPECT_FLOAT_EQ(c.d->powerMultiplier, 1.f);
    EXPECT_FLOAT_EQ(c.d->defaultPower, 1.f);
    EXPECT_FALSE(c.controller->exhaustFlames);
    EXPECT_FLOAT_EQ(c.d->turboPower, 0.f);
    EXPECT_FLOAT_EQ(c.d->nitroPower, 0.f);
    EXPECT_FLOAT_EQ(c.d->nitroDuration, 0.f) << "a car without nitro has none left";
    EXPECT_FLOAT_EQ(c.d->maxNitroDuration, 0.f);
    EXPECT_FLOAT_EQ(c.body->mass, 1300.f);
    EXPECT_FLOAT_EQ(c.d->shiftTime, 0.5f);
    EXPECT_FLOAT_EQ(c.d->differentialLockCoefficient, 20.f);
    EXPECT_FLOAT_EQ(c.axles->frontAxle.brakeFrictionTorque, 1100.f);
    EXPECT_FLOAT_EQ(c.axles->frontAxle.suspensionRate, 20000.f);
    EXPECT_EQ(c.axles->frontAxle.tyreType, TyreType::StreetFront);
    EXPECT_EQ(c.axles->rearAxle.tyreType, TyreType::StreetRear);
}

TEST(CarUpgrade, EverythingOwnedReachesTheTunedTargets) {
    TestCar c;
    c.OwnEverything();
    c.up->Init();
    EXPECT_NEAR(c.d->powerMultiplier, 1.45f, 1e-5);
    EXPECT_NEAR(c.d->defaultPower, 1.45f, 1e-5);
    EXPECT_TRUE(c.controller->exhaustFlames);
    EXPECT_NEAR(c.d->turboPower, 0.25f, 1e-5);
    EXPECT_NEAR(c.d->nitroPower, 5.f, 1e-5);
    EXPECT_GT(c.d->maxNitroDuration, 0.f);
    EXPECT_NEAR(c.body->mass, 1150.f, 1e-3);
    EXPECT_NEAR(c.d->shiftTime, 0.2f, 1e-5);
    EXPECT_NEAR(c.d->differentialLockCoefficient, 80.f, 1e-4);
    for (const Axle* a : {&c.axles->frontAxle, &c.axles->rearAxle}) {
        EXPECT_NEAR(a->brakeFrictionTorque, 1500.f, 1e-2);
        EXPECT_NEAR(a->suspensionTravel, 0.1f, 1e-5);
        EXPECT_NEAR(a->suspensionRate, 40000.f, 1e-1);
        EXPECT_NEAR(a->antiRollBarRate, 40000.f, 1e-1);
        EXPECT_NEAR(a->bumpRate, 4000.f, 1e-2);
    }
    EXPECT_NEAR(c.axles->rearAxle.handbrakeFrictionTorque, 2400.f, 1e-2) << "the handbrake gains what the brakes gain";
    EXPECT_EQ(c.axles->frontAxle.tyreType, TyreType::CompetitionFront);
    EXPECT_EQ(c.axles->rearAxle.tyreType, TyreType::CompetitionRear);
    EXPECT_FLOAT_EQ(c.d->maxRPM, 7000.f) << "no rev limit target on this model";
}

TEST(CarUpgrade, RevLimitGainsOnlyFromItsTwoElementsWhenTheModelHasATarget) {
    struct Case {
        bool limiter, management;
        float expected;
    } cases[] = {{false, false, 7000}, {true, false, 7450}, {false, true, 7550}, {true, true, 8000}};
    for (const Case& k : cases) {
        TestCar c;
        c.up->maxRPMTuned = 8000;
        c.up->SetPart(CarUpgrade::Part::EngineBlock, 3, k.limiter);
        c.up->SetPart(CarUpgrade::Part::EngineBlock, 6, k.management);
        c.up->Init();
        EXPECT_NEAR(c.d->maxRPM, k.expected, 1e-2);
        EXPECT_NEAR(c.d->shiftUpRPM - 6500.f, k.expected - 7000.f, 1e-2);
    }
}

TEST(CarUpgrade, GearRatiosFromTheRecordOrFromTheModel) {
    TestCar c(5);
    CarData record;
    c.up->record = &record;
    c.up->gearRatios = {0, 2.9f, 0, 0, 0, 0.7f, 0.6f}; // gears 6 and 7 do not exist on this model
    c.up->Init();
    EXPECT_FLOAT_EQ(c.d->gearRatios[3], 2.9f) << "a stored ratio is taken";
    EXPECT_FLOAT_EQ(c.d->gearRatios[2], 3.6f);
    EXPECT_FLOAT_EQ(c.up->gearRatios[0], 3.6f) << "an unset one takes the model's";
    EXPECT_FLOAT_EQ(record.gearRatios[0], 3.6f) << "and the record in memory learns it";
    EXPECT_FLOAT_EQ(c.up->gearRatios[5], 0.7f) << "five-gear models leave gears 6 and 7 alone";
    EXPECT_FLOAT_EQ(c.up->gearRatios[6], 0.6f);
    EXPECT_FLOAT_EQ(c.up->GetDefaultGearRatio(1), 3.1f);
    EXPECT_FLOAT_EQ(c.up->finalDriveDefault, 3.9f);
    EXPECT_FLOAT_EQ(record.finalDriveRatio, 3.9f);

    TestCar tuned;
    tuned.up->finalDriveRatio = 4.4f;
    tuned.up->Init();
    EXPECT_FLOAT_EQ(tuned.d->finalDriveRatio, 4.4f);
    EXPECT_FLOAT_EQ(tuned.up->finalDriveDefault, 3.9f);
}

TEST(CarUpgrade, PartAccessAndRatings) {
    TestCar c;
    EXPECT_FALSE(c.up->GetPart(CarUpgrade::Part::GearRatios, 0));
    c.up->SetPart(CarUpgrade::Part::GearRatios, 0, true);
    EXPECT_FALSE(c.up->GetPart(CarUpgrade::Part::GearRatios, 0));
    c.up->SetPart(CarUpgrade::Part::Turbo, 0, true);
    c.up->SetPart(CarUpgrade::Part::Turbo, 2, true);
    EXPECT_FLOAT_EQ(c.up->TurboKoef(), 0.7f);
    c.up->SetPart(CarUpgrade::Part::Turbo, 3, true); // past the list: ignored
    EXPECT_FALSE(c.up->GetPart(CarUpgrade::Part::Turbo, 3));
    c.up->SetPart(CarUpgrade::Part::Tires, 1, true);
    EXPECT_FLOAT_EQ(c.up->TiresKoef(), 0.67f);

    TestCar stock, full;
    full.OwnEverything();
    stock.up->Init();
    full.up->Init();
    EXPECT_GT(full.up->TopSpeed(), stock.up->TopSpeed());
    EXPECT_GT(full.up->Acceleration(), stock.up->Acceleration());
    EXPECT_GT(full.up->Handling(), stock.up->Handling());
    EXPECT_NEAR(full.up->Power(), 1.7f * 250.f, 1e-2) << "engine, block and turbo together";
    EXPECT_NEAR(full.up->Weight(), 1150.f, 1e-3);
    for (float r : {stock.up->TopSpeed(), stock.up->Acceleration(), stock.up->Handling(), full.up->TopSpeed()}) {
        EXPECT_GT(r, 0.f);
        EXPECT_LT(r, 1.2f);
    }
}

/*
 * Checks how owned upgrade elements change a car's engine, gearbox, brakes, suspension and mass,
 * and how they raise its ratings. A test builds a TestCar with known stock numbers, marks elements
 * as owned with SetPart, and calls Init, which writes the results into the vehicle components on
 * the root. Ownership and stored ratios therefore have to be set before Init. The ratings can also
 * be read without Init, and the weight tests do so, comparing against an untouched car.
 */
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/components/CarUpgrade.h"
#include "game/records/CarData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// A bare car: root with the vehicle parts, "car_body" with the upgrade component. A template,
// so nothing wakes and no physics world is needed.
struct TestCar {
    // Owns the whole object tree; the raw pointers below point into it and are valid only as long
    // as it is.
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
        // Slot 0 is reverse and slot 1 neutral, so forward gear n sits at index n + 1.
        d->gearRatios = {-3.2f, 0.f};
        // Each gear is 0.5 below the one before: 3.6, 3.1, 2.6 and so on, down to 1.1 for the
        // sixth.
        for (int g = 0; g < forwardGears; ++g) d->gearRatios.push_back(3.6f - 0.5f * float(g));
        for (Axle* a : {&axles->frontAxle, &axles->rearAxle}) {
            a->brakeFrictionTorque = 1100;
            a->suspensionTravel = 0.2f;
            a->suspensionRate = 20000;
            a->antiRollBarRate = 10000;
            a->tyreType = TyreType::StreetFront;
        }
        // The rear axle differs from the front only in its tyre type and in having a handbrake
        // torque.
        axles->rearAxle.tyreType = TyreType::StreetRear;
        axles->rearAxle.handbrakeFrictionTorque = 2000;
        up = Object::Create("car_body", root.get())->AddComponent<CarUpgrade>();
    }
    // Marks each element of the nine parts as owned, with the number of elements per part taken
    // from kElementCounts. It only sets ownership; the vehicle changes when Init runs.
    void OwnEverything() {
        for (int p = 0; p < 9; ++p)
            for (int e = 0; e < CarUpgrade::kElementCounts[size_t(p)]; ++e) up->SetPart(CarUpgrade::Part(p), e, true);
    }
};

} // namespace

TEST(CarUpgrade, NothingOwnedLeavesTheModelAsItIs) {
    TestCar c;
    c.up->Init();
    // 1 is the neutral multiplier, so the model's 250 units stay as they are.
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
    // The gain is added, not scaled: the brakes go from 1100 to 1500, and the same 400 takes the
    // handbrake from 2000 to 2400. Scaling by 1500 / 1100 would give about 2727.
    EXPECT_NEAR(c.axles->rearAxle.handbrakeFrictionTorque, 2400.f, 1e-2) << "the handbrake gains what the brakes gain";
    EXPECT_EQ(c.axles->frontAxle.tyreType, TyreType::CompetitionFront);
    EXPECT_EQ(c.axles->rearAxle.tyreType, TyreType::CompetitionRear);
    // maxRPMTuned isn't set here, so owning the rev limit elements changes nothing.
    EXPECT_FLOAT_EQ(c.d->maxRPM, 7000.f) << "no rev limit target on this model";
}

TEST(CarUpgrade, RevLimitGainsOnlyFromItsTwoElementsWhenTheModelHasATarget) {
    struct Case {
        bool limiter, management;
        // The gap from 7000 to the target of 8000 is 1000. The limiter brings 45 percent of it
        // (7450), the management 55 percent (7550), and both together the whole.
        float expected;
    } cases[] = {{false, false, 7000}, {true, false, 7450}, {false, true, 7550}, {true, true, 8000}};
    for (const Case& k : cases) {
        // A new car for each case, so that one Init never starts from limits raised by another.
        TestCar c;
        c.up->maxRPMTuned = 8000;
        c.up->SetPart(CarUpgrade::Part::EngineBlock, 3, k.limiter);
        c.up->SetPart(CarUpgrade::Part::EngineBlock, 6, k.management);
        c.up->Init();
        EXPECT_NEAR(c.d->maxRPM, k.expected, 1e-2);
        // The shift-up point rises by as much as the limit: with the limiter alone both gain 450,
        // so 6500 becomes 6950.
        EXPECT_NEAR(c.d->shiftUpRPM - 6500.f, k.expected - 7000.f, 1e-2);
    }
}

TEST(CarUpgrade, GearRatiosFromTheRecordOrFromTheModel) {
    TestCar c(5);
    CarData record;
    c.up->record = &record;
    // Here index 0 is first gear and 0 means unset. The 2.9 belongs to second gear, which is index
    // 3 in the drivetrain, after reverse, neutral and first.
    c.up->gearRatios = {0, 2.9f, 0, 0, 0, 0.7f, 0.6f}; // gears 6 and 7 do not exist on this model
    c.up->Init();
    EXPECT_FLOAT_EQ(c.d->gearRatios[3], 2.9f) << "a stored ratio is taken";
    EXPECT_FLOAT_EQ(c.d->gearRatios[2], 3.6f);
    EXPECT_FLOAT_EQ(c.up->gearRatios[0], 3.6f) << "an unset one takes the model's";
    EXPECT_FLOAT_EQ(record.gearRatios[0], 3.6f) << "and the record in memory learns it";
    EXPECT_FLOAT_EQ(c.up->gearRatios[5], 0.7f) << "five-gear models leave gears 6 and 7 alone";
    EXPECT_FLOAT_EQ(c.up->gearRatios[6], 0.6f);
    // The default for second gear is still the model's 3.6 - 0.5 = 3.1, even though the stored 2.9
    // is in use.
    EXPECT_FLOAT_EQ(c.up->GetDefaultGearRatio(1), 3.1f);
    EXPECT_FLOAT_EQ(c.up->finalDriveDefault, 3.9f);
    EXPECT_FLOAT_EQ(record.finalDriveRatio, 3.9f);

    // This car has no record attached, so Init must also work from the component's own values. The
    // stored 4.4 is used, and the model's 3.9 is kept as the default.
    TestCar tuned;
    tuned.up->finalDriveRatio = 4.4f;
    tuned.up->Init();
    EXPECT_FLOAT_EQ(tuned.d->finalDriveRatio, 4.4f);
    EXPECT_FLOAT_EQ(tuned.up->finalDriveDefault, 3.9f);
}

TEST(CarUpgrade, PartAccessAndRatings) {
    TestCar c;
    // GearRatios has no elements to own, so setting one is ignored and reading one gives false,
    // before and after.
    EXPECT_FALSE(c.up->GetPart(CarUpgrade::Part::GearRatios, 0));
    c.up->SetPart(CarUpgrade::Part::GearRatios, 0, true);
    EXPECT_FALSE(c.up->GetPart(CarUpgrade::Part::GearRatios, 0));
    c.up->SetPart(CarUpgrade::Part::Turbo, 0, true);
    c.up->SetPart(CarUpgrade::Part::Turbo, 2, true);
    EXPECT_FLOAT_EQ(c.up->TurboKoef(), 0.7f);
    c.up->SetPart(CarUpgrade::Part::Turbo, 3, true); // past the list: ignored
    EXPECT_FALSE(c.up->GetPart(CarUpgrade::Part::Turbo, 3));
    c.up->SetPart(CarUpgrade::Part::Tires, 1, true);
    // Tyre element 1 alone weighs 0.67; element 0 has the remaining 0.33, which the rating cases
    // below use.
    EXPECT_FLOAT_EQ(c.up->TiresKoef(), 0.67f);

    TestCar stock, full;
    full.OwnEverything();
    stock.up->Init();
    full.up->Init();
    EXPECT_GT(full.up->TopSpeed(), stock.up->TopSpeed());
    EXPECT_GT(full.up->Acceleration(), stock.up->Acceleration());
    EXPECT_GT(full.up->Handling(), stock.up->Handling());
    // The 1.7 is 1 + 0.45 from engine and block + 0.25 from the turbo, so 250 units become 425.
    EXPECT_NEAR(full.up->Power(), 1.7f * 250.f, 1e-2) << "engine, block and turbo together";
    EXPECT_NEAR(full.up->Weight(), 1150.f, 1e-3);
    for (float r : {stock.up->TopSpeed(), stock.up->Acceleration(), stock.up->Handling(), full.up->TopSpeed()}) {
        EXPECT_GT(r, 0.f);
        EXPECT_LT(r, 1.2f);
    }
}

// Each rating is a weighted sum; one element at a time moves it by exactly its own weight.
// The model: 250 power units (power factor 1), 1300 kg (mass factor 1350 / 1300).
TEST(CarUpgrade, EachElementMovesTheRatingsByItsOwnWeight) {
    using P = CarUpgrade::Part;
    const float massInfo = 1350.f / 1300.f;
    // About 0.0248, so the 250 units gain roughly 6.2.
    const float engineGain = 0.45f * 0.1f * 0.55f;             // engine element 3
    // Element 3 brings a fifth of the 150 kg saving: 1350 / 1270 is about 1.063, against 1.038 for
    // the stock mass.
    const float lighterInfo = 1350.f / (1300.f - 150.f * 0.2f); // mass element 3
    struct Case {
        const char* what;
        // Makes the single change under test, either by owning an element or by setting a vehicle
        // field directly.
        std::function<void(TestCar&)> change;
        float topSpeed, acceleration, handling; // the rise of each rating
    } cases[] = {
        {"transmission 0", [](TestCar& c) { c.up->SetPart(P::Transmission, 0, true); },
         30 * 0.2f / 700, 20 * 0.2f / 1000, 30 * 0.2f / 700},
        {"nitro 2", [](TestCar& c) { c.up->SetPart(P::Nitro, 2, true); }, 15 * 0.4f / 700, 25 * 0.4f / 1000,
         10 * 0.4f / 700},
        {"suspension 1", [](TestCar& c) { c.up->SetPart(P::Suspension, 1, true); }, 0, 20 * 0.15f / 1000,
         100 * 0.15f / 700},
        {"tyres 0", [](TestCar& c) { c.up->SetPart(P::Tires, 0, true); }, 0, 15 * 0.33f / 1000, 40 * 0.33f / 700},
        {"brakes 4", [](TestCar& c) { c.up->SetPart(P::Brakes, 4, true); }, 0, 0, 50 * 0.14f / 700},
        {"all-wheel drive", [](TestCar& c) { c.d->driveType = DriveType::AllWheelDrive; }, 0, 15.f / 1000,
         50.f / 700},
        {"engine 3", [](TestCar& c) { c.up->SetPart(P::Engine, 3, true); }, 0.8f * 250 * engineGain / 700,
         250 * engineGain * massInfo / 1000, 0},
        {"mass 3", [](TestCar& c) { c.up->SetPart(P::Mass, 3, true); }, 0, 250 * (lighterInfo - massInfo) / 1000,
         250 * (lighterInfo - massInfo) / 700},
    };
    // Init isn't called on this car or on the ones below: the ratings are worked out from the
    // ownership flags and the vehicle's current values.
    TestCar stock;
    // With 250 units this is (200 - 50) / 700, about 0.214. These baselines come first because the
    // cases below check only differences from them.
    EXPECT_NEAR(stock.up->TopSpeed(), (250 * 0.8f - 50) / 700, 1e-6);
    EXPECT_NEAR(stock.up->Acceleration(), (250 * massInfo - 50) / 1000, 1e-6);
    EXPECT_NEAR(stock.up->Handling(), (250 * massInfo - 50) / 700, 1e-6);
    for (const Case& k : cases) {
        // A new car each time keeps the changes from adding up. All three ratings are compared, so
        // an element that moves one it should leave at 0 fails as well.
        TestCar c;
        k.change(c);
        EXPECT_NEAR(c.up->TopSpeed() - stock.up->TopSpeed(), k.topSpeed, 1e-6) << k.what;
        EXPECT_NEAR(c.up->Acceleration() - stock.up->Acceleration(), k.acceleration, 1e-6) << k.what;
        EXPECT_NEAR(c.up->Handling() - stock.up->Handling(), k.handling, 1e-6) << k.what;
    }

    // The power factor divides handling and multiplies the other two: 360 units give 1.2.
    TestCar strong;
    strong.d->maxPower = 360;
    EXPECT_NEAR(strong.up->TopSpeed(), (1.2f * 360 * 0.8f - 50) / 700, 1e-5);
    EXPECT_NEAR(strong.up->Acceleration(), (360 * 1.2f * massInfo - 50) / 1000, 1e-5);
    // 360 * 1.0385 / 1.2 is about 311.5, which gives (311.5 - 50) / 700, about 0.374.
    EXPECT_NEAR(strong.up->Handling(), (360 * massInfo / 1.2f - 50) / 700, 1e-5);
}

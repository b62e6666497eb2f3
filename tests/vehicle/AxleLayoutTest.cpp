// Cars that are not four wheels on two axles: every wheel carries the car, and the engine
// drives the wheels of the driven axle whichever wheels the other axles have.
#include "VehicleFixture.h"

#include "engine/vehicle/Axles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vehicle_test {
namespace {

// Turns the fixture's four-wheel car into one with ten wheels and one with three, then checks
// contact, load and drive torque per wheel. The layout is changed after MakeCar and before the
// first Run, so the first step already sees the new axles. AddWheel makes a wheel as a child of
// the car on the car's layer, and the test hands it over through an Axle in otherAxles.
Wheel* AddWheel(Object* car, const char* name, Vec3 at) {
    Object* o = Object::Create(name, car);
    o->SetLayer(car->Layer());
    o->SetLocalPosition(at);
    auto* w = o->AddComponent<Wheel>();
    return w;
}

TEST(AxleLayout, EveryWheelOfAFiveAxleCarCarriesItsShare) {
    VehicleWorldFixture w(0.02f);
    w.MakeCar();
    auto* axles = w.car->GetComponent<Axles>();
    Vec3 rearLeft = axles->rearAxle.leftWheel->GetObject()->LocalPosition();
    // Each new axle copies the rear one's settings except the handbrake, and mirrors its wheels
    // across the car. Three pairs added to the four wheels make ten.
    for (float z : {0.6f, 0.f, -0.7f}) {
        Axle a = axles->rearAxle;
        a.handbrakeFrictionTorque = 0;
        a.leftWheel = AddWheel(w.car, "wl", {rearLeft.x, rearLeft.y, z});
        a.rightWheel = AddWheel(w.car, "wr", {-rearLeft.x, rearLeft.y, z});
        axles->otherAxles.push_back(a);
    }
    w.Run(3.f);
    const auto& wheels = w.dyn->WheelList();
    ASSERT_EQ(wheels.size(), 10u);
    // A single wheel may carry as little as half its even share, since the load is not spread
    // evenly, but the sum must match the weight within 2 %.
    float share = w.body->mass * 9.81f / 10;
    float total = 0;
    for (const Wheel* wh : wheels) {
        EXPECT_TRUE(wh->onGround);
        EXPECT_GT(wh->load, 0.5f * share) << wh->GetObject()->Name() << " hangs in the air";
        total += wh->load;
    }
    EXPECT_NEAR(total, 10 * share, 0.02f * 10 * share) << "the wheels hold the car up together";
}

TEST(AxleLayout, AThreeWheelerDrivesBothRearWheels) {
    VehicleWorldFixture w(0.02f);
    w.MakeCar();
    auto* axles = w.car->GetComponent<Axles>();
    // one wheel in the middle at the front
    Wheel* front = axles->frontAxle.leftWheel.Get();
    Vec3 at = front->GetObject()->LocalPosition();
    front->GetObject()->SetLocalPosition({0, at.y, at.z});
    // The wheel is destroyed at once, so it is gone before the first step.
    Object::DestroyImmediate(axles->frontAxle.rightWheel->GetObject());
    w.Run(0.5f);
    w.input->pedals.throttle = 1;
    w.Run(2.f);
    ASSERT_EQ(w.dyn->WheelList().size(), 3u);
    const Wheel& l = *axles->rearAxle.leftWheel;
    const Wheel& r = *axles->rearAxle.rightWheel;
    EXPECT_GT(l.work.driveTorque, 50.f);
    EXPECT_GT(r.work.driveTorque, 50.f);
    EXPECT_NEAR(l.work.driveTorque, r.work.driveTorque, 0.2f * r.work.driveTorque);
    EXPECT_GT(w.Kmh(), 20.f);
    // DeltaAngle wraps, so a heading of 359 degrees counts as 1 degree off and not 359.
    EXPECT_LT(std::fabs(DeltaAngle(0, w.car->EulerAngles().y)), 2.f) << "pulls straight";
}

} // namespace
} // namespace vehicle_test

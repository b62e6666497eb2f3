// Kerbs and power slides: the car rides over a kerb without flipping, and a rear-drive car
// kicks its tail out under power in a turn.
#include "VehicleFixture.h"

#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vehicle_test {
namespace {

// A kerb 12 cm high and 40 cm deep across the road, `atZ` metres ahead, turned by `yaw`.
void AddKerb(float atZ, float yawDegrees) {
    Object* kerb = Object::Create("kerb");
    kerb->SetLayer(13);
    kerb->SetPosition({0, 0.06f, atZ});
    kerb->SetEulerAngles({0, yawDegrees, 0});
    kerb->AddComponent<BoxCollider>()->size = {30, 0.12f, 0.4f};
}

float Upright(const Object* car) { return car->Up().y; }

TEST(Kerbs, CrossingAKerbAtSpeedKeepsTheCarOnItsWheels) {
    struct Case {
        float kmh, yaw;
    } cases[] = {{40, 0}, {70, 0}, {60, 35}, {90, 60}};
    for (const Case& k : cases) {
        VehicleWorldFixture w(0.02f);
        AddKerb(60, k.yaw);
        w.MakeCar();
        w.Run(0.5f);
        w.input->pedals.throttle = 1;
        w.RunUntil([&] { return w.Kmh() >= k.kmh; }, 20);
        w.input->pedals.throttle = 0.3f; // hold the speed over the kerb
        float lowest = 1;
        float crossed = w.RunUntil(
            [&] {
                lowest = std::min(lowest, Upright(w.car));
                return w.car->Position().z > 75;
            },
            10);
        ASSERT_GE(crossed, 0.f) << k.kmh << " km/h at " << k.yaw << " degrees: never got past the kerb";
        w.Run(2.f);
        EXPECT_GT(lowest, 0.8f) << k.kmh << " km/h at " << k.yaw << " degrees: the car tipped";
        EXPECT_GT(Upright(w.car), 0.97f) << k.kmh << " km/h at " << k.yaw << " degrees";
        EXPECT_GT(w.Kmh(), 10.f) << "still driving after the kerb";
    }
}

TEST(Handling, PowerInATurnSlidesARearDriveCar) {
    auto slide = [](float throttle) {
        VehicleWorldFixture w(0.02f);
        ReferenceCarOptions o;
        o.powerMultiplier = 1.6f;
        w.MakeCar(o);
        auto* c = w.car->GetComponent<CarController>();
        c->ESP = false;
        c->TCS = false;
        w.Run(0.5f);
        w.input->pedals.throttle = 0.6f;
        w.RunUntil([&] { return w.Kmh() >= 50; }, 15);
        w.input->pedals.steer = 0.7f;
        w.Run(0.6f); // settle into the turn
        w.input->pedals.throttle = throttle;
        float peak = 0;
        for (int i = 0; i < 100; ++i) {
            w.rt.Step(0.02f);
            peak = std::max(peak, std::fabs(w.drivetrain->driftAngle));
        }
        return peak;
    };
    float floored = slide(1.f), lifted = slide(0.f);
    EXPECT_GT(floored, 12.f) << "full power should break the rear loose";
    EXPECT_GT(floored, lifted + 5.f);
}

} // namespace
} // namespace vehicle_test

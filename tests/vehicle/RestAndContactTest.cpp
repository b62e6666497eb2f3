// Parking, surfaces, hits and replays of the reference car.
#include "VehicleFixture.h"

#include "engine/physics/Collision.h"
#include "engine/physics/CollisionListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace vehicle_test {
namespace {

// Checks that the car stands still when it should, feels the ground and walls it touches, and
// repeats a run exactly. The rest tests go through Watch at three step sizes; the others run at
// 0.02 s. Each run builds its own VehicleWorldFixture, also inside the lambdas that drive twice,
// so two runs being compared share no state.
class AtRest : public ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(Steps, AtRest, ::testing::Values(0.025f, 0.02f, 1.f / 60.f));

// Settles the car, then measures how far and how fast it moves over 10 s.
struct Drift {
    float distance = 0, speed = 0;
};
// Distance is measured straight from start to end, so a car that rocks and comes back would score
// zero. The highest speed, read after each single step, catches that. Movement during the first 3
// s of settling is not counted.
Drift Watch(VehicleWorldFixture& w, float seconds = 10) {
    w.Run(3.f);
    Vec3 start = w.car->Position();
    float maxSpeed = 0;
    for (float t = 0; t < seconds; t += w.h) {
        w.rt.Step(w.h);
        maxSpeed = std::max(maxSpeed, glm::length(w.body->Velocity()));
    }
    return {glm::length(w.car->Position() - start), maxSpeed};
}

TEST_P(AtRest, NoCreepOrJitterOnFlatGround) {
    VehicleWorldFixture w(GetParam());
    w.MakeCar();
    Drift d = Watch(w);
    EXPECT_LT(d.distance, 1e-3f);
    EXPECT_LT(d.speed, 1e-3f);
    EXPECT_NEAR(w.dyn->WheelList()[0]->compression, 0.1f, 0.02f) << "sits mid-travel, clear of the stop";
}

TEST_P(AtRest, HandbrakeHoldsOnA15DegreeSlope) {
    VehicleWorldFixture w(GetParam(), 15);
    ReferenceCarOptions o;
    // At z = 20 a 15 degree slope is 20 x tan 15 = 5.36 high, so the car starts on the surface.
    // The pitch set below lays it parallel to the slope.
    o.position = {0, 20 * std::tan(15 * kDeg2Rad), 20};
    w.MakeCar(o);
    w.car->SetEulerAngles({-15, 0, 0});
    w.input->pedals.handbrake = 1;
    Drift d = Watch(w);
    EXPECT_LT(d.distance, 1e-3f);
    EXPECT_LT(d.speed, 1e-3f);
}

TEST_P(AtRest, AFreeCarRollsDownA5DegreeSlope) {
    VehicleWorldFixture w(GetParam(), 5);
    ReferenceCarOptions o;
    o.position = {0, 20 * std::tan(5 * kDeg2Rad), 20};
    w.MakeCar(o);
    w.car->SetEulerAngles({-5, 0, 0});
    // With the automatic off the gearbox follows the driver's gear, so the car stays in neutral
    // and the engine cannot hold it.
    w.input->gear = w.drivetrain->NeutralGear();
    w.drivetrain->automatic = false;
    Drift d = Watch(w, 5);
    // Without resistance a car starting from rest would roll about 10.7 m in 5 s here, so 2 m
    // leaves ample room for rolling losses.
    EXPECT_GT(d.distance, 2.f) << "holding still without brakes would be a frozen car";
}

TEST(Surfaces, EachWheelReportsTheGroundUnderIt) {
    VehicleWorldFixture w(0.02f);
    auto grass = PhysicMaterial::Make("grass");
    Object* patch = Object::Create("grass");
    // The patch lies 1 mm above the road, so the wheel rays meet it first where the two overlap.
    patch->SetPosition({0, 0.001f, 0});
    AddQuad(patch, -5, 0, -10, 10)->material = grass; // under the left wheels only
    w.MakeCar();
    w.dyn->surfaceTable.physicMaterials.push_back(SurfaceTable::Preset(SurfaceType::Grass, grass));
    w.Run(1.f);
    const auto& wheels = w.dyn->WheelList();
    ASSERT_EQ(wheels.size(), 4u);
    for (Wheel* wh : wheels) {
        bool left = wh->wheelPos % 2 == 0;
        ASSERT_TRUE(wh->onGround);
        EXPECT_EQ(wh->surfaceType, left ? SurfaceType::Grass : SurfaceType::Track) << wh->wheelPos;
        EXPECT_EQ(wh->groundObject->Name(), left ? "grass" : "road");
    }
}

TEST(Surfaces, WheelRaysPassThroughTheIgnoredLayers) {
    // The first pass leaves the mask alone and shows that the rays do hit the plate. Without it,
    // finding the road in the second pass would prove nothing about the mask.
    for (bool seen : {true, false}) {
        VehicleWorldFixture w(0.02f);
        Object* plate = Object::Create("plate");
        plate->SetLayer(19);
        plate->SetPosition({0, 0.03f, 0});
        AddQuad(plate, -5, 5, -10, 10);
        w.MakeCar();
        // The mask has one bit per layer, so this is bit 19, the plate's layer.
        if (!seen) w.dyn->wheelRayIgnoredLayers = 1u << 19;
        w.Run(1.f);
        for (Wheel* wh : w.dyn->WheelList()) {
            ASSERT_TRUE(wh->onGround);
            EXPECT_EQ(wh->groundObject->Name(), seen ? "plate" : "road") << wh->wheelPos;
        }
    }
}

// Sits on the car and keeps the largest impulse the physics reports, as a second reading beside
// the drivetrain's own value.
struct ImpulseRecorder : Component, CollisionListener {
    float maxImpulse = 0;
    void OnCollisionEnter(const Collision& c) override { maxImpulse = std::max(maxImpulse, glm::length(c.impulse)); }
};

TEST(Contacts, WallHitReportsAnImpulse) {
    VehicleWorldFixture w(0.02f);
    Object* wall = Object::Create("wall");
    wall->SetPosition({0, 1, 40});
    wall->AddComponent<BoxCollider>()->size = {20, 2, 1};
    w.MakeCar();
    auto* rec = w.car->AddComponent<ImpulseRecorder>();
    w.Run(0.5f);
    w.input->pedals.throttle = 1;
    float peak = 0;
    w.RunUntil([&] {
        // The value falls back to zero once nothing touches, so the peak is collected at each step
        // and not read at the end.
        peak = std::max(peak, w.drivetrain->lastCollisionImpulse);
        // The car also stands still at the start, so low speed alone would end the run at once.
        // The wall's near face is at z = 39.5, and being past 36 means the car has reached it.
        return w.car->Position().z > 36 && w.dyn->speed < 1;
    }, 20);
    EXPECT_GT(peak, 1000.f) << "a drift combo banks on hits over 1000";
    EXPECT_GT(rec->maxImpulse, 1000.f);
    // back away from the wall: nothing touches any more
    w.input->pedals.throttle = 0;
    w.car->SetPosition({0, 0.02f, 0});
    w.car->SetRotation(Quat(1, 0, 0, 0));
    w.drivetrain->StopCar();
    // Just one step runs before the speed is read. Even a car in free fall gains only 9.81 x 0.02
    // = 0.196 m/s in that time, which stays under the limit of 0.2.
    w.rt.Step(w.h);
    EXPECT_LT(glm::length(w.body->Velocity()), 0.2f) << "stopped dead where it was put";
    EXPECT_NEAR(w.car->Position().z, 0.f, 0.01f);
    w.Run(2.f);
    EXPECT_EQ(w.drivetrain->lastCollisionImpulse, 0.f) << "resets once nothing touches";
}

// The same inputs from the same start give the same car, bit for bit.
TEST(Replay, RecordedInputsReplayToTheSamePlace) {
    auto drive = [] {
        VehicleWorldFixture w(0.02f);
        w.MakeCar();
        std::vector<Vec3> trace;
        // 600 steps make 12 s: full throttle up to 6 s, a handbrake pull between 7 and 7.5 s, and
        // braking after 9 s, with the steering swinging throughout. A sample every 50 steps plus
        // the final one gives 13 positions.
        for (int i = 0; i < 600; ++i) {
            float t = i * 0.02f;
            w.input->pedals.throttle = t < 6 ? 1.f : 0.f;
            w.input->pedals.brake = t > 9 ? 0.6f : 0.f;
            w.input->pedals.steer = std::sin(t * 0.9f) * 0.7f;
            w.input->pedals.handbrake = t > 7 && t < 7.5f ? 1.f : 0.f;
            w.rt.Step(0.02f);
            if (i % 50 == 0) trace.push_back(w.car->Position());
        }
        trace.push_back(w.car->Position());
        return trace;
    };
    std::vector<Vec3> a = drive(), b = drive();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_GT(glm::length(a.back() - a.front()), 20.f) << "the run really drove somewhere";
    // Comparing bytes leaves no tolerance, so a difference in the last bit of one coordinate
    // fails. The sizes are asserted first because memcmp reads the same length from both buffers.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
}

TEST(Handling, HandbrakeTurnSlidesTheRear) {
    auto slide = [](bool handbrake) {
        VehicleWorldFixture w(0.02f);
        w.MakeCar();
        // ESP is switched off so that it cannot damp the slide being measured.
        w.car->GetComponent<CarController>()->ESP = false;
        w.Run(0.5f);
        w.input->pedals.throttle = 1;
        w.RunUntil([&] { return w.Kmh() >= 60; }, 15);
        // The throttle is lifted before the turn in both runs, so engine power does not push the
        // tail out and the handbrake is the only difference between them.
        w.input->pedals.throttle = 0;
        w.input->pedals.steer = 0.6f;
        w.input->pedals.handbrake = handbrake ? 1.f : 0.f;
        float peak = 0;
        for (int i = 0; i < 60; ++i) {
            w.rt.Step(0.02f);
            peak = std::max(peak, std::fabs(w.drivetrain->driftAngle));
        }
        return peak;
    };
    float with = slide(true), without = slide(false);
    EXPECT_GT(with, 15.f);
    EXPECT_LT(without, 8.f);
}

} // namespace
} // namespace vehicle_test

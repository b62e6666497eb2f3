// The reference car driven on flat road at each physics step size.
#include "VehicleFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vehicle_test {
namespace {

// Measures acceleration, top speed, an upshift and braking, and repeats each test at three step
// sizes so that a result cannot hang on one of them. RunStraight makes the full-throttle run for
// the two straight-line tests and returns both figures in a Straight. The shift and braking tests
// build their own cars, because they watch the drivetrain or change the pedals on the way.
class Driving : public ::testing::TestWithParam<float> {};

INSTANTIATE_TEST_SUITE_P(Steps, Driving, ::testing::Values(0.025f, 0.02f, 1.f / 60.f));

struct Straight {
    float zeroTo100 = -1, top = 0;
};

Straight RunStraight(float h, ReferenceCarOptions o) {
    VehicleWorldFixture w(h);
    w.MakeCar(o);
    w.Run(1.f);
    w.input->pedals.throttle = 1;
    Straight s;
    s.zeroTo100 = w.RunUntil([&] { return w.Kmh() >= 100; }, 20);
    // top speed: until the car stops gaining
    float last = 0;
    // Runs at most 60 slices of 2 s and stops when a slice gains under 0.2 km/h, as from 221.9 to
    // 222.0. The 100 km/h condition keeps a slow stretch early in the run from passing for top
    // speed.
    for (int i = 0; i < 60; ++i) {
        w.Run(2.f);
        float now = w.Kmh();
        if (now - last < 0.2f && now > 100) break;
        last = now;
    }
    s.top = w.Kmh();
    return s;
}

TEST_P(Driving, StockCarAcceleratesAndReachesItsTopSpeed) {
    Straight s = RunStraight(GetParam(), {});
    EXPECT_GT(s.zeroTo100, 6.f);
    EXPECT_LT(s.zeroTo100, 10.f);
    EXPECT_GT(s.top, 180.f);
    EXPECT_LT(s.top, 250.f);
    // drag limit of 160 hp against 0.66 m^2 and rolling resistance: about 215-230 km/h
    EXPECT_NEAR(s.top, 222.f, 0.04f * 222.f);
}

TEST_P(Driving, UpgradedCarsAreClearlyQuicker) {
    Straight stock = RunStraight(GetParam(), {});
    ReferenceCarOptions tuned;
    tuned.powerMultiplier = 1.45f;
    tuned.massChange = -150;
    Straight up = RunStraight(GetParam(), tuned);
    EXPECT_LT(up.zeroTo100, stock.zeroTo100 - 1.2f);
    EXPECT_GT(up.top, stock.top + 5.f);
    ReferenceCarOptions awd = tuned;
    awd.driveType = DriveType::AllWheelDrive;
    Straight a = RunStraight(GetParam(), awd);
    EXPECT_LT(a.zeroTo100, stock.zeroTo100 - 1.5f);
}

TEST_P(Driving, AutomaticGearboxShiftsUpAtTheShiftRpm) {
    VehicleWorldFixture w(GetParam());
    w.MakeCar();
    w.Run(0.5f);
    w.input->pedals.throttle = 1;
    Drivetrain& d = *w.drivetrain;
    int first = d.FirstGear();
    ASSERT_EQ(d.gear, first);
    // the decision reads the revs of the step before the shift starts
    float rpmAtShift = 0, rpmBefore = 0;
    bool triggered = false;
    int from = d.gear;
    // rpmBefore is written after the check, so when the shift shows up it still holds the previous
    // step's revs. Written first, it would hold revs from the step in which the shift had begun.
    w.RunUntil([&] {
        if (d.Shifting() && !triggered) {
            triggered = d.shiftTriggered;
            rpmAtShift = rpmBefore;
            from = d.gear;
        }
        rpmBefore = d.rpm;
        return triggered;
    }, 10);
    ASSERT_TRUE(triggered);
    EXPECT_EQ(from, first);
    EXPECT_GT(rpmAtShift, d.shiftUpRPM);
    EXPECT_LT(rpmAtShift, d.maxRPM + 100);
    // The extra 0.05 s gives two more steps at 0.025 s and three at 1/60 s for the shift to
    // finish.
    w.Run(d.shiftTime + 0.05f);
    EXPECT_EQ(d.gear, first + 1);
    EXPECT_FALSE(d.Shifting());
    // lastGearRatio keeps the overall ratio of the gear just left, hence the index of first and
    // not of the new gear.
    EXPECT_NEAR(d.lastGearRatio, d.gearRatios[size_t(first)] * d.finalDriveRatio, 1e-4f);
    EXPECT_LT(d.rpm, d.shiftUpRPM) << "a higher gear drops the revs";
}

TEST_P(Driving, BrakesFrom100InAPlausibleDistanceAndStraight) {
    for (bool abs : {true, false}) {
        VehicleWorldFixture w(GetParam());
        w.MakeCar();
        w.car->GetComponent<CarController>()->ABS = abs;
        w.Run(0.5f);
        w.input->pedals.throttle = 1;
        ASSERT_GT(w.RunUntil([&] { return w.Kmh() >= 100; }, 20), 0);
        w.input->pedals.throttle = 0;
        w.input->pedals.brake = 1;
        Vec3 start = w.car->Position();
        float yaw0 = w.car->EulerAngles().y;
        ASSERT_GT(w.RunUntil([&] { return w.Kmh() < 0.5f; }, 15), 0);
        float dist = glm::length(w.car->Position() - start);
        EXPECT_GT(dist, 30.f) << "abs " << abs;
        // Stopping from 100 km/h, or 27.8 m/s, in 48 m takes about 8 m/s^2 on average, and in 60 m
        // about 6.4. The 30 m floor, near 12.9, catches tyres with too much grip.
        EXPECT_LT(dist, abs ? 48.f : 60.f) << "abs " << abs;
        EXPECT_LT(std::fabs(DeltaAngle(yaw0, w.car->EulerAngles().y)), 2.f) << "abs " << abs;
    }
}

} // namespace
} // namespace vehicle_test

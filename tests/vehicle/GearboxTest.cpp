// The gearbox's decisions, step by step: automatic shifts on the road revs, changing direction
// by holding the other pedal while stopped, and the manual driver's gear.
#include "engine/vehicle/Gearbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using engine::GearDecision;
using engine::Gearbox;

const std::vector<float> kRatios = {-3.3f, 0.f, 3.5f, 2.2f, 1.55f, 1.2f, 1.0f, 0.84f}; // R N 1..6
constexpr int kReverse = 0, kNeutral = 1, kFirst = 2;

GearDecision Driving(int gear) {
    GearDecision d;
    d.gear = gear;
    d.driverGear = gear;
    d.shiftUpRPM = 6600;
    d.shiftDownRPM = 3000;
    d.roadRpm = d.engineRpm = 4000;
    d.forwardSpeed = 10;
    return d;
}

// Runs `seconds` of 0.02 s steps; the first shift asked for, if any.
std::optional<int> Hold(Gearbox& g, const GearDecision& d, float seconds) {
    for (float t = 0; t < seconds; t += 0.02f)
        if (auto to = g.Choose(kRatios, d, 0.02f)) return to;
    return std::nullopt;
}

TEST(Gearbox, AutomaticShiftsOnTheRoadRevs) {
    struct Case {
        int gear;
        float roadRpm, engineRpm, throttle;
        std::optional<int> to;
    } cases[] = {
        {kFirst, 6700, 6700, 1, kFirst + 1},       // past the shift-up revs
        {kFirst, 6700, 6700, 0.05f, std::nullopt}, // not without throttle
        {kFirst, 3000, 7000, 1, std::nullopt},     // a spinning wheel is not road speed
        {kFirst + 2, 2500, 2500, 0, kFirst + 1},   // below the shift-down revs
        {kFirst, 2500, 2500, 0, std::nullopt},     // nothing below first
        {kFirst + 5, 7000, 7000, 1, std::nullopt}, // nothing above top
    };
    for (const Case& c : cases) {
        Gearbox g;
        GearDecision d = Driving(c.gear);
        d.roadRpm = c.roadRpm, d.engineRpm = c.engineRpm, d.throttle = d.throttlePedal = c.throttle;
        EXPECT_EQ(g.Choose(kRatios, d, 0.02f), c.to) << "gear " << c.gear << " at " << c.roadRpm;
    }
}

TEST(Gearbox, HoldingTheOtherPedalWhileStoppedChangesDirection) {
    GearDecision d = Driving(kFirst);
    d.forwardSpeed = 0.2f;
    d.brakePedal = 1;
    Gearbox g;
    EXPECT_FALSE(Hold(g, d, 0.25f)) << "not before the pedal was held long enough";
    EXPECT_EQ(Hold(g, d, 0.1f), kReverse);
    Gearbox moving;
    d.forwardSpeed = 3;
    EXPECT_FALSE(Hold(moving, d, 1.f)) << "braking while moving is only braking";
    Gearbox noAuto;
    d.forwardSpeed = 0.2f;
    d.autoReverse = false;
    EXPECT_FALSE(Hold(noAuto, d, 1.f));

    GearDecision back = Driving(kReverse);
    back.forwardSpeed = -0.2f;
    back.throttlePedal = 1;
    Gearbox r;
    EXPECT_EQ(Hold(r, back, 0.4f), kFirst);

    GearDecision parked = Driving(kNeutral);
    parked.forwardSpeed = 0;
    Gearbox n;
    EXPECT_FALSE(n.Choose(kRatios, parked, 0.02f));
    parked.throttlePedal = 0.5f;
    EXPECT_EQ(n.Choose(kRatios, parked, 0.02f), kFirst);
}

TEST(Gearbox, ManualFollowsTheDriverAndAShiftUnderwayTakesALaterRequest) {
    Gearbox g;
    GearDecision d = Driving(kFirst);
    d.automatic = false;
    EXPECT_FALSE(g.Choose(kRatios, d, 0.02f));
    d.driverGear = kFirst + 1;
    EXPECT_EQ(g.Choose(kRatios, d, 0.02f), kFirst + 1);
    g.gear = kFirst;
    ASSERT_TRUE(g.StartShift(kFirst + 1, kRatios));
    EXPECT_FALSE(g.Choose(kRatios, d, 0.02f)) << "already on its way there";
    d.driverGear = kFirst + 2;
    EXPECT_EQ(g.Choose(kRatios, d, 0.02f), kFirst + 2);
}

} // namespace

// The torque a differential passes before its weaker side spins away, against the split it
// makes once that side spins: at the held torque the spinning side gets exactly what it holds.
#include "engine/vehicle/Differential.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(Differential, HeldTorqueIsWhatTheWeakerSideAllows) {
    struct Case {
        float holdA, holdB, lock, shareA, held;
    } cases[] = {
        {1000, 1000, 0.f, 0.5f, 2000},  // even grip: both sides' sum
        {100, 1000, 0.f, 0.5f, 200},    // open, one wheel on ice: twice the weak side
        {100, 1000, 0.5f, 0.5f, 400},   // half locked moves a quarter of the torque over
        {100, 1000, 1.f, 0.5f, 1100},   // locked: both sides' sum again
        {1000, 100, 0.25f, 0.5f, 100 / 0.375f},
        {400, 3000, 0.f, 0.4f, 1000},   // a centre split of 40/60: the front holds 400
        {3000, 300, 0.f, 0.4f, 500},    // and here the rear its 60 %
        {0, 1000, 0.f, 0.5f, 0},        // one wheel in the air stops an open axle
    };
    for (const Case& c : cases) {
        float held = Differential::HeldTorque(c.holdA, c.holdB, c.lock, c.shareA);
        EXPECT_NEAR(held, c.held, 1e-3f * c.held + 1e-3f) << c.holdA << " " << c.holdB << " lock " << c.lock;
        if (held <= 0 || c.lock >= 1) continue;
        // the weaker side spinning: the split at the held torque gives it just what it holds
        bool aWeak = c.holdA / c.shareA < c.holdB / (1 - c.shareA);
        TorqueSplit s = Differential::Split(held, aWeak ? 100.f : 0.f, aWeak ? 0.f : 100.f, 1.f, 0.001f, c.lock, c.shareA);
        EXPECT_NEAR(aWeak ? s.a : s.b, aWeak ? c.holdA : c.holdB, 1e-3f * held) << c.holdA << " " << c.holdB;
        EXPECT_LE(aWeak ? s.b : s.a, (aWeak ? c.holdB : c.holdA) + 1e-3f * held);
    }
}

} // namespace

#pragma once
// Splits torque between two outputs. Open it halves the torque; the lock coefficient L (0..1)
// lets it move up to L*|T|/2 towards the slower side, as much as it takes to hold both sides
// together in one substep.
namespace engine {

struct TorqueSplit {
    float a = 0, b = 0;
};

class Differential {
public:
    // `shareA` is a's share of the torque when open (0.5 axle, 0.4 front for a centre diff).
    static TorqueSplit Split(float torque, float omegaA, float omegaB, float inertia, float dt, float lock,
                             float shareA = 0.5f);
    // The most input torque the two outputs take without either spinning away, when a holds at
    // most `holdA` and b `holdB`: a nearly open differential is held back by its weaker side.
    static float HeldTorque(float holdA, float holdB, float lock, float shareA = 0.5f);
};

} // namespace engine

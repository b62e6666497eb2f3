#pragma once
// The bounded tyre solve: a few Gauss-Seidel passes over the grounded wheels, each finding
// the impulses that bring its contact's slip velocity (forwards against the tyre's surface
// speed, and sideways) to zero. A rolling contact's impulse stays within the tyre curve's
// force over the step, so at speed it is the curve force, and near zero slip it stops there
// instead of overshooting; a held or slow contact grips within a friction circle, which
// parks a car without creep.
#include <LinearMath/btVector3.h>

#include <vector>

class btRigidBody;

namespace engine {

class Wheel;

class TyreImpulseSolver {
public:
    // Applies the impulses to `body` (and the opposite to a moving ground) and turns the
    // wheels to match. `passes` for rolling contacts; resting ones get four times as many.
    void Solve(btRigidBody& body, const std::vector<Wheel*>& wheels, const btVector3& gravity, float h, int passes);

private:
    struct Row {
        Wheel* w;
        btVector3 rel, tx, ty;
        float lx = 0, ly = 0; // accumulated impulses
        float loX, hiX, loY, hiY;
        float circle = -1;    // friction circle radius of a static contact, -1 = rolling
        float I;
        bool locked;
        bool freeRoll;
        float gx, gy;         // gravity's share along the ground over the step
        bool spins;           // the wheel turns with the impulse (neither held nor rolling free)
        float spinPerImpulse; // rad/s per N*s along tx
        float massX, massY;   // effective masses along tx and ty
        btRigidBody* groundBody;
        btVector3 linearX, linearY;   // body velocity change per unit impulse along tx, ty
        btVector3 angularX, angularY; // and its spin's change
        btVector3 armX, armY;         // contact slip per unit of body spin
        float omega;                  // the wheel's spin during the passes
        float radius;
    };
    std::vector<Row> rows_; // reused from step to step
};

} // namespace engine

#pragma once
// Drift points: a slide of 10..60 degrees at 30 km/h or more earns points by its angle and
// speed into a running combo; a drift over 2 s raises the combo's factor, a pause over 2 s
// banks the combo with its factor, and a hard hit banks it at factor 1.
class DriftScore {
public:
    float points = 0, tempPoints = 0;
    int pointsFactor = 1;

    // Points a second for a slide.
    static float Rate(float angleDegrees, float speedKmh, bool reverse);
    // One frame at time `now` (seconds).
    void Step(float angleDegrees, float speedKmh, bool reverse, float collisionImpulse, float dt, float now);
    // Adds the running combo with its factor.
    void Bank();
    void Reset();

private:
    float pointsTimer_ = 0;
    bool driftEnded_ = false, driftTrigger_ = false;
};

/*
 * Scores a slide frame by frame: Step turns the slide's rate into tempPoints, and Bank moves them
 * into points. One timer and two flags time both the drift and the pause after it, so Step must
 * also run on frames without a slide, or a pause could not bank the combo.
 */
#include "game/city/DriftScore.h"

#include <algorithm>
#include <cmath>

float DriftScore::Rate(float angleDegrees, float speedKmh, bool reverse) {
    if (speedKmh < 30 || reverse) return 0;
    float a = std::abs(angleDegrees);
    if (a < 10 || a > 60) return 0;
    // 30 degrees at 100 km/h gives 0.5 * 500 * 2 = 500 points a second; the speed factor stops
    // growing at 150 km/h.
    return a / 60.f * 500.f * std::clamp(speedKmh / 50.f, 1.f, 3.f);
}

void DriftScore::Bank() {
    points += tempPoints * float(pointsFactor);
    tempPoints = 0;
    pointsFactor = 1;
}

void DriftScore::Reset() { *this = DriftScore(); }

void DriftScore::Step(float angleDegrees, float speedKmh, bool reverse, float collisionImpulse, float dt, float now) {
    float rate = Rate(angleDegrees, speedKmh, reverse);
    tempPoints += rate * dt;
    if (tempPoints > 0 && collisionImpulse > 1000) {
        points += tempPoints;
        tempPoints = 0;
        pointsFactor = 1;
    } else if (rate != 0) {
        if (driftEnded_) {
            driftEnded_ = driftTrigger_ = false;
            pointsTimer_ = now;
        } else if (!driftTrigger_ && now - pointsTimer_ > 2) {
            driftTrigger_ = true;
            ++pointsFactor;
        }
    } else if (!driftEnded_) {
        driftEnded_ = true;
        driftTrigger_ = false;
        pointsTimer_ = now;
    } else if (!driftTrigger_ && now - pointsTimer_ > 2) {
        driftTrigger_ = true;
        Bank();
    }
}

#pragma once
// The gear list holds the reverse gears, then neutral, then the forward gears. A shift takes
// the shift time: the first half opens the clutch and cuts the throttle, the gear changes at
// the midpoint, the second half closes the clutch again.
#include <optional>
#include <vector>

namespace engine {

// What a gear decision is made from, each step.
struct GearDecision {
    bool automatic = true;
    bool autoReverse = true;     // holding the brake while stopped selects reverse
    int gear = 0;                // the gear now
    int driverGear = 0;          // the gear a manual driver asks for
    float throttle = 0;          // the throttle reaching the car, 0..1
    float throttlePedal = 0;     // the driver's own pedals, before reversing swaps them
    float brakePedal = 0;
    float forwardSpeed = 0;      // m/s
    float roadRpm = 0;           // revs the road speed gives in this gear
    float engineRpm = 0;
    float shiftUpRPM = 0, shiftDownRPM = 0;
};

class Gearbox {
public:
    // --- running state ---
    int gear = 2;
    int targetGear = 2;
    bool shifting = false;
    float shiftTimer = 0;
    float reverseHold = 0;   // seconds the driver has asked to change direction while stopped

    static int Neutral(const std::vector<float>& ratios);
    static int FirstForward(const std::vector<float>& ratios) { return Neutral(ratios) + 1; }
    static int FirstReverse(const std::vector<float>& ratios) { return Neutral(ratios) > 0 ? Neutral(ratios) - 1 : -1; }

    // Starts a shift to `to` (clamped into the list); false when there is nothing to do.
    bool StartShift(int to, const std::vector<float>& ratios);
    // Advances a shift; returns true at its midpoint, when the gear changes.
    bool Update(float h, float shiftTime);
    // Clutch engagement the shift allows (1 when not shifting) and whether the throttle is cut.
    float ShiftClutch(float shiftTime) const;
    bool ThrottleCut(float shiftTime) const { return shifting && shiftTimer < 0.5f * shiftTime; }

    // The gear to shift to now, if any: the automatic's choice, a change of direction asked by
    // holding the other pedal while stopped, or the manual driver's gear. Keeps the hold timer.
    std::optional<int> Choose(const std::vector<float>& ratios, const GearDecision& d, float h);

    // Automatic decision from the engine revs the road speed gives in this gear (not the
    // driven wheels' spin) and the engine's own revs; -1 = keep the gear.
    static int AutomaticChoice(int gear, const std::vector<float>& ratios, float roadRpm, float engineRpm,
                               float throttle, float shiftUpRPM, float shiftDownRPM);
};

} // namespace engine

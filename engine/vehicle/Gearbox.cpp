#include "engine/vehicle/Gearbox.h"

#include "engine/vehicle/VehicleConstants.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Gearbox::Neutral(const std::vector<float>& r) {
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i] == 0) return int(i);
    int n = 0;
    while (size_t(n) < r.size() && r[size_t(n)] < 0) ++n;
    return n;
}

bool Gearbox::StartShift(int to, const std::vector<float>& ratios) {
    if (ratios.empty()) return false;
    to = std::clamp(to, 0, int(ratios.size()) - 1);
    if (shifting) {
        targetGear = to; // a later request wins; the gear changes at the midpoint
        return false;
    }
    if (to == gear) return false;
    targetGear = to;
    shifting = true;
    shiftTimer = 0;
    return true;
}

bool Gearbox::Update(float h, float shiftTime) {
    if (!shifting) return false;
    float before = shiftTimer;
    shiftTimer += h;
    bool mid = before < 0.5f * shiftTime && shiftTimer >= 0.5f * shiftTime;
    if (shiftTime <= 0) mid = true;
    if (mid) gear = targetGear;
    if (shiftTimer >= shiftTime) {
        shifting = false;
        gear = targetGear;
    }
    return mid;
}

float Gearbox::ShiftClutch(float shiftTime) const {
    if (!shifting) return 1;
    float half = 0.5f * shiftTime;
    if (shiftTimer < half || half <= 0) return 0;
    return std::clamp((shiftTimer - half) / half, 0.f, 1.f);
}

std::optional<int> Gearbox::Choose(const std::vector<float>& r, const GearDecision& d, float h) {
    using namespace vehicle;
    int now = shifting ? targetGear : d.gear;
    if (!d.automatic) {
        if (d.driverGear != now) return d.driverGear;
        return std::nullopt;
    }
    int neutral = Neutral(r), first = FirstForward(r), rev = FirstReverse(r);
    bool slow = std::fabs(d.forwardSpeed) < kReverseMaxSpeed;
    auto held = [&](float want, float other) { return slow && want > kPedalHeld && other < kPedalOff; };
    if (now >= first) {
        reverseHold = held(d.brakePedal, d.throttlePedal) ? reverseHold + h : 0.f;
        if (d.autoReverse && rev >= 0 && reverseHold >= kReverseHoldTime) {
            reverseHold = 0;
            return rev;
        }
        if (shifting) return std::nullopt;
        int to = AutomaticChoice(now, r, d.roadRpm, d.engineRpm, d.throttle, d.shiftUpRPM, d.shiftDownRPM);
        if (to >= 0) return to;
    } else if (now < neutral) {
        reverseHold = held(d.throttlePedal, d.brakePedal) ? reverseHold + h : 0.f;
        if (reverseHold >= kReverseHoldTime) {
            reverseHold = 0;
            return first;
        }
    } else if (d.throttlePedal > kPedalOff) {
        return first;
    }
    return std::nullopt;
}

int Gearbox::AutomaticChoice(int gear, const std::vector<float>& r, float roadRpm, float engineRpm, float throttle,
                             float up, float down) {
    int first = FirstForward(r);
    int top = int(r.size()) - 1;
    if (gear < first) return -1; // reverse and neutral are the driver's
    // Up on the revs the road speed gives: a spinning wheel revs the engine, not the car, and
    // shifting on it lands the car in a gear it cannot pull. A little slip is normal at full
    // throttle, so the engine's own revs count once the road is close behind.
    bool revsUp = roadRpm > up || (engineRpm > up && roadRpm > 0.85f * up);
    if (gear < top && revsUp && throttle > 0.1f) return gear + 1;
    if (gear > first && roadRpm < down) {
        float after = roadRpm * r[size_t(gear - 1)] / r[size_t(gear)];
        if (after < 0.9f * up) return gear - 1;
    }
    return -1;
}

} // namespace engine

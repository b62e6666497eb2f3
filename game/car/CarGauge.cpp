/*
 * Shows a drivetrain's revs, gear, speed and nitro as needle angles, ring fills and text. Start
 * must find the needles at rest, because it takes their angles as the zero ends of the scales.
 * Update then maps readings along a straight line from there, and does nothing further without a
 * drivetrain.
 */
#include "game/car/CarGauge.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void CarGauge::SetUnits(bool inMPH) {
    speedInMPH = inMPH;
    if (Text* t = unitsText.Get()) t->text = inMPH ? "MPH" : "KMH";
}

std::string CarGauge::GearLabel(int gear, int neutralGear, int firstReverseGear) {
    if (gear == firstReverseGear) return "R";
    if (gear == neutralGear) return "N";
    return std::to_string(gear - neutralGear);
}

int CarGauge::SpeedReading(float speedMs, bool inMPH) {
    // Reversing reads as a positive speed: -11 m/s shows 39 km/h or 24 mph.
    return int(std::trunc(std::abs(speedMs) * (inMPH ? kMphPerMs : kKmhPerMs)));
}

float CarGauge::RpmAngle(float rpm) const {
    return rpmArrowAngleAt0 + (rpmArrowAngleAt5000 - rpmArrowAngleAt0) / 5000.f * rpm;
}

float CarGauge::NitroAngle(float remaining, float capacity) const {
    return nitroArrowAngleWhenEmpty + (nitroArrowAngleWhenFull - nitroArrowAngleWhenEmpty) * remaining / capacity;
}

void CarGauge::Start() {
    // A second run would take a needle already turned by Update as the new zero.
    if (started_) return;
    started_ = true;
    currentGear = -1;
    if (Object* a = rpmArrow.Get()) rpmArrowAngleAt0 = a->LocalEulerAngles().z;
    if (Object* a = nitroArrow.Get()) nitroArrowAngleWhenEmpty = a->LocalEulerAngles().z;
    // With 135 degrees at 0 rpm, 0 at 5000 and the ring turned by 45, a limit of 7000 lies at -54,
    // and (-54 - 45) / 360 + 0.5 fills 0.225 of the ring, or 81 degrees.
    if (Image* r = redline.Get(); r && drivetrain)
        r->fillAmount = (RpmAngle(drivetrain->maxRPM) - r->GetObject()->LocalEulerAngles().z) / 360.f + 0.5f;
    SetUnits(speedInMPH);
}

void CarGauge::Update() {
    if (!started_) Start();
    if (!drivetrain) return;
    const Drivetrain& d = *drivetrain;
    if (d.gear != currentGear) {
        currentGear = d.gear;
        if (Text* t = gearText.Get()) t->text = GearLabel(d.gear, d.NeutralGear(), d.FirstReverseGear());
    }
    if (Text* t = speedText.Get()) t->text = std::to_string(SpeedReading(d.speed, speedInMPH));
    if (Object* a = rpmArrow.Get()) {
        eulerAngles = a->LocalEulerAngles();
        eulerAngles.z = RpmAngle(d.rpm);
        Quat target = QuatFromEuler(eulerAngles);
        // At speed 10 a frame of 0.02 s covers 0.2 of the remaining angle; the clamp keeps a long
        // frame from overshooting.
        float k = std::clamp(rpmChangeSpeed * Time::DeltaTime(), 0.f, 1.f);
        a->SetLocalRotation(glm::slerp(a->LocalRotation(), target, k));
    }
    // A capacity of 0 would divide by zero, so the nitro needle and fill then stay as they are.
    if (d.maxNitroDuration != 0) {
        float angle = NitroAngle(d.nitroDuration, d.maxNitroDuration);
        if (Object* a = nitroArrow.Get()) {
            Vec3 e = a->LocalEulerAngles();
            e.z = angle;
            a->SetLocalEulerAngles(e);
        }
        if (Image* fill = availableNitro.Get()) fill->fillAmount = 1 - (angle / 360.f + 0.5f);
    }
}

/*
 * Turns the owned upgrade elements into vehicle settings and into ratings. The ownership lists are
 * reduced to weighted shares by the Koef methods, and both Init and the ratings work from those
 * shares. Init looks up the vehicle components beside or above this object and moves their values
 * from stock towards the tuned targets, leaving out the steps whose component is not found. It
 * takes the values it finds as stock, so it has to run once on a freshly set up car, after
 * ownership and ratios are filled in. The ratings can be read before or after it.
 */
#include "game/car/components/CarUpgrade.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/records/CarData.h"

#include <cmath>
#include <utility>

using namespace engine;

namespace {
// An index past the end counts as not owned, so a short list needs no separate check.
bool Owned(const std::vector<bool>& v, size_t i) { return i < v.size() && v[i]; }
} // namespace

// GearRatios has no ownership list and gives null, which GetPart reads as not owned and SetPart
// ignores.
const std::vector<bool>* CarUpgrade::List(Part p) const {
    switch (p) {
    case Part::Engine: return &engine;
    case Part::EngineBlock: return &engineBlock;
    case Part::Transmission: return &transmission;
    case Part::Suspension: return &suspension;
    case Part::Nitro: return &nitro;
    case Part::Tires: return &tires;
    case Part::Brakes: return &brakes;
    case Part::Mass: return &mass;
    case Part::Turbo: return &turbo;
    default: return nullptr;
    }
}

// Casting const away is sound here because this overload runs on a non-const object, whose lists
// are writable.
std::vector<bool>* CarUpgrade::List(Part p) { return const_cast<std::vector<bool>*>(std::as_const(*this).List(p)); }

bool CarUpgrade::GetPart(Part p, int el) const {
    const auto* l = List(p);
    return l && el >= 0 && Owned(*l, size_t(el));
}

// An index outside the list is dropped and the list never grows, so its length stays in step with
// the weights.
void CarUpgrade::SetPart(Part p, int el, bool v) {
    auto* l = List(p);
    if (!l || el < 0 || size_t(el) >= l->size()) return;
    (*l)[size_t(el)] = v;
}

// Pairs flags and weights by index and stops at the shorter list. Owning turbo elements 0 and 2
// with weights 0.3, 0.3 and 0.4 gives 0.7.
float CarUpgrade::Sum(const std::vector<bool>& owned, const std::vector<float>& weights) {
    float s = 0;
    for (size_t i = 0; i < owned.size() && i < weights.size(); ++i)
        if (owned[i]) s += weights[i];
    return s;
}

float CarUpgrade::EngineKoef() const { return Sum(engine, engineKoef); }
float CarUpgrade::EngineBlockKoef() const { return Sum(engineBlock, engineBlockKoef); }
float CarUpgrade::TurboKoef() const { return Sum(turbo, turboKoef); }
float CarUpgrade::NitroKoef() const { return Sum(nitro, nitroKoef); }
float CarUpgrade::MassKoef() const { return Sum(mass, massKoef); }
float CarUpgrade::BrakesKoef() const { return Sum(brakes, brakesKoef); }
float CarUpgrade::SuspensionKoef() const { return Sum(suspension, suspensionKoef); }

// Five equal steps of 0.2, so owning the whole list gives 1.
float CarUpgrade::TransmissionKoef() const {
    float k = 0;
    for (bool b : transmission)
        if (b) k += 0.2f;
    return k;
}

// The highest owned element decides and lower ones add nothing: owning 0 and 1 gives 0.67, not 1.
// Init picks the tyre type in the same order.
float CarUpgrade::TiresKoef() const {
    if (Owned(tires, 2)) return 1.f;
    if (Owned(tires, 1)) return 0.67f;
    if (Owned(tires, 0)) return 0.33f;
    return 0.f;
}

// Looks on the parent when there is one, else on the object itself. The result is null without an
// object or component, so callers have to check it.
Drivetrain* CarUpgrade::FindDrivetrain() const {
    Object* o = GetObject();
    if (!o) return nullptr;
    Object* root = o->Parent() ? o->Parent() : o;
    return root->GetComponent<Drivetrain>();
}

Axles* CarUpgrade::FindAxles() const {
    Object* o = GetObject();
    if (!o) return nullptr;
    Object* root = o->Parent() ? o->Parent() : o;
    return root->GetComponent<Axles>();
}

CarController* CarUpgrade::FindController() const {
    Object* o = GetObject();
    if (!o) return nullptr;
    Object* root = o->Parent() ? o->Parent() : o;
    return root->GetComponent<CarController>();
}

Rigidbody* CarUpgrade::FindBody() const {
    Object* o = GetObject();
    if (!o) return nullptr;
    Object* root = o->Parent() ? o->Parent() : o;
    return root->GetComponent<Rigidbody>();
}

float CarUpgrade::DrivetrainKoef() const {
    const Drivetrain* d = FindDrivetrain();
    return d && d->driveType == DriveType::AllWheelDrive ? 1.f : 0.f;
}

float CarUpgrade::MaxPower() const {
    const Drivetrain* d = FindDrivetrain();
    return d ? d->maxPower : 0.f;
}

// Equals 1 at a maximum power of 250 and grows with the square root: 360 gives 1.2.
float CarUpgrade::PowerInfoKoef() const { return std::sqrt(MaxPower() / 250.f); }

// Equals 1 at a weight of 1350 and falls as the car gets heavier: 1500 gives 0.9.
float CarUpgrade::MassInfoKoef() const { return 1350.f / Weight(); }

// Steps that share a difference compute it before changing the value it came from, so the result
// does not depend on which element is applied first. A second run would take the upgraded mass and
// rev limit as stock and change them again.
void CarUpgrade::Init() {
    Drivetrain* d = FindDrivetrain();
    Axles* axles = FindAxles();
    CarController* controller = FindController();
    Rigidbody* body = FindBody();
    const float E = EngineKoef(), B = EngineBlockKoef();

    // 2.-3. engine power and flames
    float multiplier = 1.f + powerTuned * E * engineK + powerTuned * B * engineBlockK;
    if (d) d->powerMultiplier = multiplier;
    // The added part has to exceed three quarters of powerTuned. With the default 0.45 the limit
    // is 1.3375, while a full engine and block reach 1.45.
    if (controller && multiplier > 1.f + 0.75f * powerTuned) controller->exhaustFlames = true;
    if (d) {
        // 4.-5. turbo and nitro
        d->turboPower = turboTuned * TurboKoef();
        d->nitroPower = nitroTuned * NitroKoef();
        // Without nitro power the durations are cleared too, so no charge remains from the model.
        if (d->nitroPower == 0.f) {
            d->nitroDuration = 0;
            d->maxNitroDuration = 0;
        }
        // 6. rev limit
        if (maxRPMTuned > 0) {
            // The two shares add up to the whole difference. From 6000 towards 7000, element 3
            // alone gives 6450 and both give 7000; the shift points move by the same amount and
            // keep their distance to the limit.
            float diff = maxRPMTuned - d->maxRPM;
            float gain = (Owned(engineBlock, 3) ? 0.45f * diff : 0.f) + (Owned(engineBlock, 6) ? 0.55f * diff : 0.f);
            d->maxRPM += gain;
            d->shiftUpRPM += gain;
            d->shiftDownRPM += gain;
        }
    }
    // 7. weight
    if (body) {
        // Noted before the reduction because Weight subtracts the mass saving from it again. A
        // body of 1400 with the full 150 saved drops to 1250, and Weight gives 1250 too.
        startMass = body->mass;
        body->mass = startMass - massTuned * MassKoef();
    }
    if (d) {
        // 8. final drive
        finalDriveDefault = d->finalDriveRatio;
        // Zero means no ratio was chosen: the model's ratio is then adopted and written to the
        // record, so the two agree from here on.
        if (finalDriveRatio != 0.f) {
            d->finalDriveRatio = finalDriveRatio;
        } else {
            finalDriveRatio = d->finalDriveRatio;
            if (record) record->finalDriveRatio = finalDriveRatio;
        }
        // 9. gear ratios; the package's list holds reverse and neutral first
        gearRatiosDefault = gearRatios;
        // Slot i is drivetrain entry i + 2, so slot 0 is the first forward gear. A six-entry
        // drivetrain list fills slots 0 to 3 and leaves the rest untouched.
        for (size_t i = 0; i + 2 < d->gearRatios.size() && i < gearRatios.size(); ++i) {
            gearRatiosDefault[i] = d->gearRatios[i + 2];
            if (gearRatios[i] != 0.f) {
                d->gearRatios[i + 2] = gearRatios[i];
            } else {
                gearRatios[i] = d->gearRatios[i + 2];
                if (record && i < record->gearRatios.size()) record->gearRatios[i] = gearRatios[i];
            }
        }
        // 10.-11. transmission
        float shift = shiftTimeTuned - d->shiftTime;
        if (Owned(transmission, 0)) d->shiftTime += 0.35f * shift;
        if (Owned(transmission, 1)) d->shiftTime += 0.30f * shift;
        if (Owned(transmission, 4)) d->shiftTime += 0.35f * shift;
        // Half the way to the target per element: from 20 towards 80, one gives 50 and both give
        // 80.
        float lock = (differentialTuned - d->differentialLockCoefficient) * 0.5f;
        if (Owned(transmission, 2)) d->differentialLockCoefficient += lock;
        if (Owned(transmission, 3)) d->differentialLockCoefficient += lock;
    }
    if (axles) {
        Axle& f = axles->frontAxle;
        Axle& r = axles->rearAxle;
        // 12. brakes
        float brake = (brakesTuned - f.brakeFrictionTorque) * BrakesKoef();
        f.brakeFrictionTorque += brake;
        r.brakeFrictionTorque += brake;
        r.handbrakeFrictionTorque += brake;
        // 13. suspension: the front moves towards the targets, the rear copies the front
        float s = SuspensionKoef();
        // A share of 0 keeps the stock value and 1 reaches the target. The rear is overwritten
        // even at 0, so it then takes the front's stock values.
        auto toward = [s](float& x, float target) { x = x + s * (target - x); };
        toward(f.suspensionTravel, suspensionTravelTuned);
        toward(f.suspensionRate, suspensionRateTuned);
        toward(f.bumpRate, bumpRateTuned);
        toward(f.reboundRate, reboundRateTuned);
        toward(f.fastBumpFactor, fastBumpFactorTuned);
        toward(f.fastReboundFactor, fastReboundFactorTuned);
        toward(f.antiRollBarRate, antiRollBarRateTuned);
        r.suspensionTravel = f.suspensionTravel;
        r.suspensionRate = f.suspensionRate;
        r.bumpRate = f.bumpRate;
        r.reboundRate = f.reboundRate;
        r.fastBumpFactor = f.fastBumpFactor;
        r.fastReboundFactor = f.fastReboundFactor;
        r.antiRollBarRate = f.antiRollBarRate;
        // 14. tyres
        if (Owned(tires, 2)) {
            f.tyreType = TyreType::CompetitionFront;
            r.tyreType = TyreType::CompetitionRear;
        } else if (Owned(tires, 1)) {
            f.tyreType = TyreType::SuperSportFront;
            r.tyreType = TyreType::SuperSportRear;
        } else if (Owned(tires, 0)) {
            f.tyreType = TyreType::SportFront;
            r.tyreType = TyreType::SportRear;
        }
    }
    // 15.
    if (d) d->defaultPower = multiplier;
}

// Gear 0 is the first forward gear. A zero entry in the noted defaults falls through to the
// drivetrain, and a gear found in neither gives 0.
float CarUpgrade::GetDefaultGearRatio(int gear) const {
    if (gear >= 0 && size_t(gear) < gearRatiosDefault.size() && gearRatiosDefault[size_t(gear)] != 0.f)
        return gearRatiosDefault[size_t(gear)];
    // Before Init the drivetrain still holds the model's ratios.
    const Drivetrain* d = FindDrivetrain();
    if (d && gear >= 0 && size_t(gear) + 2 < d->gearRatios.size()) return d->gearRatios[size_t(gear) + 2];
    return 0.f;
}

// Has to follow the formula in Init, with the turbo share added on top. With the default values
// and everything owned it gives 1.45 + 0.25 = 1.70.
float CarUpgrade::PowerMultiplierWithTurbo() const {
    return 1.f + powerTuned * EngineKoef() * engineK + powerTuned * EngineBlockKoef() * engineBlockK +
           turboTuned * TurboKoef();
}

float CarUpgrade::Power() const { return PowerMultiplierWithTurbo() * MaxPower(); }

float CarUpgrade::Weight() const {
    // Before Init has noted the start mass, the body still has it.
    float start = startMass;
    // After Init the body is already lighter, so reading its mass then would count the saving
    // twice.
    if (start <= 0)
        if (const Rigidbody* b = FindBody()) start = b->mass;
    return start - massTuned * MassKoef();
}

// A drivetrain of 250 with no elements owned gives (200 - 50) / 700, about 0.21.
float CarUpgrade::TopSpeed() const {
    float pw = PowerMultiplierWithTurbo() * MaxPower();
    return (PowerInfoKoef() * pw * 0.8f + 30.f * TransmissionKoef() + 15.f * NitroKoef() - 50.f) / 700.f;
}

// With 250 power, a weight of 1350, no elements and no all-wheel drive this gives (250 - 50) /
// 1000 = 0.2.
float CarUpgrade::Acceleration() const {
    float pw = PowerMultiplierWithTurbo() * MaxPower();
    return (15.f * DrivetrainKoef() + pw * PowerInfoKoef() * MassInfoKoef() + 20.f * TransmissionKoef() +
            25.f * NitroKoef() + 20.f * SuspensionKoef() + 15.f * TiresKoef() - 50.f) /
           1000.f;
}

// Uses the stock power without the multiplier, so engine and turbo elements leave it unchanged.
// Dividing by the square-root factor softens the effect of power: 1000 counts as 500.
float CarUpgrade::Handling() const {
    float w = MaxPower();
    return (50.f * DrivetrainKoef() + w * MassInfoKoef() / PowerInfoKoef() + 30.f * TransmissionKoef() +
            10.f * NitroKoef() + 100.f * SuspensionKoef() + 40.f * TiresKoef() + 50.f * BrakesKoef() - 50.f) /
           700.f;
}

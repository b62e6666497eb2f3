#include "engine/vehicle/Drivetrain.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Differential.h"
#include "engine/vehicle/TyreModel.h"
#include "engine/vehicle/VehicleConstants.h"
#include "engine/vehicle/Wheel.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kHpToWatts = 745.7f;
constexpr float kDefaultWheelRadius = 0.31f; // m, for a car with no driven wheels
} // namespace

using namespace vehicle;

void Drivetrain::Awake() {
    engine.omega = minRPM * Engine::kRpmToRad;
    gear = gearbox.gear = gearbox.targetGear = std::min(FirstGear(), GearCount() - 1);
    rpm = minRPM;
}

EngineSettings Drivetrain::Settings() const {
    EngineSettings s;
    s.powerWatts = std::max(1.f, maxPower * powerMultiplier * kHpToWatts);
    s.turboWatts = std::max(0.f, maxPower * turboPower * kHpToWatts);
    s.nitroWatts = std::max(0.f, maxPower * 0.1f * nitroPower * kHpToWatts);
    s.minOmega = minRPM * Engine::kRpmToRad;
    s.maxOmega = std::max(maxRPM, minRPM + 500) * Engine::kRpmToRad;
    s.inertia = engineInertia;
    return s;
}

CarTelemetry Drivetrain::Telemetry() const {
    CarTelemetry t;
    t.speed = speed;
    t.speedKmh = speed * 3.6f;
    t.rpm = rpm;
    t.minRPM = minRPM;
    t.maxRPM = maxRPM;
    t.gear = gear;
    t.neutralGear = NeutralGear();
    t.firstGear = FirstGear();
    t.firstReverseGear = FirstReverseGear();
    t.gearCount = GearCount();
    t.automatic = automatic;
    t.shifting = gearbox.shifting;
    return t;
}

void Drivetrain::BeginShift(int to) {
    if (gearbox.StartShift(to, gearRatios)) {
        shiftTriggered = true;
        shiftSoundPlayed = false;
    }
}

void Drivetrain::Shift(int to) { BeginShift(to); }

void Drivetrain::StopCar() {
    if (auto* d = GetObject() ? GetObject()->GetComponent<CarDynamics>() : nullptr) d->StopCar();
    else {
        engine.turbo = turboLevel = 0;
        engine.omega = minRPM * Engine::kRpmToRad;
        rpm = minRPM;
    }
}

void Drivetrain::StartEngine() {
    if (!engine.running) {
        engine.running = true;
        engine.starting = true;
    }
}

float Drivetrain::RevLimitedSpeed(float r) const {
    if (gearRatios.empty()) return 0;
    float top = gearRatios.back() * finalDriveRatio;
    return top > 0 ? maxRPM * Engine::kRpmToRad * r / top : 0;
}

int Drivetrain::DrivenWheels(const CornerWheels& c, Wheel* out[4]) const {
    int n = 0;
    auto add = [&](Wheel* w) {
        if (w) out[n++] = w;
    };
    bool front = driveType != DriveType::RearWheelDrive, rear = driveType != DriveType::FrontWheelDrive;
    if (front) add(c.frontLeft), add(c.frontRight);
    if (rear) add(c.rearLeft), add(c.rearRight);
    return n;
}

void Drivetrain::ChooseGear(GearDecision d, const CornerWheels& corners, float h) {
    // the revs the road speed gives, through the driven wheels' radius
    Wheel* driven[4];
    int nd = DrivenWheels(corners, driven);
    float radius = 0;
    for (int i = 0; i < nd; ++i) radius += driven[i]->radius;
    radius = nd ? radius / float(nd) : kDefaultWheelRadius;
    d.automatic = automatic;
    d.autoReverse = autoReverse;
    d.gear = gear;
    d.roadRpm = std::fabs(ratio * d.forwardSpeed / std::max(0.05f, radius)) / Engine::kRpmToRad;
    d.engineRpm = rpm;
    d.shiftUpRPM = shiftUpRPM;
    d.shiftDownRPM = shiftDownRPM;
    if (std::optional<int> to = gearbox.Choose(gearRatios, d, h)) Shift(*to);
}

float Drivetrain::TractionTorque(const Request& req, const EngineSettings& es, float G, Wheel* const* driven, int nd,
                                 float lock, bool withEngine) const {
    if (!req.tcs || G == 0 || nd == 0 || req.carMass <= 0) return -1.f;
    // The engine torque the driven tyres can put down at their peak, with what it takes to
    // spin the wheels and the engine up at the rate the car then accelerates.
    float hold[4] = {}, peak = 0, speed = 0, radius = 0, inertia = 0;
    int grounded = 0;
    for (int k = 0; k < nd; ++k) {
        const Wheel* w = driven[k];
        if (w->onGround) {
            hold[k] = w->work.muX * w->load;
            speed += std::fabs(w->work.vx);
            ++grounded;
        }
        peak += hold[k];
        radius += w->radius;
        inertia += w->inertia;
    }
    radius /= float(nd);
    if (peak <= 0) return -1.f; // airborne: nothing to measure against
    // The differentials hand the weaker tyre its share, so it spins first: in a fast turn the
    // unloaded inner wheel spins away, loses its sideways grip and the tail steps out. A wheel
    // in the air only spins up on its own inertia while the other drives: it sets no limit.
    auto held = [&](float a, float b, float shareA) {
        return a > 0 && b > 0 ? Differential::HeldTorque(a, b, lock, shareA) : a + b;
    };
    float limited = peak;
    if (nd == 2) limited = held(hold[0], hold[1], 0.5f);
    if (nd == 4) limited = held(held(hold[0], hold[1], 0.5f), held(hold[2], hold[3], 0.5f), kFrontTorqueShare);
    // Slow, a spinning inner wheel does no harm (it helps a tight turn round and a car climb
    // free of a kerb), so there the tyres' whole grip counts.
    float fade = std::clamp((speed / float(grounded) - kTcsSpinAllowedBelow) / (kTcsSpinHeldAbove - kTcsSpinAllowedBelow),
                            0.f, 1.f);
    peak += (limited - peak) * fade;
    float g = std::fabs(G);
    float spun = inertia + (withEngine ? std::max(0.01f, es.inertia) * g * g : 0.f);
    float spinUp = spun * (peak / req.carMass) / (radius * radius);
    return (peak + spinUp) * radius / g * tcsTrim_;
}

bool Drivetrain::Run(float h, const Request& req, const std::vector<Wheel*>& wheels, const CornerWheels& corners,
                     int substeps) {
    EngineSettings es = Settings();
    const std::vector<float>& gr = gearRatios;
    if (gr.empty()) return false;

    // gearbox timing
    float before = ratio;
    if (gearbox.Update(h, shiftTime)) lastGearRatio = before;
    gear = gearbox.gear = std::clamp(gearbox.gear, 0, GearCount() - 1);
    float G = gr[size_t(gear)] * finalDriveRatio;
    ratio = G;

    // which wheels the engine drives
    Wheel* driven[4];
    const int nd = DrivenWheels(corners, driven);
    if (nd == 0) G = 0;
    float lock = std::clamp(differentialLockCoefficient / 100.f, 0.f, 1.f);
    if (req.lockOverride >= 0) lock = req.lockOverride;

    // engine start, nitro, turbo
    if (req.startEngine) StartEngine();
    if (engine.starting && engine.omega >= es.minOmega) engine.starting = false;
    engineStarting = engine.starting;
    float pedalThrottle = std::clamp(req.throttle, 0.f, 1.f) * req.espThrottle;
    if (gearbox.ThrottleCut(shiftTime)) pedalThrottle = 0;
    if (!engine.running) pedalThrottle = 0;
    nitroActive = req.nitro && nitroPower > 0 && nitroDuration > 0 && maxNitroDuration > 0;
    if (nitroActive) {
        pedalThrottle = 1;
        nitroDuration = std::max(0.f, nitroDuration - h);
    } else if (maxNitroDuration > 0) {
        nitroDuration = std::min(maxNitroDuration, nitroDuration + nitroRefillRate * h);
    }
    engine.UpdateTurbo(es, pedalThrottle, h);
    turboLevel = engine.turbo;

    // Traction control: a locked clutch gets the throttle the tyres can take; a slipping one
    // (launch, end of a shift) passes no more torque than that while the engine holds its revs.
    float tcsTorque = TractionTorque(req, es, G, driven, nd, lock, true);
    // a slipping clutch spins up the wheels alone
    float tcsClutch = TractionTorque(req, es, G, driven, nd, lock, false);
    float fullTorque = Engine::FullTorque(es.powerWatts + es.turboWatts * engine.turbo, engine.omega, es.maxOmega);
    if (nitroActive && es.nitroWatts > 0) fullTorque += es.nitroWatts / std::max(engine.omega, es.minOmega);
    float tcsTarget = tcsTorque > 0 && fullTorque > 0 ? std::clamp(tcsTorque / fullTorque, 0.1f, 1.f) : 1.f;
    if (tcsTorque < 0 && req.tcs) tcsTarget = tcsFactor; // airborne: keep what the road allowed
    tcsFactor += (tcsTarget - tcsFactor) * std::min(1.f, h / 0.03f); // eases so the pedal never snaps
    if (!req.tcs) tcsFactor = 1;
    const float driverLocked = pedalThrottle * tcsFactor;
    const float driver = pedalThrottle;
    bool clutchCapped = false;

    float shiftClutch = gearbox.ShiftClutch(shiftTime);
    float pedal = 1 - std::clamp(req.clutch, 0.f, 1.f);
    float capFull = clutchCapacityFactor * Engine::PeakTorque(es.powerWatts + es.turboWatts * engine.turbo, es.maxOmega);
    float cap = capFull * std::min(pedal, shiftClutch);
    float launch = (0.3f + 0.2f * driver) * es.maxOmega;
    float ie = std::max(0.01f, es.inertia);

    const int n = std::max(1, substeps);
    const float dt = h / float(n);
    static const float slope = TyreModel::ShapeSlope(TyreModel::kShapeX);
    // what stays the same over the substeps: the contact's speeds, the load and the curve
    for (Wheel* wh : wheels) {
        Wheel::Work& w = wh->work;
        w.driveTorque = 0;
        w.extraInertia = 0;
        w.fxSum = w.fySum = 0;
        Wheel::Substep& c = w.substep;
        c.slipDenominator = std::max(std::fabs(w.vx), kSlipSpeedFloor);
        c.invSlipDenominator = 1 / c.slipDenominator;
        c.load = wh->onGround ? wh->load : 0.f;
        if (w.alphaPeak != c.alphaPeak) c.alphaPeak = w.alphaPeak, c.tanAlphaPeak = std::tan(w.alphaPeak);
        c.tyre = TyreModel::AtLoad(TyreCurve{w.muX, w.muY, w.kappaPeak, c.tanAlphaPeak}, w.vy * c.invSlipDenominator,
                                   c.load);
        // the curve's steepest slope: damps the spin without changing where it settles
        c.stiffness = w.muX * c.load * slope * wh->radius / (w.kappaPeak * c.slipDenominator);
    }
    bool absAny = false;
    float inputOmega = 0, clutchTorque = 0;
    float theta = driver;

    // the driven list holds whole axles when it holds 2 or 4 wheels: front first
    auto axleSpeed = [&](int a) { return 0.5f * (driven[a]->angularVelocity + driven[a + 1]->angularVelocity); };
    auto inputSpeed = [&]() -> float {
        if (nd == 0) return 0.f;
        if (nd == 2) return axleSpeed(0);
        if (nd == 4) return kFrontTorqueShare * axleSpeed(0) + (1 - kFrontTorqueShare) * axleSpeed(2);
        return driven[0]->angularVelocity;
    };

    for (int s = 0; s < n; ++s) {
        bool slipping = !(clutch.locked && G != 0 && cap > 0);
        float d = slipping ? driver : driverLocked;
        // launch control: with the clutch slipping the throttle holds the launch revs
        if (slipping && G != 0 && !gearbox.shifting && d > 0.05f && engine.omega > launch)
            d *= std::clamp(1 - (engine.omega - launch) / (0.05f * launch), 0.f, 1.f);
        // the clutch open mid-shift: the engine's revs fall to the next gear's
        if (gearbox.shifting && cap <= 0 && nd > 0) {
            float next = gr[size_t(std::clamp(gearbox.targetGear, 0, GearCount() - 1))] * finalDriveRatio;
            float match = std::max(es.minOmega, std::fabs(next * inputSpeed()));
            if (next != 0) engine.omega += (match - engine.omega) * std::min(1.f, dt / 0.06f);
        }
        theta = std::max(d, engine.IdleThrottle(es));
        theta = engine.ApplyLimiter(es, theta);
        float te = engine.Torque(es, theta, nitroActive);
        inputOmega = inputSpeed();
        float win = G * inputOmega; // gearbox input speed seen from the engine
        float tin = 0;
        if (G == 0 || cap <= 0) {
            clutch.locked = false;
            clutchTorque = 0;
            engine.omega += dt / ie * te;
        } else {
            if (clutch.locked) {
                bool stalling = win < es.minOmega * 0.97f && driver < 0.05f;
                if (std::fabs(te) > cap || stalling || win < es.minOmega * 0.8f) clutch.locked = false;
            }
            if (clutch.locked) {
                tin = G * te;
                clutchTorque = te;
                for (int k = 0; k < nd; ++k) driven[k]->work.extraInertia = ie * G * G / float(nd);
            } else {
                bool hold = !gearbox.shifting;
                float target = driver > 0.05f ? launch : es.minOmega;
                float tc;
                if (hold && driver < 0.05f && win < es.minOmega * 1.05f) tc = 0; // open: no creep at rest
                else tc = clutch.SlipTorque(engine.omega, win, te, cap, target, ie, hold);
                if (tcsClutch > 0 && std::fabs(tc) > tcsClutch) {
                    tc = std::copysign(tcsClutch, tc);
                    clutchCapped = true;
                }
                float slipBefore = engine.omega - win;
                float next = engine.omega + dt / ie * (te - tc);
                engine.omega = next;
                clutchTorque = tc;
                tin = G * tc;
                if (std::fabs(tc) > 0 && slipBefore * (next - win) <= 0 && win >= es.minOmega * 0.8f) clutch.locked = true;
            }
        }

        // differentials
        auto axleSplit = [&](float torque, int a) {
            Wheel* l = driven[a];
            Wheel* r = driven[a + 1];
            TorqueSplit t = Differential::Split(torque, l->angularVelocity, r->angularVelocity, l->inertia, dt, lock);
            l->work.driveTorque = t.a;
            r->work.driveTorque = t.b;
        };
        if (nd == 2) {
            axleSplit(tin, 0);
        } else if (nd == 4) {
            TorqueSplit c = Differential::Split(tin, axleSpeed(0), axleSpeed(2), driven[0]->inertia * 2, dt, lock,
                                                kFrontTorqueShare);
            axleSplit(c.a, 0);
            axleSplit(c.b, 2);
        } else if (nd == 1) {
            driven[0]->work.driveTorque = tin;
        }

        // wheels: semi-implicit spin against the tyre curve, then the friction torques
        for (Wheel* wh : wheels) {
            Wheel::Work& w = wh->work;
            Wheel::Substep& c = w.substep;
            float r = wh->radius;
            float I = std::max(0.05f, wh->inertia + w.extraInertia);
            float om = wh->angularVelocity;
            const float fz = c.load;
            float kappa = (om * r - w.vx) * c.invSlipDenominator;
            // ABS lets the brake go while the wheel locks up
            if (req.abs && w.brakeTorque > 0 && fz > 0) {
                if (kappa < kAbsReleaseBelow * w.kappaPeak) w.absFactor = kAbsBrakeShare;
                else if (kappa > kAbsReapplyAbove * w.kappaPeak) w.absFactor = 1;
            } else {
                w.absFactor = 1;
            }
            // the wheel kept its spin since the last substep, so the forces are the ones it ended with
            Vec2 f = s == 0 ? TyreModel::Forces(c.tyre, kappa) : c.force;
            float K = c.stiffness;
            float dtI = dt / I;
            float star = (om + dtI * (w.driveTorque - r * (f.x - K * om))) / (1 + dtI * r * K);
            float tf = w.brakeTorque * w.absFactor + w.handbrakeTorque + w.rollingTorque + w.espTorque;
            float stop = tf * dtI;
            if (std::fabs(star) <= stop) {
                om = 0;
                wh->locked = tf > 0;
            } else {
                om = star - std::copysign(stop, star);
                wh->locked = false;
            }
            wh->angularVelocity = om;
            kappa = (om * r - w.vx) * c.invSlipDenominator;
            f = c.force = TyreModel::Forces(c.tyre, kappa);
            w.fxSum += f.x;
            w.fySum += f.y;
            wh->slipRatio = kappa;
            wh->absActive = w.absFactor < 1;
            if (wh->absActive && req.brake > 0) absAny = true;
        }
        if (clutch.locked && G != 0) engine.omega = G * inputSpeed();
        engine.omega = std::max(0.f, engine.omega);
    }

    for (Wheel* wh : wheels) {
        Wheel::Work& w = wh->work;
        w.fx = w.fxSum / float(n);
        w.fy = w.fySum / float(n);
    }

    // traction control trims on the slip the substeps ended with
    bool tcsOn = false;
    if (req.tcs && G != 0) {
        float worst = 0;
        for (int k = 0; k < nd; ++k) {
            Wheel* wh = driven[k];
            if (wh->onGround) worst = std::max(worst, std::fabs(wh->slipRatio) / wh->work.kappaPeak);
        }
        // integral trim towards just past the peak; quick to cut, slower to give back
        float err = 1.05f - worst;
        float rate = err < 0 ? 6.f : 1.5f;
        tcsTrim_ = std::clamp(tcsTrim_ + rate * err * h, 0.5f, 1.3f);
        tcsOn = (tcsFactor < 0.98f || clutchCapped) && req.throttle > 0.05f;
    } else {
        tcsTrim_ = 1;
    }
    throttle = theta;
    differentialSpeed = inputOmega;
    clutch.position = clutch.locked ? 1.f : (capFull > 0 ? std::min(1.f, std::fabs(clutchTorque) / capFull) : 0.f);
    if (G == 0) clutch.position = 0;
    rpm = engine.omega / Engine::kRpmToRad;
    absTimer_ = absAny ? 0.f : absTimer_ + h;
    lastAbs = absAny;
    return tcsOn;
}

} // namespace engine

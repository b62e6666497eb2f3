#include "engine/vehicle/CarDynamics.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/TyreModel.h"
#include "engine/vehicle/VehicleWorld.h"
#include "engine/vehicle/Wheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kV0 = 3.f;             // slip reference speed floor, m/s
constexpr float kKnee = 0.15f;         // damper knee speed, m/s
constexpr float kStaticSpeed = 0.5f;   // below this a contact holds by static friction
} // namespace

struct StepFrame {
    btRigidBody* b = nullptr;
    btVector3 com;
    btMatrix3x3 basis;
    btVector3 up, fwd, right;
    Vec3 origin{0.f}; // the car object's origin in the world
    Quat rot{1, 0, 0, 0};
    std::uint32_t rayMask = 0;
    float mass = 1;
    float fz0 = 1; // static load per wheel
    btVector3 gravity;
};

CarDynamics::CarDynamics() = default;
CarDynamics::~CarDynamics() {
    if (world_) world_->Remove(this);
}

CarDynamics::CarDynamics(const CarDynamics& o)
    : Component(o), controller(o.controller), automaticSkidMarks(o.automaticSkidMarks), surfaceTable(o.surfaceTable),
      centerOfMass(o.centerOfMass), dragArea(o.dragArea), airDensity(o.airDensity), downforceFront(o.downforceFront),
      downforceRear(o.downforceRear), substeps(o.substeps),
      solverPasses(o.solverPasses), kerbRays(o.kerbRays), wheelRayIgnoredLayers(o.wheelRayIgnoredLayers) {}

void CarDynamics::RemapReferences(const CloneMap& map) { map.Remap(centerOfMass); }

void CarDynamics::OnEnable() {
    if (world_) return;
    world_ = VehicleWorld::Current();
    world_->Add(this);
}

void CarDynamics::OnDisable() {
    if (world_) world_->Remove(this);
    world_.reset();
}

bool CarDynamics::Setup() {
    Object* o = GetObject();
    body_ = o->GetComponent<Rigidbody>();
    axles_ = o->GetComponent<Axles>();
    drivetrain_ = o->GetComponent<Drivetrain>();
    controller_ = o->GetComponent<CarController>();
    if (!body_ || !axles_) return false;
    axles_->FindWheels();
    axles_->Wheels(wheels_);
    if (Object* cog = centerOfMass.Get()) {
        Vec3 local = glm::inverse(o->Rotation()) * (cog->Position() - o->Position());
        if (local != body_->CenterOfMass()) body_->SetCenterOfMass(local);
    }
    body_->neverSleep = !(controller_ && controller_->onlyView);
    body_->collisionDetectionMode = CollisionDetectionMode::Continuous;
    if (controller_) body_->isKinematic = controller_->onlyView;
    if (!body_->EnsureBuilt()) return false;
    btRigidBody* b = body_->BulletBody();
    // fast cars move more than a body length per step at low quality
    b->setCcdMotionThreshold(0.5f);
    b->setCcdSweptSphereRadius(0.4f);
    return !wheels_.empty();
}

void CarDynamics::StopCar() {
    if (body_) body_->Stop();
    for (Wheel* w : wheels_) {
        w->angularVelocity = 0;
        w->slipVelocity = 0;
        w->tyreVelocity = 0;
    }
    if (Drivetrain* d = drivetrain_ ? drivetrain_ : GetObject()->GetComponent<Drivetrain>()) {
        d->engine.turbo = d->turboLevel = 0;
        d->engine.omega = d->minRPM * Engine::kRpmToRad;
        d->rpm = d->minRPM;
        d->gearbox.shifting = false;
        d->gearbox.targetGear = d->gearbox.gear;
        d->clutch.locked = false;
        d->ResetTraction();
    }
    flipTimer_ = 0;
    speed = driftAngle = 0;
}

// ---------------------------------------------------------------- the step

void CarDynamics::CastWheel(Wheel* w, float travel, const StepFrame& f) {
    Wheel::Work& k = w->work;
    float r = w->radius;
    btVector3 hp = ToBt(f.origin + f.rot * k.hardPointLocal);
    btVector3 from = hp + f.up * r;
    float len = travel + 2 * r;
    RaycastHit hit;
    PhysicsWorld& pw = world_->Physics();
    bool got = pw.Raycast(FromBt(from), FromBt(-f.up), hit, len, f.rayMask, QueryTriggers::Ignore, body_);
    if (got && kerbRays) {
        // two more rays at the front and rear of the contact patch catch kerb edges
        for (float dz : {-0.6f * r, 0.6f * r}) {
            RaycastHit h2;
            btVector3 from2 = from + f.fwd * dz;
            float drop = r - std::sqrt(std::max(0.f, r * r - dz * dz));
            if (pw.Raycast(FromBt(from2), FromBt(-f.up), h2, len, f.rayMask, QueryTriggers::Ignore, body_)) {
                h2.distance -= drop;
                if (h2.distance < hit.distance) hit = h2;
            }
        }
    }
    if (!got || hit.distance > len) {
        w->onGround = false;
        w->compression = 0;
        w->load = 0;
        w->groundObject = nullptr;
        k.groundBody = nullptr;
        return;
    }
    w->onGround = true;
    w->compression = len - hit.distance;
    k.point = hit.point;
    k.normal = hit.normal;
    w->contactPoint = hit.point;
    w->contactNormal = hit.normal;
    w->groundObject = hit.object;
    k.groundBody = hit.rigidbody && !hit.rigidbody->isKinematic ? hit.rigidbody : nullptr;
    const PhysicMaterial* mat = nullptr;
    if (auto* mc = dynamic_cast<MeshCollider*>(hit.collider)) mat = mc->MaterialOfTriangle(hit.triangleIndex).get();
    else if (hit.collider) mat = hit.collider->material.get();
    w->surface = &surfaceTable.Lookup(mat);
    w->surfaceType = w->surface->surfaceType;
}

void CarDynamics::PreStep(float h) {
    if (!world_) return;
    if (!body_ || !body_->BulletBody() || wheels_.empty() || !body_->IsActiveAndEnabled()) {
        if (!Setup()) return;
    }
    bool onlyView = controller_ && controller_->onlyView;
    body_->isKinematic = onlyView;
    body_->neverSleep = !onlyView;
    if (onlyView) {
        UpdateVisuals(0.f); // wheels back where the model stands them
        return;
    }

    StepFrame f;
    f.b = body_->BulletBody();
    btRigidBody* b = f.b;
    const btTransform& T = b->getWorldTransform();
    f.com = T.getOrigin();
    f.basis = T.getBasis();
    f.right = f.basis.getColumn(0);
    f.up = f.basis.getColumn(1);
    f.fwd = f.basis.getColumn(2);
    f.rot = FromBt(T.getRotation());
    f.origin = FromBt(f.com) - f.rot * body_->CenterOfMass();
    f.mass = body_->mass;
    f.gravity = ToBt(world_->Physics().Gravity());
    f.fz0 = f.mass * f.gravity.length() / float(std::max<size_t>(1, wheels_.size()));
    int layer = GetObject()->Layer();
    f.rayMask = LayerMask::DefaultRaycastLayers() & ~wheelRayIgnoredLayers;
    for (int l = 0; l < 32; ++l)
        if (!world_->Physics().LayersCollide(layer, l)) f.rayMask &= ~(1u << l);

    Drivetrain* dt = drivetrain_;
    CarTelemetry tel = dt ? dt->Telemetry() : CarTelemetry{};
    tel.speed = speed;
    tel.speedKmh = speed * 3.6f;
    input_.targetGear = tel.gear;
    if (controller_) controller_->Sample(h, tel, input_);
    else input_ = CarInput{};
    bool drift = controller_ && controller_->driftMode;
    bool drag = controller_ && controller_->dragRace;
    bool abs = !controller_ || controller_->ABS;
    bool tcs = !controller_ || controller_->TCS || drag;
    bool esp = controller_ && controller_->ESP && !drift;

    // body velocities
    btVector3 v = b->getLinearVelocity();
    float vf = v.dot(f.fwd);
    float vAbs = v.length();
    float yaw = b->getAngularVelocity().dot(f.up);

    // steering: assists trim the driver's angle
    float steer = input_.steer;
    float beta = vAbs > 3 ? std::atan2(v.dot(-f.right), std::fabs(vf) + 1e-3f) : 0.f;
    if (drift || (controller_ && controller_->controlAssistance)) {
        float maxSteer = std::max(1.f, axles_->frontAxle.maxSteeringAngle) * kDeg2Rad;
        if (vf > 3) steer = Clamp(steer - 0.5f * beta / maxSteer, -1, 1);
    }

    // --- rays and suspension ---
    Object* root = GetObject();
    for (Wheel* w : wheels_) {
        Object* wo = w->GetObject();
        w->work.hardPointLocal = wo->Parent() == root ? wo->LocalPosition()
                                                      : glm::inverse(root->Rotation()) * (wo->Position() - root->Position());
    }
    auto axleOf = [&](Wheel* w) -> const Axle& {
        const Axle* a = axles_->AxleOf(w);
        return a ? *a : axles_->frontAxle;
    };
    grounded = false;
    for (Wheel* w : wheels_) {
        const Axle& a = axleOf(w);
        float steerDeg = a.maxSteeringAngle * steer;
        if (steerAssistance(a)) steerDeg *= Clamp(12.f / std::max(vAbs, 0.1f), 0.2f, 1.f);
        if (drag) steerDeg = Clamp(steerDeg, -3.f, 3.f);
        w->steerAngle = steerDeg;
        w->camber = a.camber;
        CastWheel(w, a.suspensionTravel, f);
        grounded |= w->onGround;
    }

    const size_t n = wheels_.size();
    float loads[8] = {};
    // each axle's share of the weight at rest, from where the centre of mass sits between them
    float frontShare = 0.5f;
    if (axles_->frontAxle.leftWheel && axles_->rearAxle.leftWheel) {
        float zf = axles_->frontAxle.leftWheel->work.hardPointLocal.z;
        float zr = axles_->rearAxle.leftWheel->work.hardPointLocal.z;
        if (std::fabs(zf - zr) > 0.1f) frontShare = Clamp((body_->CenterOfMass().z - zr) / (zf - zr), 0.1f, 0.9f);
    }
    float weight = f.mass * f.gravity.length();
    // all suspension forces from the same body velocities, so no wheel goes first
    for (size_t i = 0; i < n && i < 8; ++i) {
        Wheel* w = wheels_[i];
        Wheel::Work& k = w->work;
        if (!w->onGround) continue;
        const Axle& a = axleOf(w);
        float s = a.suspensionTravel;
        float x = w->compression;
        btVector3 nrm = ToBt(k.normal);
        btVector3 gv = k.groundBody ? ToBt(k.groundBody->GetPointVelocity(k.point)) : btVector3(0, 0, 0);
        float vc = -(b->getVelocityInLocalPoint(ToBt(k.point) - f.com) - gv).dot(nrm);
        // the preload comes in over the first millimetres of contact, so touching down is soft
        float share = &a == &axles_->frontAxle ? frontShare : &a == &axles_->rearAxle ? 1 - frontShare : 0.5f;
        float preload = std::min(a.Preload(0.5f * weight * share), 20 * a.suspensionRate * x);
        float fk = a.suspensionRate * x + preload + 10 * a.suspensionRate * std::max(0.f, x - 0.9f * s);
        bool bump = vc > 0;
        float c = bump ? a.bumpRate : a.reboundRate;
        float fast = bump ? a.fastBumpFactor : a.fastReboundFactor;
        float av = std::fabs(vc);
        float fc = std::copysign(c * (std::min(av, kKnee) + fast * std::max(0.f, av - kKnee)), vc);
        // anti-roll bar against the other wheel of the axle; an airborne wheel counts as 0
        float arb = 0;
        Wheel* other = a.leftWheel == w ? a.rightWheel.Get() : a.rightWheel == w ? a.leftWheel.Get() : nullptr;
        if (other) arb = a.antiRollBarRate * (x - (other->onGround ? other->compression : 0.f));
        loads[i] = std::max(0.f, fk + fc + arb);
    }
    for (size_t i = 0; i < n && i < 8; ++i) {
        Wheel* w = wheels_[i];
        Wheel::Work& k = w->work;
        const Axle& a = axleOf(w);
        if (!w->onGround) {
            k.vx = k.vy = 0;
            continue;
        }
        float s = a.suspensionTravel;
        float x = w->compression;
        float fs = loads[i];
        btVector3 p = ToBt(k.point), nrm = ToBt(k.normal);
        btVector3 rel = p - f.com;
        auto groundVel = [&]() {
            return k.groundBody ? ToBt(k.groundBody->GetPointVelocity(k.point)) : btVector3(0, 0, 0);
        };
        b->applyImpulse(nrm * (fs * h), rel);
        if (k.groundBody && k.groundBody->BulletBody())
            k.groundBody->BulletBody()->applyImpulse(-nrm * (fs * h), p - k.groundBody->BulletBody()->getCenterOfMassPosition());
        // hard stop at full bump
        if (x >= s) {
            float vc2 = -(b->getVelocityInLocalPoint(rel) - groundVel()).dot(nrm);
            if (vc2 > 0) {
                float meff = 1.f / std::max(1e-6f, b->computeImpulseDenominator(p, nrm));
                b->applyImpulse(nrm * (meff * vc2), rel);
            }
        }
        w->load = fs;
        w->rimScraping = x >= s && (x - s) > 0.35f * w->radius;
    }
    for (size_t i = 0; i < n && i < 8; ++i) {
        Wheel* w = wheels_[i];
        Wheel::Work& k = w->work;
        const Axle& a = axleOf(w);
        if (!w->onGround) continue;
        float fs = w->load;
        btVector3 nrm = ToBt(k.normal);
        btVector3 rel = ToBt(k.point) - f.com;
        auto groundVel = [&]() {
            return k.groundBody ? ToBt(k.groundBody->GetPointVelocity(k.point)) : btVector3(0, 0, 0);
        };
        // tyre frame and contact velocity
        float sr = w->steerAngle * kDeg2Rad;
        btVector3 fw = f.fwd * std::cos(sr) + f.right * std::sin(sr);
        btVector3 tx = fw - nrm * nrm.dot(fw);
        if (tx.length2() < 1e-8f) tx = f.fwd;
        tx.normalize();
        btVector3 ty = nrm.cross(tx);
        k.tx = FromBt(tx);
        k.ty = FromBt(ty);
        btVector3 vp = b->getVelocityInLocalPoint(rel) - groundVel();
        k.vx = vp.dot(tx);
        k.vy = vp.dot(ty);

        // grip of this tyre on this ground
        TyreParams tp = TyreModel::Params(a.tyreType);
        const MyPhysicMaterial& surf = w->surface ? *w->surface : surfaceTable.Lookup(nullptr);
        float lLoad = Clamp(1 - 0.12f * (fs / f.fz0 - 1), 0.7f, 1.1f);
        float pr = a.tyrePressure / std::max(1.f, a.optimalTyrePressure);
        float lP = std::max(0.8f, 1 - 0.6f * (pr - 1) * (pr - 1));
        float g = a.camber + 1.5f;
        float lG = std::max(0.9f, 1 - 0.004f * g * g);
        float mu = tp.mu * surf.grip * lLoad * lP * lG;
        k.muX = mu * a.forwardGripFactor;
        k.muY = mu * a.sidewaysGripFactor;
        k.kappaPeak = tp.kappaPeak;
        k.alphaPeak = tp.alphaPeak;
        bool rear = &a == &axles_->rearAxle;
        if (drift && rear) {
            k.muY *= 0.85f;
            k.alphaPeak *= 1.3f;
        }
        k.staticFriction = surf.staticFriction * surf.grip;
        k.rollingTorque = surf.rollingFriction * fs * w->radius * std::sqrt(1.f / std::max(0.25f, pr));
    }

    // brakes
    for (Wheel* w : wheels_) {
        const Axle& a = axleOf(w);
        w->work.brakeTorque = a.brakeFrictionTorque * input_.brake;
        w->work.handbrakeTorque = a.handbrakeFrictionTorque * input_.handbrake;
        w->work.espTorque = 0;
        if (!w->onGround) w->work.rollingTorque = 0;
    }

    // ESP: brake one wheel when the yaw rate runs away from what the steering asks
    float espThrottle = 1;
    bool espOn = false;
    if (esp && vf > 5 && n >= 4) {
        float delta = axles_->frontAxle.maxSteeringAngle * steer * kDeg2Rad;
        float target = vf * delta / (wheelbase_ * (1 + vf * vf / 400.f));
        float limit = 0.85f * wheels_[0]->work.muY * 9.81f / vf;
        target = Clamp(target, -limit, limit);
        float err = yaw - target;
        if (std::fabs(err) > 0.05f + 0.1f * std::fabs(target)) {
            espOn = true;
            espThrottle = 0.5f;
            bool oversteer = std::fabs(yaw) > std::fabs(target) && yaw * target >= 0;
            bool right = (oversteer ? yaw : target) > 0;
            // oversteer: the outer front; understeer: the inner rear
            Wheel* wh = oversteer ? (right ? wheels_[0] : wheels_[1]) : (right ? wheels_[3] : wheels_[2]);
            wh->work.espTorque = 3000 * std::fabs(err);
        }
    }

    // --- drivetrain substeps ---
    bool tcsOn = false;
    if (dt) {
        // gear choice first: automatic shifting, direction changes, or the driver's gear
        // the revs the road speed gives, through the driven wheels' radius
        float driveRadius = 0;
        int drivenCount = 0;
        for (size_t i = 0; i < n; ++i) {
            bool front = i < 2;
            bool driven = dt->driveType == DriveType::AllWheelDrive ||
                          (front == (dt->driveType == DriveType::FrontWheelDrive));
            if (driven) driveRadius += wheels_[i]->radius, ++drivenCount;
        }
        driveRadius = drivenCount ? driveRadius / float(drivenCount) : 0.31f;
        float roadRpm = std::fabs(dt->ratio * vf / std::max(0.05f, driveRadius)) / Engine::kRpmToRad;
        float physT = controller_ ? controller_->throttleInput : input_.throttle;
        float physB = controller_ ? controller_->brakeInput : input_.brake;
        if (dt->automatic) {
            int neutral = dt->NeutralGear(), first = dt->FirstGear(), rev = dt->FirstReverseGear();
            int gear = dt->gearbox.shifting ? dt->gearbox.targetGear : dt->gear;
            bool slow = std::fabs(vf) < 1;
            if (gear >= first) {
                reverseHold_ = slow && physB > 0.5f && physT < 0.1f ? reverseHold_ + h : 0.f;
                if (dt->autoReverse && rev >= 0 && reverseHold_ >= 0.3f) {
                    dt->Shift(rev);
                    reverseHold_ = 0;
                } else if (!dt->gearbox.shifting) {
                    int to = Gearbox::AutomaticChoice(gear, dt->gearRatios, roadRpm, dt->rpm, input_.throttle,
                                                      dt->shiftUpRPM, dt->shiftDownRPM);
                    if (to >= 0) dt->Shift(to);
                }
            } else if (gear < neutral) {
                reverseHold_ = slow && physT > 0.5f && physB < 0.1f ? reverseHold_ + h : 0.f;
                if (reverseHold_ >= 0.3f) {
                    dt->Shift(first);
                    reverseHold_ = 0;
                }
            } else if (physT > 0.1f) {
                dt->Shift(first);
            }
        } else if (input_.targetGear != (dt->gearbox.shifting ? dt->gearbox.targetGear : dt->gear)) {
            dt->Shift(input_.targetGear);
        }
        Drivetrain::Request req;
        req.throttle = input_.throttle;
        req.brake = input_.brake;
        req.handbrake = input_.handbrake;
        req.clutch = input_.clutch;
        req.nitro = input_.nitro;
        req.abs = abs;
        req.tcs = tcs;
        req.espThrottle = espThrottle;
        req.lockOverride = drift ? 0.6f : -1.f;
        req.startEngine = input_.startEngine;
        req.carMass = f.mass;
        tcsOn = dt->Run(h, req, wheels_.data(), int(n), substeps);
    } else {
        Drivetrain::Request req;
        req.brake = input_.brake;
        req.handbrake = input_.handbrake;
        Drivetrain free;
        free.driveType = DriveType::RearWheelDrive;
        free.gearRatios = {0.f};
        tcsOn = free.Run(h, req, wheels_.data(), int(n), substeps);
    }
    if (controller_) {
        controller_->TCSTriggered = tcsOn && input_.throttle > 0.05f;
        controller_->ABSTriggered = dt && dt->lastAbs;
        controller_->ESPTriggered = espOn;
    }

    SolveTyres(h, f);

    // aero drag at the centre of mass
    btVector3 vel = b->getLinearVelocity();
    float sp = vel.length();
    if (sp > 0.01f) b->applyCentralImpulse(-vel * (0.5f * airDensity * dragArea * sp * h));
    // downforce at the middle of each axle
    float along = vel.dot(f.fwd);
    float q = 0.5f * airDensity * along * along * h;
    for (const Axle* a : {&axles_->frontAxle, &axles_->rearAxle}) {
        float cl = a == &axles_->frontAxle ? downforceFront : downforceRear;
        Wheel* l = a->leftWheel.Get();
        Wheel* r = a->rightWheel.Get();
        if (cl <= 0 || !l || !r) continue;
        Vec3 mid = 0.5f * (l->work.hardPointLocal + r->work.hardPointLocal) - body_->CenterOfMass();
        b->applyImpulse(-f.up * (q * cl), ToBt(f.rot * mid));
    }
}

bool CarDynamics::steerAssistance(const Axle&) const { return controller_ && controller_->steerAssistance; }

void CarDynamics::SolveTyres(float h, const StepFrame& f) {
    btRigidBody* b = f.b;
    struct Row {
        Wheel* w;
        btVector3 rel, tx, ty;
        float lx = 0, ly = 0;   // accumulated impulses
        float loX, hiX, loY, hiY;
        float circle = -1;      // friction circle radius of a static contact, -1 = rolling
        float I;
        bool locked;
        bool freeRoll;
        float gx, gy;           // gravity's share along the ground over the step
    };
    Row rows[8];
    int count = 0;
    for (Wheel* w : wheels_) {
        if (!w->onGround || count == 8) continue;
        Wheel::Work& k = w->work;
        Row r;
        r.w = w;
        r.rel = ToBt(k.point) - f.com;
        r.tx = ToBt(k.tx);
        r.ty = ToBt(k.ty);
        r.I = std::max(0.05f, w->inertia + k.extraInertia);
        float fz = w->load;
        float tf = k.brakeTorque * k.absFactor + k.handbrakeTorque + k.rollingTorque + k.espTorque;
        r.locked = w->angularVelocity == 0 && tf > 0;
        float contact = std::sqrt(k.vx * k.vx + k.vy * k.vy);
        bool slowWheel = std::fabs(w->angularVelocity * w->radius) < kStaticSpeed;
        r.gx = f.gravity.dot(r.tx) * h;
        r.gy = f.gravity.dot(r.ty) * h;
        r.freeRoll = false;
        if (contact < kStaticSpeed && (r.locked || slowWheel)) {
            r.circle = k.staticFriction * fz * h;
            // a slow free wheel just rolls along; a held one grips up to its brake torque
            r.freeRoll = !r.locked && std::fabs(k.driveTorque) < 1.f;
            // (a free wheel's rolling resistance still slows it: a small brake on the contact)
            float lim = std::min(r.circle, tf * h / w->radius);
            r.loX = -lim, r.hiX = lim;
            r.loY = -r.circle, r.hiY = r.circle;
        } else {
            r.loX = std::min(0.f, k.fx * h), r.hiX = std::max(0.f, k.fx * h);
            r.loY = std::min(0.f, k.fy * h), r.hiY = std::max(0.f, k.fy * h);
        }
        // the substeps already turned the wheel by the curve force; the solve applies it for real
        if (!r.locked && !r.freeRoll) w->angularVelocity += k.fx * h * w->radius / r.I;
        rows[count++] = r;
    }

    // resting contacts converge slower; they are cheap, so give them more passes
    bool anyStatic = false;
    for (int i = 0; i < count; ++i) anyStatic |= rows[i].circle >= 0;
    int passes = anyStatic ? solverPasses * 4 : solverPasses;
    for (int pass = 0; pass < passes; ++pass) {
        for (int j = 0; j < count; ++j) {
            Row& r = rows[pass % 2 == 0 ? j : count - 1 - j];
            Wheel* w = r.w;
            Wheel::Work& k = w->work;
            btVector3 gv = k.groundBody ? ToBt(k.groundBody->GetPointVelocity(k.point)) : btVector3(0, 0, 0);
            btVector3 vp = b->getVelocityInLocalPoint(r.rel) - gv;
            // longitudinal: slip of the contact against the tyre's surface speed
            float wheelTerm = r.locked || r.freeRoll ? 0.f : w->angularVelocity * w->radius;
            float sx = vp.dot(r.tx) + r.gx - wheelTerm;
            float denomX = b->computeImpulseDenominator(b->getCenterOfMassPosition() + r.rel, r.tx) +
                           (r.locked || r.freeRoll ? 0.f : w->radius * w->radius / r.I);
            float dx = -sx / std::max(1e-6f, denomX);
            float nx = std::clamp(r.lx + dx, r.loX, r.hiX);
            dx = nx - r.lx;
            // lateral
            float sy = vp.dot(r.ty) + r.gy;
            float denomY = b->computeImpulseDenominator(b->getCenterOfMassPosition() + r.rel, r.ty);
            float dy = -sy / std::max(1e-6f, denomY);
            float ny = std::clamp(r.ly + dy, r.loY, r.hiY);
            if (r.circle >= 0) {
                float len = std::sqrt(nx * nx + ny * ny);
                if (len > r.circle && len > 0) {
                    nx *= r.circle / len;
                    ny *= r.circle / len;
                }
                dx = nx - r.lx;
            }
            dy = ny - r.ly;
            r.lx = nx;
            r.ly = ny;
            btVector3 imp = r.tx * dx + r.ty * dy;
            b->applyImpulse(imp, r.rel);
            if (k.groundBody && k.groundBody->BulletBody()) {
                btRigidBody* g = k.groundBody->BulletBody();
                g->applyImpulse(-imp, b->getCenterOfMassPosition() + r.rel - g->getCenterOfMassPosition());
            }
            if (!r.locked && !r.freeRoll) w->angularVelocity -= dx * w->radius / r.I;
        }
    }

    for (int i = 0; i < count; ++i) {
        Row& r = rows[i];
        Wheel* w = r.w;
        Wheel::Work& k = w->work;
        btVector3 vp = b->getVelocityInLocalPoint(r.rel);
        float vx = vp.dot(r.tx), vy = vp.dot(r.ty);
        if (r.freeRoll) w->angularVelocity = (vx + r.gx) / w->radius;
        float sx = vx - w->angularVelocity * w->radius;
        w->slipVelocity = std::sqrt(sx * sx + vy * vy);
        w->slipAngle = std::atan2(vy, std::max(std::fabs(vx), kV0));
        k.fx = r.lx / h;
        k.fy = r.ly / h;
    }
}

void CarDynamics::PostStep(float h) {
    if (!world_ || !body_ || !body_->BulletBody()) return;
    Drivetrain* dt = drivetrain_;
    btRigidBody* b = body_->BulletBody();
    const btTransform& T = b->getWorldTransform();
    btVector3 up = T.getBasis().getColumn(1), fwd = T.getBasis().getColumn(2), right = T.getBasis().getColumn(0);
    btVector3 v = b->getLinearVelocity();
    speed = v.dot(fwd);
    yawRate = b->getAngularVelocity().dot(up);
    driftAngle = v.length() > 3 ? std::atan2(v.dot(-right), v.dot(fwd)) * kRad2Deg : 0.f;

    // collision impulse: the largest of this frame's steps
    collisionImpulse = body_->ContactImpulseLastStep();
    std::uint64_t frame = Time::FrameCount();
    if (frame != impulseFrame_) {
        impulseFrame_ = frame;
        lastCollisionImpulse = 0;
    }
    lastCollisionImpulse = std::max(lastCollisionImpulse, collisionImpulse);

    for (Wheel* w : wheels_) w->tyreVelocity = w->angularVelocity * w->radius;

    bool upshift = false;
    if (dt) {
        dt->speed = speed;
        dt->driftAngle = driftAngle;
        dt->lastCollisionImpulse = lastCollisionImpulse;
        upshift = dt->Shifting() && dt->gearbox.shiftTimer <= h * 1.01f && dt->gearbox.targetGear > dt->gear;
    }
    if (controller_) {
        controller_->speedKmh = speed * 3.6f;
        controller_->AfterStep(h, upshift, dt ? dt->rpm / std::max(1.f, dt->maxRPM) : 0.f);
    }

    // auto-flip: a car on its side or roof, nearly still, for two seconds
    if (controller_ && controller_->autoFlip && !controller_->onlyView) {
        float upness = up.dot(btVector3(0, 1, 0));
        if (upness < 0.2f && v.length() < 1) flipTimer_ += h;
        else flipTimer_ = 0;
        if (flipTimer_ >= 2) {
            Object* o = GetObject();
            Vec3 f = FromBt(fwd);
            f.y = 0;
            if (glm::length(f) < 1e-3f) f = FromBt(up) * -1.f, f.y = 0;
            if (glm::length(f) < 1e-3f) f = Vec3(0, 0, 1);
            o->SetRotation(LookRotation(glm::normalize(f)));
            o->SetPosition(o->Position() + Vec3(0, 0.5f, 0));
            StopCar();
            flipTimer_ = 0;
        }
    }
    if (!sagChecked_ && axles_) {
        sagChecked_ = true;
        float share = body_->mass * 9.81f / float(std::max<size_t>(1, wheels_.size()));
        for (const Axle* a : {&axles_->frontAxle, &axles_->rearAxle})
            if (a->leftWheel && a->StaticSag(share) > 0.6f * a->suspensionTravel)
                Log::Warning("suspension sags over 60% of its travel: " + GetObject()->Name());
        if (axles_->frontAxle.leftWheel && axles_->rearAxle.leftWheel)
            wheelbase_ = std::max(0.5f, std::fabs(axles_->frontAxle.leftWheel->GetObject()->LocalPosition().z -
                                                  axles_->rearAxle.leftWheel->GetObject()->LocalPosition().z));
    }
    UpdateVisuals(h);
}

void CarDynamics::UpdateVisuals(float h) {
    for (Wheel* w : wheels_) {
        Object* wo = w->GetObject();
        const Axle* a = axles_->AxleOf(w);
        float travel = a ? a->suspensionTravel : 0.2f;
        if (!w->model) w->model = wo->Find("wheel");
        if (!w->caliper) w->caliper = wo->Find("brake");
        Wheel::Work& k = w->work;
        if (!k.basesTaken) {
            k.basesTaken = true;
            if (Object* m = w->model.Get()) {
                k.modelBase = m->LocalPosition();
                k.modelBaseRotation = m->LocalRotation();
            }
            if (Object* c = w->caliper.Get()) k.caliperBase = c->LocalPosition();
        }
        // A car that is only shown casts no rays: its wheels stay where the model put them
        // (standing on the floor) instead of hanging at full drop.
        bool shown = controller_ && controller_->onlyView;
        float drop = shown ? 0.f : travel - std::min(w->onGround ? w->compression : 0.f, travel);
        Vec3 e = wo->LocalEulerAngles();
        wo->SetLocalEulerAngles(Vec3(0, w->steerAngle, e.z));
        k.spin = std::fmod(k.spin + w->angularVelocity * h * kRad2Deg, 360.f);
        if (Object* m = w->model.Get()) {
            m->SetLocalPosition(k.modelBase - Vec3(0, drop, 0));
            // Spin about the axle, keeping how the model was turned (right wheels face outwards).
            m->SetLocalRotation(AngleAxis(k.spin, {1, 0, 0}) * k.modelBaseRotation);
        }
        if (Object* c = w->caliper.Get()) c->SetLocalPosition(k.caliperBase - Vec3(0, drop, 0));
    }
}

} // namespace engine

/*
 * Advances one car on a Bullet rigid body, in two halves around the physics step. PreStep takes a
 * StepFrame from the body, then reads the driver, casts the wheel rays, pushes the springs,
 * prepares the tyres, runs the drivetrain, solves the tyre forces and adds the aero impulses.
 * PostStep reads the body again to publish speeds and drift angle, flip a stranded car and pose
 * the wheel models. The stages hand results to each other through each Wheel and its work record,
 * so their order matters: loads need compressions, grip needs loads, and the solver comes after
 * all of them.
 */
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
#include "engine/vehicle/StabilityControl.h"
#include "engine/vehicle/VehicleConstants.h"
#include "engine/vehicle/VehicleWorld.h"
#include "engine/vehicle/Wheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using namespace vehicle;

// What one step of one car works from.
struct CarDynamics::StepFrame {
    btRigidBody* b = nullptr;
    btVector3 com;
    btMatrix3x3 basis;
    btVector3 up, fwd, right;
    Vec3 origin{0.f}; // the car object's origin in the world
    Quat rot{1, 0, 0, 0};
    std::uint32_t rayMask = 0;
    float mass = 1;
    float fz0 = 1;    // static load per wheel, N
    btVector3 gravity;
    float g = 9.81f;  // m/s^2
    btVector3 v;      // body velocity
    float vf = 0;     // m/s along the car
    // Length of the whole velocity, so it is never negative; the member CarDynamics::speed is the
    // signed forward part instead.
    float speed = 0;  // m/s
    float yawRate = 0;
    // this step's driver and assists
    float steer = 0;
    // The defaults equal what SampleDriver sets for a car without a controller.
    bool drift = false, abs = true, tcs = true, esp = false;
};

CarDynamics::CarDynamics() = default;
CarDynamics::~CarDynamics() {
    // A set world_ means the car is still registered, so it must leave the world before its memory
    // goes.
    if (world_) world_->Remove(this);
}

// Copies settings only. Component pointers, wheels and the world registration start empty, so the
// clone finds its own parts in Setup and registers in its own OnEnable.
CarDynamics::CarDynamics(const CarDynamics& o)
    : Component(o), controller(o.controller), automaticSkidMarks(o.automaticSkidMarks), surfaceTable(o.surfaceTable),
      centerOfMass(o.centerOfMass), dragArea(o.dragArea), airDensity(o.airDensity), downforceFront(o.downforceFront),
      downforceRear(o.downforceRear), substeps(o.substeps),
      solverPasses(o.solverPasses), kerbRays(o.kerbRays), wheelRayIgnoredLayers(o.wheelRayIgnoredLayers) {}

// The copied reference still names the source car's object, so it has to go through the clone map.
void CarDynamics::RemapReferences(const CloneMap& map) { map.Remap(centerOfMass); }

void CarDynamics::OnEnable() {
    // Keeps a second enable from registering the car twice.
    if (world_) return;
    world_ = VehicleWorld::Current();
    world_->Add(this);
}

void CarDynamics::OnDisable() {
    if (world_) world_->Remove(this);
    // An empty world_ also makes PreStep and PostStep return early, and lets the next OnEnable
    // register again.
    world_.reset();
}

// Finds the sibling components and prepares the body. Body, axles and at least one wheel are
// required; drivetrain and controller may be missing. ReadyToStep calls it again on later steps
// until it succeeds, so it has to stay repeatable.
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
        // Undoing the car's rotation turns the world offset into body space. An equal value is not
        // written again when Setup repeats.
        Vec3 local = glm::inverse(o->Rotation()) * (cog->Position() - o->Position());
        if (local != body_->CenterOfMass()) body_->SetCenterOfMass(local);
    }
    body_->neverSleep = !(controller_ && controller_->onlyView);
    body_->collisionDetectionMode = CollisionDetectionMode::Continuous;
    if (controller_) body_->isKinematic = controller_->onlyView;
    if (!body_->EnsureBuilt()) return false;
    btRigidBody* b = body_->BulletBody();
    // fast cars move more than a body length per step at low quality
    b->setCcdMotionThreshold(kCcdMotionThreshold);
    b->setCcdSweptSphereRadius(kCcdSweptSphereRadius);
    return !wheels_.empty();
}

void CarDynamics::StopCar() {
    if (body_) body_->Stop();
    for (Wheel* w : wheels_) {
        w->angularVelocity = 0;
        w->slipVelocity = 0;
        w->tyreVelocity = 0;
    }
    // Falls back to a lookup because drivetrain_ is empty until Setup has run.
    if (Drivetrain* d = drivetrain_ ? drivetrain_ : GetObject()->GetComponent<Drivetrain>()) {
        d->engine.turbo = d->turboLevel = 0;
        d->engine.omega = d->minRPM * Engine::kRpmToRad;
        d->rpm = d->minRPM;
        d->gearbox.shifting = false;
        // Aiming at the gear already engaged drops a half-done shift instead of finishing it.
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
    // The ray starts one radius above the hard point and ends at the bottom of the tyre at full
    // drop. With radius 0.35 and travel 0.2 it is 0.9 long, and ground at 0.75 gives a compression
    // of 0.15.
    float len = travel + 2 * r;
    RaycastHit hit;
    bool got = wheelRays_.Raycast(FromBt(from), FromBt(-f.up), hit, len);
    if (got && kerbRays) {
        // two more rays at the front and rear of the contact patch catch kerb edges
        for (float dz : {-kKerbRayOffset * r, kKerbRayOffset * r}) {
            RaycastHit h2;
            btVector3 from2 = from + f.fwd * dz;
            float drop = r - std::sqrt(std::max(0.f, r * r - dz * dz));
            if (wheelRays_.Raycast(FromBt(from2), FromBt(-f.up), h2, len)) {
                h2.distance -= drop;
                if (h2.distance < hit.distance) hit = h2;
            }
        }
    }
    // An airborne wheel keeps its last contact point, normal and surface; only the fields cleared
    // here are reset, so readers must check onGround first.
    if (!got || hit.distance > len) {
        w->onGround = false;
        w->compression = 0;
        w->load = 0;
        w->groundObject = nullptr;
        k.groundBody = nullptr;
        return;
    }
    w->onGround = true;
    // Can exceed the suspension travel; ApplySuspension treats that as full bump.
    w->compression = len - hit.distance;
    k.point = hit.point;
    k.normal = hit.normal;
    w->contactPoint = hit.point;
    w->contactNormal = hit.normal;
    w->groundObject = hit.object;
    // Kinematic bodies count as fixed ground: they take no reaction impulse and their contact
    // velocity is taken as zero.
    k.groundBody = hit.rigidbody && !hit.rigidbody->isKinematic ? hit.rigidbody : nullptr;
    const PhysicMaterial* mat = nullptr;
    // a triangle index comes only with a mesh collider
    if (hit.triangleIndex >= 0) mat = static_cast<MeshCollider*>(hit.collider)->MaterialOfTriangle(hit.triangleIndex).get();
    else if (hit.collider) mat = hit.collider->material.get();
    // The wheel holds the address of the entry, not a copy, and PrepareTyres reads it later in the
    // step.
    w->surface = &surfaceTable.Lookup(mat);
    w->surfaceType = w->surface->surfaceType;
}

bool CarDynamics::ReadyToStep() {
    if (!world_) return false;
    // Covers the first step as well as a body or wheel list that has since gone missing.
    if (!body_ || !body_->BulletBody() || wheels_.empty() || !body_->IsActiveAndEnabled()) {
        if (!Setup()) return false;
    }
    bool onlyView = controller_ && controller_->onlyView;
    // Written every step, so a change of onlyView takes effect at the next one. A car without a
    // controller counts as driven.
    body_->isKinematic = onlyView;
    body_->neverSleep = !onlyView;
    if (onlyView) {
        UpdateVisuals(0.f); // wheels back where the model stands them
        return false;
    }
    return true;
}

// Snapshot from before this step's impulses. Later stages that need the velocity as changed by
// earlier impulses ask the Bullet body again instead of using v.
CarDynamics::StepFrame CarDynamics::Frame() const {
    StepFrame f;
    f.b = body_->BulletBody();
    btRigidBody* b = f.b;
    const btTransform& T = b->getWorldTransform();
    f.com = T.getOrigin();
    f.basis = T.getBasis();
    // The columns of the basis are the car's own x, y and z axes expressed in the world.
    f.right = f.basis.getColumn(0);
    f.up = f.basis.getColumn(1);
    f.fwd = f.basis.getColumn(2);
    f.rot = FromBt(T.getRotation());
    // Bullet places a body's transform at its centre of mass, so the object's origin is found by
    // taking off the rotated offset.
    f.origin = FromBt(f.com) - f.rot * body_->CenterOfMass();
    f.mass = body_->mass;
    f.gravity = ToBt(world_->Physics().Gravity());
    f.g = f.gravity.length();
    // Even split over the wheels: 1200 kg at 9.81 on four wheels gives 2943 N each. The maximum
    // guards against dividing by zero.
    f.fz0 = f.mass * f.g / float(std::max<size_t>(1, wheels_.size()));
    int layer = GetObject()->Layer();
    f.rayMask = LayerMask::DefaultRaycastLayers() & ~wheelRayIgnoredLayers;
    // Wheels must not stand on something the car's body passes through, so layers that don't
    // collide with the car's layer leave the mask.
    for (int l = 0; l < 32; ++l)
        if (!world_->Physics().LayersCollide(layer, l)) f.rayMask &= ~(1u << l);
    f.v = b->getLinearVelocity();
    f.vf = f.v.dot(f.fwd);
    f.speed = f.v.length();
    f.yawRate = b->getAngularVelocity().dot(f.up);
    return f;
}

void CarDynamics::SampleDriver(float h, StepFrame& f) {
    CarTelemetry tel = drivetrain_ ? drivetrain_->Telemetry() : CarTelemetry{};
    // The speed the driver sees is the one PostStep stored after the previous step.
    tel.speed = speed;
    tel.speedKmh = speed * 3.6f;
    // Filled in beforehand, so a controller that leaves the field alone asks for the gear already
    // engaged.
    input_.targetGear = tel.gear;
    if (controller_) controller_->Sample(h, tel, input_);
    else input_ = CarInput{};
    f.drift = controller_ && controller_->DriftMode();
    f.abs = !controller_ || controller_->AbsOn();
    f.tcs = !controller_ || controller_->TcsOn();
    f.esp = controller_ && controller_->EspOn();
    // steering: assists trim the driver's angle
    f.steer = input_.steer;
    if (controller_) {
        // Slide angle in radians, positive when sliding left: 5 m/s left at 10 m/s forward gives
        // about 0.46. The absolute value keeps it within a quarter turn when reversing, and near
        // standstill it is zero because the direction of a tiny velocity means nothing.
        float slide = f.speed > kSlideAngleMinSpeed ? std::atan2(f.v.dot(-f.right), std::fabs(f.vf) + 1e-3f) : 0.f;
        f.steer = controller_->CounterSteer(f.steer, slide, f.vf, axles_->frontAxle.maxSteeringAngle);
    }
}

// Two passes over the wheels: the first places the hard points and grows one box round all the
// rays, the second casts them. The ray group has to begin between the two, since it needs the
// finished box.
void CarDynamics::CastWheels(const StepFrame& f) {
    Object* root = GetObject();
    // the box that holds every wheel's rays, top of the tyre to the bottom of its travel
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    const Vec3 up = FromBt(f.up), fwd = FromBt(f.fwd);
    for (Wheel* w : wheels_) {
        Object* wo = w->GetObject();
        // A direct child already stores its position in the car's frame; a deeper one is converted
        // from world space.
        w->work.hardPointLocal = wo->Parent() == root ? wo->LocalPosition()
                                                      : glm::inverse(root->Rotation()) * (wo->Position() - root->Position());
        const Axle* a = axles_->AxleOf(w);
        // A wheel on no axle borrows the front one, so the later stages can use work.axle without
        // a null check.
        w->work.axle = a ? a : &axles_->frontAxle;
        float r = w->radius, reach = kerbRays ? kKerbRayOffset * r : 0.f;
        Vec3 top = f.origin + f.rot * w->work.hardPointLocal + up * r;
        Vec3 bottom = top - up * (w->work.axle->suspensionTravel + 2 * r);
        // Taking the extremes of all four corners keeps the box right when the car is turned or
        // tilted.
        for (const Vec3& p : {top + fwd * reach, top - fwd * reach, bottom + fwd * reach, bottom - fwd * reach}) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    wheelRays_.Begin(world_->Physics(), lo - Vec3(kWheelRayBoxMargin), hi + Vec3(kWheelRayBoxMargin), f.rayMask,
                     QueryTriggers::Ignore, body_);
    grounded = false;
    for (Wheel* w : wheels_) {
        const Axle& a = *w->work.axle;
        // Degrees. Without a controller the angle is simply proportional: a maximum of 35 at half
        // steer gives 17.5.
        w->steerAngle = controller_ ? controller_->WheelSteerAngle(a.maxSteeringAngle, f.steer, f.speed)
                                    : a.maxSteeringAngle * f.steer;
        w->camber = a.camber;
        CastWheel(w, a.suspensionTravel, f);
        grounded |= w->onGround;
    }
}

// Lever rule along the car, using the left wheels. With the front at z 1.4, the rear at -1.2 and
// the centre of mass at 0.36, the front carries 1.56 / 2.6 = 0.6. A missing wheel gives an even
// split.
float CarDynamics::FrontWeightShare() const {
    Wheel* front = axles_->frontAxle.leftWheel.Get();
    Wheel* rear = axles_->rearAxle.leftWheel.Get();
    if (!front || !rear) return 0.5f;
    float zf = front->work.hardPointLocal.z;
    float zr = rear->work.hardPointLocal.z;
    // Axles this close together would make the division meaningless.
    if (std::fabs(zf - zr) <= 0.1f) return 0.5f;
    // The clamp leaves each axle at least a tenth of the weight, even if the centre of mass lies
    // outside the wheelbase.
    return Clamp((body_->CenterOfMass().z - zr) / (zf - zr), 0.1f, 0.9f);
}

void CarDynamics::ApplySuspension(float h, const StepFrame& f) {
    btRigidBody* b = f.b;
    auto groundVelocity = [](const Wheel::Work& k) {
        return k.groundBody ? ToBt(k.groundBody->GetPointVelocity(k.point)) : btVector3(0, 0, 0);
    };
    const float frontShare = FrontWeightShare();
    const float weight = f.mass * f.g;
    // every wheel's load from the same body velocities, so no wheel goes first
    for (Wheel* w : wheels_) {
        if (!w->onGround) continue;
        Wheel::Work& k = w->work;
        const Axle& a = *k.axle;
        float x = w->compression;
        // Closing speed along the contact normal, positive while the suspension is being
        // compressed.
        float vc = -(b->getVelocityInLocalPoint(ToBt(k.point) - f.com) - groundVelocity(k)).dot(ToBt(k.normal));
        // Compared by address, as work.axle points at the Axles members themselves. The half in
        // the load call below splits the axle's share between two wheels.
        float share = &a == &axles_->frontAxle ? frontShare : &a == &axles_->rearAxle ? 1 - frontShare : 0.5f;
        // the anti-roll bar against the other wheel of the axle; an airborne wheel counts as 0
        Wheel* other = a.leftWheel == w ? a.rightWheel.Get() : a.rightWheel == w ? a.leftWheel.Get() : nullptr;
        // Opposite in sign on the two sides when both touch: compressions of 0.08 and 0.05 give
        // +0.03 and -0.03.
        float twist = other ? x - (other->onGround ? other->compression : 0.f) : 0.f;
        w->load = a.SuspensionLoad(x, vc, twist, 0.5f * weight * share);
    }
    for (Wheel* w : wheels_) {
        Wheel::Work& k = w->work;
        if (!w->onGround) {
            k.vx = k.vy = 0;
            continue;
        }
        float s = k.axle->suspensionTravel;
        float x = w->compression;
        float fs = w->load;
        btVector3 p = ToBt(k.point), nrm = ToBt(k.normal);
        btVector3 rel = p - f.com;
        // Force times the step length makes an impulse. It acts at the contact point, so it also
        // pitches and rolls the body.
        b->applyImpulse(nrm * (fs * h), rel);
        // A movable ground body gets the equal and opposite push, measured from its own centre of
        // mass.
        if (k.groundBody && k.groundBody->BulletBody())
            k.groundBody->BulletBody()->applyImpulse(-nrm * (fs * h), p - k.groundBody->BulletBody()->getCenterOfMassPosition());
        // hard stop at full bump
        if (x >= s) {
            // Read again, because the impulses applied so far in this loop have already changed
            // the body's velocity.
            float vc = -(b->getVelocityInLocalPoint(rel) - groundVelocity(k)).dot(nrm);
            // Only a closing contact is stopped; one already separating is left alone.
            if (vc > 0) {
                // The inverse of the denominator is the mass the contact feels along the normal.
                // At 300 kg and 0.5 m/s the impulse is 150 N s, just enough to cancel the closing
                // speed.
                float meff = 1.f / std::max(1e-6f, b->computeImpulseDenominator(p, nrm));
                b->applyImpulse(nrm * (meff * vc), rel);
            }
        }
        w->rimScraping = x >= s && (x - s) > kRimScrapeDepth * w->radius;
    }
}

// Runs after the suspension so that it sees the finished wheel loads and the velocities those
// impulses left behind. Airborne wheels are skipped and keep old values in their work record.
void CarDynamics::PrepareTyres(const StepFrame& f) {
    btRigidBody* b = f.b;
    for (Wheel* w : wheels_) {
        if (!w->onGround) continue;
        Wheel::Work& k = w->work;
        const Axle& a = *k.axle;
        float fs = w->load;
        btVector3 nrm = ToBt(k.normal);
        btVector3 rel = ToBt(k.point) - f.com;
        // tyre frame and contact velocity
        float sr = w->steerAngle * kDeg2Rad;
        btVector3 fw = f.fwd * std::cos(sr) + f.right * std::sin(sr);
        // Removes the part of the heading that points into the ground, leaving the rolling
        // direction in the contact plane.
        btVector3 tx = fw - nrm * nrm.dot(fw);
        // A heading almost parallel to the normal leaves nothing to normalise, so the car's
        // forward axis stands in.
        if (tx.length2() < 1e-8f) tx = f.fwd;
        tx.normalize();
        // Points to the car's right on level ground, so a positive vy is a slide to the right.
        btVector3 ty = nrm.cross(tx);
        k.tx = FromBt(tx);
        k.ty = FromBt(ty);
        btVector3 gv = k.groundBody ? ToBt(k.groundBody->GetPointVelocity(k.point)) : btVector3(0, 0, 0);
        btVector3 vp = b->getVelocityInLocalPoint(rel) - gv;
        k.vx = vp.dot(tx);
        k.vy = vp.dot(ty);

        // grip of this tyre on this ground
        const MyPhysicMaterial& surf = w->surface ? *w->surface : surfaceTable.Lookup(nullptr);
        TyreGrip grip = a.Grip(surf, fs, f.fz0);
        k.muX = grip.muX;
        k.muY = grip.muY;
        k.kappaPeak = grip.kappaPeak;
        k.alphaPeak = grip.alphaPeak;
        // Drift mode changes only the sideways grip and peak angle of the rear axle; grip along
        // the tyre stays as it was.
        if (f.drift && &a == &axles_->rearAxle) {
            k.muY *= kDriftRearGrip;
            k.alphaPeak *= kDriftRearPeakAngle;
        }
        k.staticFriction = surf.staticFriction * surf.grip;
        k.rollingTorque = a.RollingTorque(surf, fs, w->radius);
    }
}

void CarDynamics::ApplyBrakePedals() {
    for (Wheel* w : wheels_) {
        const Axle& a = *w->work.axle;
        w->work.brakeTorque = a.brakeFrictionTorque * input_.brake;
        w->work.handbrakeTorque = a.handbrakeFrictionTorque * input_.handbrake;
        // Cleared before stability control runs, so no torque from an earlier step lingers.
        w->work.espTorque = 0;
        // PrepareTyres skips airborne wheels, which would otherwise keep the rolling torque of
        // their last contact.
        if (!w->onGround) w->work.rollingTorque = 0;
    }
}

// Returns the drivetrain's flag, which PreStep uses to report traction control.
bool CarDynamics::RunDrivetrain(float h, const StepFrame& f, float espThrottle) {
    CornerWheels corners = axles_->Corners();
    Drivetrain::Request req;
    req.brake = input_.brake;
    req.handbrake = input_.handbrake;
    Drivetrain* dt = drivetrain_;
    if (!dt) {
        // no engine: the wheels roll free and brake
        Drivetrain free;
        // The temporary drivetrain has a single gear of ratio zero and lives only for this step;
        // the wheels carry the lasting state.
        free.driveType = DriveType::RearWheelDrive;
        free.gearRatios = {0.f};
        return free.Run(h, req, wheels_, corners, substeps);
    }
    // gear choice first: automatic shifting, direction changes, or the driver's gear
    GearDecision gear;
    gear.throttle = input_.throttle;
    gear.throttlePedal = controller_ ? controller_->throttleInput : input_.throttle;
    gear.brakePedal = controller_ ? controller_->brakeInput : input_.brake;
    gear.forwardSpeed = f.vf;
    gear.driverGear = input_.targetGear;
    dt->ChooseGear(gear, corners, h);

    req.throttle = input_.throttle;
    req.clutch = input_.clutch;
    req.nitro = input_.nitro;
    req.abs = f.abs;
    req.tcs = f.tcs;
    req.espThrottle = espThrottle;
    req.lockOverride = f.drift ? kDriftDifferentialLock : -1.f;
    req.startEngine = input_.startEngine;
    req.carMass = f.mass;
    return dt->Run(h, req, wheels_, corners, substeps);
}

void CarDynamics::ApplyAero(float h, const StepFrame& f) {
    btRigidBody* b = f.b;
    // drag at the centre of mass
    btVector3 vel = b->getLinearVelocity();
    float sp = vel.length();
    // Multiplying the velocity by its own length gives the square law and the direction together.
    // With the default area and air density, 40 m/s makes about 647 N of drag.
    if (sp > 0.01f) b->applyCentralImpulse(-vel * (0.5f * airDensity * dragArea * sp * h));
    // downforce at the middle of each axle
    float along = vel.dot(f.fwd);
    // Already contains the step length, so q times the coefficient is an impulse. Squaring the
    // forward speed makes reversing press the car down too.
    float q = 0.5f * airDensity * along * along * h;
    for (const Axle* a : {&axles_->frontAxle, &axles_->rearAxle}) {
        float cl = a == &axles_->frontAxle ? downforceFront : downforceRear;
        Wheel* l = a->leftWheel.Get();
        Wheel* r = a->rightWheel.Get();
        if (cl <= 0 || !l || !r) continue;
        // Lever arm from the centre of mass in the car's frame, rotated into the world on the next
        // line.
        Vec3 mid = 0.5f * (l->work.hardPointLocal + r->work.hardPointLocal) - body_->CenterOfMass();
        b->applyImpulse(-f.up * (q * cl), ToBt(f.rot * mid));
    }
}

void CarDynamics::PreStep(float h) {
    if (!ReadyToStep()) return;
    StepFrame f = Frame();
    SampleDriver(h, f);
    CastWheels(f);
    ApplySuspension(h, f);
    PrepareTyres(f);
    ApplyBrakePedals();
    StabilityControl::Result esp;
    // With stability control off, esp keeps its default values, and its throttleShare is still
    // passed to the drivetrain.
    if (f.esp) {
        float steerRad = axles_->frontAxle.maxSteeringAngle * f.steer * kDeg2Rad;
        // wheelbase_ holds its initial 2.6 until the first PostStep measures the car.
        esp = StabilityControl::Act(axles_->Corners(), f.vf, f.yawRate, steerRad, wheelbase_, f.g);
    }
    bool tcsOn = RunDrivetrain(h, f, esp.throttleShare);
    if (controller_) {
        // A driver barely touching the throttle is not shown the traction control signal.
        controller_->TCSTriggered = tcsOn && input_.throttle > 0.05f;
        controller_->ABSTriggered = drivetrain_ && drivetrain_->lastAbs;
        controller_->ESPTriggered = esp.acting;
    }
    tyreSolver_.Solve(*f.b, wheels_, f.gravity, h, solverPasses);
    ApplyAero(h, f);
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
    // Uses the signed forward speed, unlike the slide angle in SampleDriver, so a car rolling
    // straight backwards reads about 180 degrees either way.
    driftAngle = v.length() > kSlideAngleMinSpeed ? std::atan2(v.dot(-right), v.dot(fwd)) * kRad2Deg : 0.f;

    // collision impulse: the largest of this frame's steps
    collisionImpulse = body_->ContactImpulseLastStep();
    std::uint64_t frame = Time::FrameCount();
    // Several physics steps can fall in one frame. The first one resets the maximum, so impulses
    // of 2, 7 and 3 leave 7.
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
        // True when the shift timer is within one step and the target is a higher gear; the extra
        // one percent absorbs rounding.
        upshift = dt->Shifting() && dt->gearbox.shiftTimer <= h * 1.01f && dt->gearbox.targetGear > dt->gear;
    }
    if (controller_) {
        controller_->speedKmh = speed * 3.6f;
        controller_->AfterStep(h, upshift, dt ? dt->rpm / std::max(1.f, dt->maxRPM) : 0.f);
    }

    // auto-flip: a car on its side or roof, nearly still, for two seconds
    if (controller_ && controller_->autoFlip && !controller_->onlyView) {
        // Cosine of the tilt: 1 upright, 0 on the side, -1 on the roof.
        float upness = up.dot(btVector3(0, 1, 0));
        // The time must be unbroken; a single step that is upright or too fast starts it again.
        if (upness < kFlipUpright && v.length() < kFlipMaxSpeed) flipTimer_ += h;
        else flipTimer_ = 0;
        if (flipTimer_ >= kFlipWait) {
            Object* o = GetObject();
            Vec3 f = FromBt(fwd);
            f.y = 0;
            // A car standing on its tail has no level heading, so the direction its roof faces
            // away from is used.
            if (glm::length(f) < 1e-3f) f = FromBt(up) * -1.f, f.y = 0;
            if (glm::length(f) < 1e-3f) f = Vec3(0, 0, 1);
            o->SetRotation(LookRotation(glm::normalize(f)));
            // Turning the car upright in place could put its wheels into the ground, hence the
            // lift.
            o->SetPosition(o->Position() + Vec3(0, kFlipLift, 0));
            StopCar();
            flipTimer_ = 0;
        }
    }
    // Done once per car. The load is an even share of the weight, not the split FrontWeightShare
    // finds.
    if (!sagChecked_ && axles_) {
        sagChecked_ = true;
        float share = body_->mass * glm::length(world_->Physics().Gravity()) / float(std::max<size_t>(1, wheels_.size()));
        for (const Axle* a : {&axles_->frontAxle, &axles_->rearAxle})
            if (a->leftWheel && a->StaticSag(share) > kSagWarningShare * a->suspensionTravel)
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
        // work.axle is empty until CastWheels has run, which a car that is only shown may never
        // reach.
        const Axle* a = w->work.axle ? w->work.axle : axles_->AxleOf(w);
        float travel = a ? a->suspensionTravel : 0.2f;
        if (!w->model) w->model = wo->Find("wheel");
        if (!w->caliper) w->caliper = wo->Find("brake");
        Wheel::Work& k = w->work;
        // The rest pose is taken once, before this method first moves the model; taken later, it
        // would include drop and spin and the wheel would creep away.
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
        // The model's rest pose stands for full bump. With a travel of 0.2 and a compression of
        // 0.15 the wheel hangs 0.05 lower; in the air it hangs the full 0.2.
        float drop = shown ? 0.f : travel - std::min(w->onGround ? w->compression : 0.f, travel);
        // turning the wheel object costs trigonometry: only when the steering moved (or
        // someone else turned it)
        bool ours = wo->LocalRotation() == k.steerRotation;
        if (w->steerAngle != k.steerShown || !ours) {
            // keep the lean the object was given; ours needs no reading back
            if (!ours) k.steerLean = wo->LocalEulerAngles().z;
            wo->SetLocalEulerAngles(Vec3(0, w->steerAngle, k.steerLean));
            k.steerShown = w->steerAngle;
            // Read back from the object, so the next comparison is with the value it really stores
            // after the conversion from angles.
            k.steerRotation = wo->LocalRotation();
        }
        // Wrapping to one turn keeps the float precise however far the car drives.
        k.spin = std::fmod(k.spin + w->angularVelocity * h * kRad2Deg, 360.f);
        if (Object* m = w->model.Get()) {
            m->SetLocalPosition(k.modelBase - Vec3(0, drop, 0));
            // Spin about the axle, keeping how the model was turned (right wheels face outwards).
            m->SetLocalRotation(AngleAxis(k.spin, {1, 0, 0}) * k.modelBaseRotation);
        }
        // The caliper follows the suspension but takes no spin.
        if (Object* c = w->caliper.Get()) c->SetLocalPosition(k.caliperBase - Vec3(0, drop, 0));
    }
}

} // namespace engine

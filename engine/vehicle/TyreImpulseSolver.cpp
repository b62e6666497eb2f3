#include "engine/vehicle/TyreImpulseSolver.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleConstants.h"
#include "engine/vehicle/Wheel.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace vehicle;

void TyreImpulseSolver::Solve(btRigidBody& body, const std::vector<Wheel*>& wheels, const btVector3& gravity, float h,
                              int passes) {
    btRigidBody* b = &body;
    const btVector3 com = b->getCenterOfMassPosition();
    // The passes work on a copy of the body's velocities with each row's response to a unit
    // impulse worked out once (what btRigidBody::applyImpulse does at every call).
    const btVector3 linearPerImpulse = b->getLinearFactor() * b->getInvMass();
    const btMatrix3x3& invInertia = b->getInvInertiaTensorWorld();
    auto angularPerImpulse = [&](const btVector3& rel, const btVector3& t) {
        return (invInertia * rel.cross(t * b->getLinearFactor())) * b->getAngularFactor();
    };
    rows_.clear();
    for (Wheel* w : wheels) {
        if (!w->onGround) continue;
        Wheel::Work& k = w->work;
        Row r;
        r.w = w;
        r.rel = ToBt(k.point) - com;
        r.tx = ToBt(k.tx);
        r.ty = ToBt(k.ty);
        r.I = std::max(0.05f, w->inertia + k.extraInertia);
        float fz = w->load;
        float tf = k.brakeTorque * k.absFactor + k.handbrakeTorque + k.rollingTorque + k.espTorque;
        r.locked = w->angularVelocity == 0 && tf > 0;
        float contact = std::sqrt(k.vx * k.vx + k.vy * k.vy);
        bool slowWheel = std::fabs(w->angularVelocity * w->radius) < kStaticContactSpeed;
        r.gx = gravity.dot(r.tx) * h;
        r.gy = gravity.dot(r.ty) * h;
        r.freeRoll = false;
        if (contact < kStaticContactSpeed && (r.locked || slowWheel)) {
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
        // the body does not turn during the solve, so neither do its effective masses
        r.spins = !r.locked && !r.freeRoll;
        r.spinPerImpulse = r.spins ? w->radius / r.I : 0.f;
        float denomX = b->computeImpulseDenominator(b->getCenterOfMassPosition() + r.rel, r.tx) + w->radius * r.spinPerImpulse;
        float denomY = b->computeImpulseDenominator(b->getCenterOfMassPosition() + r.rel, r.ty);
        r.massX = 1 / std::max(1e-6f, denomX);
        r.massY = 1 / std::max(1e-6f, denomY);
        r.groundBody = k.groundBody && k.groundBody->BulletBody() ? k.groundBody->BulletBody() : nullptr;
        r.linearX = r.tx * linearPerImpulse;
        r.linearY = r.ty * linearPerImpulse;
        r.angularX = angularPerImpulse(r.rel, r.tx);
        r.angularY = angularPerImpulse(r.rel, r.ty);
        r.armX = r.rel.cross(r.tx); // t . (w x rel) = w . (rel x t)
        r.armY = r.rel.cross(r.ty);
        r.omega = w->angularVelocity;
        r.radius = w->radius;
        rows_.push_back(r);
    }

    // resting contacts converge slower; they are cheap, so give them more passes
    bool anyStatic = false;
    for (const Row& r : rows_) anyStatic |= r.circle >= 0;
    const int count = int(rows_.size());
    const int total = anyStatic ? passes * 4 : passes;
    btVector3 v = b->getLinearVelocity(), spin = b->getAngularVelocity();
    for (int pass = 0; pass < total; ++pass) {
        bool changed = false;
        for (int j = 0; j < count; ++j) {
            Row& r = rows_[size_t(pass % 2 == 0 ? j : count - 1 - j)];
            Wheel::Work& k = r.w->work;
            float vx = r.tx.dot(v) + r.armX.dot(spin), vy = r.ty.dot(v) + r.armY.dot(spin);
            if (k.groundBody) {
                btVector3 gv = ToBt(k.groundBody->GetPointVelocity(k.point));
                vx -= gv.dot(r.tx), vy -= gv.dot(r.ty);
            }
            // longitudinal: slip of the contact against the tyre's surface speed
            float wheelTerm = r.spins ? r.omega * r.radius : 0.f;
            float sx = vx + r.gx - wheelTerm;
            float dx = -sx * r.massX;
            float nx = std::clamp(r.lx + dx, r.loX, r.hiX);
            dx = nx - r.lx;
            // lateral
            float sy = vy + r.gy;
            float dy = -sy * r.massY;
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
            v += r.linearX * dx + r.linearY * dy;
            spin += r.angularX * dx + r.angularY * dy;
            if (btRigidBody* g = r.groundBody)
                g->applyImpulse(-(r.tx * dx + r.ty * dy), b->getCenterOfMassPosition() + r.rel - g->getCenterOfMassPosition());
            if (r.spins) r.omega -= dx * r.spinPerImpulse;
            changed |= dx != 0 || dy != 0;
        }
        // a pass that moved nothing leaves the next one the same state: it would move nothing
        if (!changed) break;
    }
    b->setLinearVelocity(v);
    b->setAngularVelocity(spin);

    for (Row& r : rows_) {
        Wheel* w = r.w;
        Wheel::Work& k = w->work;
        w->angularVelocity = r.omega;
        btVector3 vp = b->getVelocityInLocalPoint(r.rel);
        float vx = vp.dot(r.tx), vy = vp.dot(r.ty);
        if (r.freeRoll) w->angularVelocity = (vx + r.gx) / w->radius;
        float sx = vx - w->angularVelocity * w->radius;
        w->slipVelocity = std::sqrt(sx * sx + vy * vy);
        w->slipAngle = std::atan2(vy, std::max(std::fabs(vx), kSlipSpeedFloor));
        k.fx = r.lx / h;
        k.fy = r.ly / h;
    }
}

} // namespace engine

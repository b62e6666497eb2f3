#include "game/city/TrafficController.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

using namespace engine;

namespace {

// The car a hit collider belongs to: the object of its body.
const Object* CarOf(const RaycastHit& h) {
    if (h.rigidbody) return h.rigidbody->GetObject();
    for (const Object* o = h.object; o; o = o->Parent())
        if (o->GetComponent<Rigidbody>()) return o;
    return h.object;
}

} // namespace

void TrafficController::RemapReferences(const CloneMap& map) {
    WayDriver::RemapReferences(map);
    for (auto& b : back) map.Remap(b);
}

// Two traffic cars whose rays see each other would both wait for ever: after a short wait the
// one of the two with the lower id backs out and lets the other pass.
bool TrafficController::Wait(const RaycastHit& hit, float& throttle, float& brake) {
    throttle = 0;
    brake = 1;
    const Object* other = CarOf(hit);
    if (other != waitingFor_) waiting_ = 0;
    waitingFor_ = other;
    waiting_ += stepTime;
    if (waiting_ < 2 || !other) return false;
    const auto* them = other->GetComponent<TrafficController>();
    if (!them || them->waitingFor_ != GetObject() || DriverId() > them->DriverId()) return false;
    throttle = maxThrottleInput;
    brake = 0;
    return true;
}

void TrafficController::ObstacleRules(const CarTelemetry& car, float speed, float& throttle, float& brake,
                                      float& steer) {
    bool waited = false;
    const bool behind = pointRelative.z <= 0;
    if (behind) BackOut(car, steer);
    const bool near0 = isHitFront[0] && raycastHitFront[0].distance < 0.5f;
    const bool near1 = isHitFront[1] && raycastHitFront[1].distance < 0.5f;
    if (near0 && near1) {
        const RaycastHit* carHit = IsCarLayer(raycastHitFront[0].object ? raycastHitFront[0].object->Layer() : 0)
                                       ? &raycastHitFront[0]
                                   : IsCarLayer(raycastHitFront[1].object ? raycastHitFront[1].object->Layer() : 0)
                                       ? &raycastHitFront[1]
                                       : nullptr;
        waited = carHit != nullptr;
        if (!carHit || Wait(*carHit, throttle, brake)) BackOut(car, steer);
    } else {
        bool handled = false;
        for (int i = 0; i < 2 && !handled; ++i) {
            if (!isHitFront[i]) continue;
            handled = true;
            const RaycastHit& h = raycastHitFront[i];
            if (h.object && IsCarLayer(h.object->Layer())) {
                waited = true;
                if (Wait(h, throttle, brake)) BackOut(car, steer);
                continue;
            }
            if (h.distance < 0.5f) BackOut(car, steer);
            if (!InReverse(car)) {
                const float away = speed < 20 ? 1.f : 20.f / speed;
                steer = i == 0 ? away : -away;
            }
        }
        if (!handled && !behind) moveReverse = false;
    }
    if (!waited) waiting_ = 0, waitingFor_ = nullptr;
    if (!moveReverse && speed > 60) throttle *= 1 - steer * steer * std::min(speed / 60.f, 1.f);
}

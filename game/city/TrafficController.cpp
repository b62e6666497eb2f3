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

// Traffic cars waiting on each other round a ring (two nose to nose, or three or four round a
// junction, each seeing the next) would all wait for ever: after a short wait the car of the
// ring with the lowest id backs out and lets the others pass.
bool TrafficController::Wait(const RaycastHit& hit, float& throttle, float& brake) {
    throttle = 0;
    brake = 1;
    const Object* other = CarOf(hit);
    if (other != waitingFor_.Get()) waiting_ = 0;
    waitingFor_ = other;
    waiting_ += stepTime;
    if (waiting_ < 2 || !InWaitingRing()) return false;
    throttle = maxThrottleInput;
    brake = 0;
    return true;
}

// Following whom each waiting car waits for leads back to this car, and no car on the way has
// a lower id.
bool TrafficController::InWaitingRing() const {
    constexpr int kLongest = 32; // cars in a ring; the pool is smaller
    const TrafficController* c = this;
    for (int n = 0; n < kLongest; ++n) {
        const Object* next = c->waitingFor_.Get();
        c = next && next->ActiveInHierarchy() ? next->GetComponent<TrafficController>() : nullptr;
        if (!c || c->waiting_ <= 0) return false;
        if (c == this) return true;
        if (c->DriverId() < DriverId()) return false;
    }
    return false;
}

bool TrafficController::WaitingForTraffic() const {
    const Object* other = waitingFor_.Get();
    return other && other->GetComponent<TrafficController>();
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

#include "game/city/AIController.h"

#include "engine/core/Object.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/world/Helper.h"
#include "game/world/WayPoint.h"

#include <algorithm>

using namespace engine;

void AIController::RemapReferences(const CloneMap& map) {
    WayDriver::RemapReferences(map);
    for (auto& r : rear) map.Remap(r);
}

void AIController::ObstacleRules(const CarTelemetry& car, float speed, float& throttle, float&, float& steer) {
    const bool behind = pointRelative.z <= 0;
    const bool near0 = isHitFront[0] && raycastHitFront[0].distance < 0.5f;
    const bool near1 = isHitFront[1] && raycastHitFront[1].distance < 0.5f;
    if (behind || (near0 && near1)) {
        BackOut(car, steer);
    } else if (isHitFront[0] || isHitFront[1]) {
        const int i = isHitFront[0] ? 0 : 1;
        if (raycastHitFront[i].distance < 0.5f) BackOut(car, steer);
        if (!InReverse(car)) {
            const float away = speed < 20 ? 1.f : 20.f / speed;
            steer = i == 0 ? away : -away;
        }
    } else {
        moveReverse = false;
    }
    if (!moveReverse && speed > 60) throttle *= 1 - steer * steer * std::min(speed / 60.f, 1.f);
}

void AIController::AfterGears(const CarTelemetry& car, float& throttle, float& brake, float& handbrake) {
    if (raceStartMode) {
        handbrake = 1;
        brake = 0;
        throttle = car.rpm < (car.maxRPM - car.minRPM) * 0.5f ? 1.f : 0.f;
    } else if (raceFinishMode) {
        handbrake = 1;
        throttle = 0;
        brake = 0;
    }
}

bool AIController::SeenAt(const Vec3& at) const {
    return playerCar && glm::length(playerCar->Position() - at) < sightDistance;
}

// Out of its tries, a rival would sit where it is for the rest of the race; put back where it
// last was on its way, facing the point it heads for, it can still finish. Not while the player
// would see it vanish or appear.
// Put back there once and stranded again before the next point, it would only repeat what
// failed: it goes on from the point it was heading for.
void AIController::WhileStranded() {
    if (!prevWayPoint || !curWayPoint || raceStartMode || raceFinishMode) return;
    Object* car = GetObject();
    const bool again = putBackAt_ == prevWayPoint;
    WayPoint* next = curWayPoint->Next();
    if (again && !next) return;
    const Vec3 from = (again ? curWayPoint : prevWayPoint)->GetObject()->Position();
    const Vec3 to = (again ? next : curWayPoint.Get())->GetObject()->Position();
    if (SeenAt(car->Position()) || SeenAt(from)) return;
    if (again) prevWayPoint = curWayPoint, curWayPoint = next;
    putBackAt_ = prevWayPoint;
    ClearWayOut();
    // the physics step under way would write the body's old place back over a new one
    putBack_ = {from, to};
}

void AIController::Update() {
    if (!putBack_) return;
    const auto [from, to] = *putBack_;
    putBack_.reset();
    Object* car = GetObject();
    const Vec3 at(from.x, car->Position().y, from.z);
    const Quat rot = glm::angleAxis(std::atan2(to.x - from.x, to.z - from.z), Vec3(0, 1, 0));
    Helper::PlaceAt(car, at, rot);
    if (auto* d = car->GetComponent<Drivetrain>()) d->StopCar();
    ++putBacks_;
}

#include "game/city/AIController.h"

#include "engine/core/Object.h"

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

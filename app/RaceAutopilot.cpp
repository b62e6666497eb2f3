#include "app/RaceAutopilot.h"

#include "engine/core/Object.h"
#include "engine/vehicle/CarController.h"
#include "game/car/Car.h"
#include "game/car/ConvertToRival.h"
#include "game/city/AIController.h"
#include "game/city/Race.h"
#include "game/records/CarParams.h"
#include "game/world/WayPoint.h"

#include <algorithm>

using namespace engine;

bool RaceAutopilot::TakeWheel(Race& race) {
    Object* car = race.playerCar.Get();
    WayPoint* start = race.startPoint ? race.startPoint->GetComponent<WayPoint>() : nullptr;
    if (!car || !start) return false;
    AIController* ai = driver_.Get();
    if (!ai || ai->GetObject() != car) {
        ai = car->GetComponent<AIController>();
        if (!ai) ai = car->AddComponent<AIController>();
        // the figures a rival drives by, with this car's own braking
        int id = 0;
        if (Car* c = car->GetComponentInChildren<Car>(true)) id = std::max(0, CarParams::GetCarIdByName(c->carName));
        ai->roadWidth = 5;
        ai->speedAt90 = 30;
        ai->brakeTime100 = CarParams::GetBrakeTime100ById(id);
        ai->mask = RivalMask();
        ai->UseModelRayPoints(car);
        // and a rival's hands: the full lock at any speed, eased in and out as quickly
        if (auto* c = car->GetComponent<CarController>()) {
            c->steerAssistance = false;
            c->speedDependentSteerPressTime = c->speedDependentSteerReleaseTime = 0;
            c->throttlePressTime = c->throttleReleaseTime = c->brakePressTime = c->brakeReleaseTime = 0.1f;
            c->steerPressTime = c->steerReleaseTime = 0.1f;
        }
        driver_ = ai;
    }
    ai->prevWayPoint = start;
    ai->curWayPoint = start->Next();
    Follow(&race);
    return true;
}

void RaceAutopilot::Follow(const Race* race) {
    AIController* ai = driver_.Get();
    if (!ai) return;
    // revving on the line as the rivals do; standing still once over it
    ai->raceStartMode = race && !race->isStarted;
    ai->raceFinishMode = !race || race->isFinished;
}

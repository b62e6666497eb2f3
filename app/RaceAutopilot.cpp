#include "app/RaceAutopilot.h"

#include "engine/core/Object.h"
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
        int id = 0;
        if (Car* c = car->GetComponentInChildren<Car>(true)) id = std::max(0, CarParams::GetCarIdByName(c->carName));
        ai = SeatRivalDriver(car, id);
        // A stranded rival is put back on its way where the player cannot see it; this car is
        // the player's own and always in sight, so it is never put back: it gets out as a
        // player would, or the race is restarted.
        ai->playerCar = car;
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

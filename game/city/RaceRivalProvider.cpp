/*
 * Builds the computer-driven cars of a race. MakeComputerRivals takes the recipes of a restart, or
 * has ChooseRivals pick new ones by the player's car and power, then loads, converts, tunes and
 * places a car for each. The functions it returns with a car let Race hold, follow and finish the
 * rival without knowing its driver class. UseComputerRivals installs it as RaceRivals::create,
 * where Race looks for it.
 */
#include "game/city/RaceRivalProvider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/Car.h"
#include "game/car/ConvertToRival.h"
#include "game/car/RivalTuning.h"
#include "game/city/AIController.h"
#include "game/city/RivalChoice.h"
#include "game/records/CarParams.h"
#include "game/world/GroundSurfaces.h"
#include "game/world/WayPoint.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace engine;

namespace {

struct Grid {
    Vec3 at{0}, forward{0, 0, 1}, right{1, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// The height difference is dropped so the grid lies level. Without a start point, or with the next
// waypoint straight above or below it, forward stays +z.
Grid GridOf(const RaceRivalsRequest& req) {
    Grid g;
    if (!req.startPoint) return g;
    g.at = req.startPoint->Position();
    Vec3 ahead = g.at + Vec3(0, 0, 1);
    if (auto* wp = req.startPoint->GetComponent<WayPoint>(); wp && wp->nextWayPoint)
        ahead = wp->nextWayPoint->Position();
    Vec3 d(ahead.x - g.at.x, 0, ahead.z - g.at.z);
    if (glm::length(d) > 1e-4f) g.forward = glm::normalize(d);
    // Level and square to forward: (0, 0, 1) gives (1, 0, 0).
    g.right = Vec3(g.forward.z, 0, -g.forward.x);
    g.rotation = glm::angleAxis(std::atan2(g.forward.x, g.forward.z), Vec3(0, 1, 0));
    return g;
}

// The player stands on the start point itself, so slots begin one step away. With both distances
// at 5, slot 0 is 5 ahead and 5 to the left and slot 1 is 10 ahead on the centre line; in a drag
// they are 5 and 10 to the right.
Vec3 SlotOf(const Grid& g, const RaceRivalsRequest& req, int k) {
    Vec3 p = g.at;
    if (req.type == RaceType::Drag) {
        p += g.right * (req.interval * float(k + 1));
    } else {
        p += g.forward * (req.forwardDist * float(k + 1));
        if (k % 2 == 0) p -= g.right * req.interval;
    }
    // the same height the race gives the player's car on the line
    p.y = 0.1f;
    return p;
}

void PlayerPower(Object* playerCar, int& id, float& power) {
    id = 0;
    power = 1;
    if (!playerCar) return;
    // A negative id becomes 0, the same id as when there is no car.
    if (Car* car = playerCar->GetComponentInChildren<Car>(true)) id = std::max(0, CarParams::GetCarIdByName(car->carName));
    if (auto* d = playerCar->GetComponent<Drivetrain>()) power = d->powerMultiplier + d->turboPower;
}

} // namespace

std::vector<RaceRival> MakeComputerRivals(const RaceRivalsRequest& req) {
    std::vector<RaceRival> out;
    if (req.count <= 0) return out;
    const auto began = std::chrono::steady_clock::now();
    int playerId = 0;
    float power = 1;
    PlayerPower(req.playerCar, playerId, power);
    std::vector<RivalRecipe> recipes = req.again;
    if (recipes.empty()) {
        const auto picks = ChooseRivals(playerId, power, req.type == RaceType::Drag, req.count, CarParams::kCount);
        for (int k = 0; k < int(picks.size()); ++k)
            recipes.push_back({CarParams::GetCarNameById(picks[size_t(k)].carId), picks[size_t(k)].powerMultiplier, k, {}});
    }
    const auto material = Resources::Load<Material>("body_rival");
    const Grid grid = GridOf(req);
    WayPoint* start = req.startPoint ? req.startPoint->GetComponent<WayPoint>() : nullptr;
    WayPoint* first = start ? start->Next() : nullptr;

    // made asleep under a hidden holder, so the conversion comes before any part starts
    Ref<Object> holder = Object::Create("rivals");
    holder->SetActive(false);
    for (const RivalRecipe& recipe : recipes) {
        const std::string& name = recipe.carName;
        auto model = Resources::Load<ObjectTemplate>("Cars/" + name);
        if (!model) {
            Log::Error("race rivals: no model \"Cars/" + name + "\"");
            // A missing model costs only this rival, so the result can be shorter than asked;
            // LoadRace takes its rivalsCount from the size.
            continue;
        }
        Object* car = Object::Instantiate(model->Root(), holder.Get());
        car->SetName(name);
        ConvertToRival(car, material);
        GroundSurfaces::ApplyTo(car);
        if (auto* d = car->GetComponent<Drivetrain>()) d->powerMultiplier = d->defaultPower = recipe.powerMultiplier;
        Ref<RivalTuning> tuning;
        if (Object* body = car->Find("car_body")) tuning = body->GetComponent<RivalTuning>();
        if (tuning) tuning->preset = recipe.look;
        auto* ai = car->GetComponent<AIController>();
        if (ai) {
            ai->prevWayPoint = start;
            ai->curWayPoint = first;
            ai->playerCar = req.playerCar; // a stranded rival is put back only out of its sight
        }
        car->SetPosition(SlotOf(grid, req, recipe.slot));
        car->SetRotation(grid.rotation);
        car->SetParent(nullptr); // wakes and dresses it

        // The functions below keep a Ref and test it, so a call after the car is destroyed does
        // nothing or returns null.
        Ref<AIController> driver = ai;
        RaceRival r;
        r.car = car;
        // Until a colour is chosen the recipe goes back unchanged; after that it carries the
        // chosen look, so a restart can dress the rival the same way.
        r.recipe = [recipe, tuning] {
            RivalRecipe now = recipe;
            if (tuning && tuning->ChosenColor() >= 0) now.look = tuning->Chosen();
            return now;
        };
        r.curWayPoint = [driver]() -> Object* {
            return driver && driver->curWayPoint ? driver->curWayPoint->GetObject() : nullptr;
        };
        r.setStartMode = [driver](bool held) {
            if (driver) driver->raceStartMode = held;
        };
        r.finish = [driver] {
            if (driver) driver->raceFinishMode = true;
        };
        out.push_back(std::move(r));
    }
    // The finished cars have left the holder by now, so they outlive it.
    Object::Destroy(holder.Get());
    Resources::UnloadUnused();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    Log::Info("race rivals: " + std::to_string(out.size()) + " cars loaded in " + std::to_string(int(ms)) + " ms");
    return out;
}

void UseComputerRivals() { RaceRivals::create = MakeComputerRivals; }

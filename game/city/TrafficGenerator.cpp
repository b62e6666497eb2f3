/*
 * Moves traffic cars between a pool and the spawn points near the players. Update follows the
 * online flag, picks up the local player and starts a new Pass whenever none is running and
 * traffic is not paused. A Pass first places free cars with Spawn, then returns unwanted ones with
 * Recycle. trafficCars and genWayPoints run in parallel: a set genWayPoints entry means the car at
 * that index is out, and activeTrafficCars counts those entries, so the three must change
 * together.
 */
#include "game/city/TrafficGenerator.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/city/TrafficController.h"
#include "game/city/TrafficPaint.h"
#include "game/world/WayPoint.h"

#include <algorithm>

using namespace engine;

bool TrafficGenerator::online = false;

void TrafficGenerator::RemapReferences(const CloneMap& map) {
    for (auto& c : trafficCars) map.Remap(c);
    for (auto& p : points) map.Remap(p);
    for (auto& p : playerCars) map.Remap(p);
    for (auto& p : genWayPoints) map.Remap(p);
}

void TrafficGenerator::Start() {
    for (auto& c : trafficCars)
        if (c) c->GetObject()->SetActive(false);
    genWayPoints.assign(trafficCars.size(), {});
    activeTrafficCars = 0;
}

void TrafficGenerator::AddPoolCar(TrafficController* car) {
    car->GetObject()->SetActive(false);
    trafficCars.push_back(car);
    genWayPoints.emplace_back();
}

void TrafficGenerator::ActivateTraffic(bool on) {
    if (on) {
        paused = running = false;
        return;
    }
    paused = true;
    // Recycles only cars that are out; doing it to a free one would lower the count a second time.
    for (size_t i = 0; i < trafficCars.size(); ++i)
        if (genWayPoints[i]) Recycle(i);
}

void TrafficGenerator::Update() {
    // Acts on the change of the flag only, so the cars are recycled once and not on every frame
    // spent online.
    if (online != wasOnline_) {
        wasOnline_ = online;
        if (online)
            OnGoneOnline();
        else
            OnDisconnected();
    }
    if (localPlayer) {
        if (Object* car = localPlayer()) {
            playerCars.push_back(car);
            // Clearing the function ends the asking, so the player's car is added once.
            localPlayer = nullptr;
        }
    }
    playerCars.erase(std::remove_if(playerCars.begin(), playerCars.end(), [](auto& r) { return !r; }),
                     playerCars.end());
    if (!running && !paused) StartSequence(Pass());
}

void TrafficGenerator::Spawn(int i) {
    int free = int(trafficCars.size()) - activeTrafficCars;
    int k = Random::Range(0, free - 1);
    for (size_t c = 0; c < trafficCars.size(); ++c) {
        if (genWayPoints[c] || !trafficCars[c]) continue;
        // Counts down over the free cars only: k = 2 passes two of them and takes the third, so
        // the pool is not always used from its front.
        if (k-- > 0) continue;
        TrafficController* car = trafficCars[c].Get();
        WayPoint* at = points[size_t(i)].Get();
        WayPoint* next = at->Next();
        Object* o = car->GetObject();
        ++activeTrafficCars;
        genWayPoints[c] = at;
        o->SetPosition(at->GetObject()->Position());
        if (next) o->LookAt(next->GetObject()->Position());
        car->prevWayPoint = {};
        car->curWayPoint = next;
        // Points from highwayPointsStartIndex on are highway points and allow the higher top
        // speed.
        car->maxSpeed = i < highwayPointsStartIndex ? 60.f : 130.f;
        if (auto* paint = o->GetComponent<TrafficPaint>()) paint->Repaint();
        // Woken only after it has its place, heading, route and colour, so it is never active at
        // its old spot.
        o->SetActive(true);
        if (auto* dt = o->GetComponent<Drivetrain>()) dt->StopCar();
        return;
    }
}

void TrafficGenerator::Recycle(size_t c) {
    TrafficController* car = trafficCars[c].Get();
    if (car) {
        car->GetObject()->SetActive(false);
        car->curWayPoint = {};
        car->prevWayPoint = {};
    }
    // Also done when the car itself is gone, so that its slot and the count still agree.
    genWayPoints[c] = {};
    --activeTrafficCars;
}

bool TrafficGenerator::PlaceClear(const Vec3& at) const {
    for (size_t c = 0; c < trafficCars.size(); ++c)
        if (genWayPoints[c] && trafficCars[c] && glm::length(trafficCars[c]->GetObject()->Position() - at) < 8) return false;
    return true;
}

Sequence TrafficGenerator::Pass() {
    running = true;
    visited_ = 0;
    const int total = int(trafficCars.size());
    for (int i = 0; i < int(points.size()) && activeTrafficCars < total; ++i) {
        // Spreads the scan over frames: 300 points take ten waits unless the pool runs out of free
        // cars first.
        if ((i + 1) % 30 == 0) co_await NextFrame();
        if (paused) break;
        ++visited_;
        WayPoint* p = points[size_t(i)].Get();
        // A point stays taken until its car is recycled, however far that car has driven from it.
        if (!p || std::find(genWayPoints.begin(), genWayPoints.end(), Ref<WayPoint>(p)) != genWayPoints.end()) continue;
        const Vec3 at = p->GetObject()->Position();
        bool tooClose = false, near = false;
        for (auto& player : playerCars) {
            if (!player) continue;
            float d = glm::length(player->Position() - at);
            // One player too close is enough to block a point, while one player in range is enough
            // to allow it. With the default 120 and 260, players at 200 and 100 give no spawn; a
            // single player at 200 does. With no players nothing spawns.
            if (d < distToGenerate) tooClose = true;
            if (d < distToDestroy) near = true;
        }
        // a car of another point may stand there: spawning onto it would stack the two
        if (!tooClose && near && PlaceClear(at)) Spawn(i);
    }
    co_await NextFrame();
    // Traffic may have been paused during the wait, and ActivateTraffic has then recycled the cars
    // already. running is cleared here too, or no pass could start after the pause.
    if (paused) {
        running = false;
        co_return;
    }
    for (size_t c = 0; c < trafficCars.size() && activeTrafficCars > 0; ++c) {
        if (!genWayPoints[c] || !trafficCars[c]) continue;
        const Vec3 at = trafficCars[c]->GetObject()->Position();
        bool near = false, inSight = false;
        for (auto& player : playerCars) {
            if (!player) continue;
            const float d = glm::length(player->Position() - at);
            if (d < distToDestroy) near = true;
            if (d < distToGenerate) inSight = true;
        }
        // a car that cannot get free goes back to the pool, once no player would see it vanish
        if (!near || (trafficCars[c]->Stranded() && !inSight)) Recycle(c);
    }
    running = false;
}

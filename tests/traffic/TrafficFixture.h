#pragma once
// A flat test ground, reference cars carrying the computer drivers with their four ray points,
// way point chains and obstacles.
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/city/AIController.h"
#include "game/city/TrafficController.h"
#include "game/city/TrafficPool.h"
#include "game/world/GameLayers.h"
#include "game/world/WayPoint.h"

#include <vector>

namespace traffic_test {

using namespace engine;

struct World {
    World() {
        SceneManager::Register("traffic_test", [](Scene&) {});
        SceneManager::LoadScene("traffic_test");
        Time::SetFixedDeltaTime(0.02f);
        GameLayers::RegisterNames();
        Object* ground = Object::Create("ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
    }
    Runtime rt;
};

// The reference car's body reaches from 2.23 m behind its origin to 1.97 m ahead, 0.85 m each side.
inline void AddRayPoints(Object* car, Ref<Object>* front, Ref<Object>* rear) {
    Object* ai = Object::Create("pointsForAI", car);
    front[0] = Object::Create("FL", ai);
    front[1] = Object::Create("FR", ai);
    rear[0] = Object::Create("RL", ai);
    rear[1] = Object::Create("RR", ai);
    front[0]->SetLocalPosition({-0.8f, 0.6f, 2.0f});
    front[1]->SetLocalPosition({0.8f, 0.6f, 2.0f});
    rear[0]->SetLocalPosition({-0.8f, 0.6f, -2.26f});
    rear[1]->SetLocalPosition({0.8f, 0.6f, -2.26f});
}

// A reference car on `layer` driven by D (speedAt90 30, 3 s from 100 km/h, the traffic mask).
template <class D>
D* MakeDriven(Vec3 at, float yaw, int layer, float roadWidth) {
    ReferenceCarOptions o;
    o.position = at;
    o.yawDegrees = yaw;
    o.layer = layer;
    Object* car = ReferenceCar::Create(o);
    auto* d = car->AddComponent<D>();
    d->roadWidth = roadWidth;
    d->speedAt90 = 30;
    d->brakeTime100 = 3;
    d->mask = TrafficMask();
    return d;
}

inline TrafficController* MakeTrafficCar(Vec3 at, float yaw = 0) {
    auto* t = MakeDriven<TrafficController>(at, yaw, GameLayers::Traffic, 3.5f);
    AddRayPoints(t->GetObject(), t->front, t->back);
    return t;
}

inline AIController* MakeRival(Vec3 at, float yaw = 0) {
    auto* a = MakeDriven<AIController>(at, yaw, GameLayers::Opponent, 5);
    AddRayPoints(a->GetObject(), a->front, a->rear);
    return a;
}

// A chain through the points (y 0); closed makes a loop.
inline std::vector<WayPoint*> MakeChain(const std::vector<Vec3>& pts, bool closed = false) {
    std::vector<WayPoint*> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        Object* o = Object::Create("wp" + std::to_string(i));
        o->SetPosition(pts[i]);
        out.push_back(o->AddComponent<WayPoint>());
    }
    for (size_t i = 0; i + 1 < out.size(); ++i) out[i]->nextWayPoint = out[i + 1]->GetObject();
    if (closed && !out.empty()) out.back()->nextWayPoint = out.front()->GetObject();
    return out;
}

inline Object* MakeBox(Vec3 at, Vec3 size, int layer) {
    Object* o = Object::Create("obstacle");
    o->SetLayer(layer);
    o->SetPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

} // namespace traffic_test

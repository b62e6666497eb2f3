/*
 * On each late update it slides the picture by the car's negated map position, turns the panel by
 * the car's yaw and sets the rivals by their offset from the car. Without a car nothing moves.
 */
#include "game/city/MiniMap.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/city/MainMap.h"

using namespace engine;

Vec2 MiniMap::RivalOffset(Vec2 carWorld, Vec2 rivalWorld) const {
    Vec2 offset = (rivalWorld - carWorld) * frame.Koef();
    float dist = glm::length(rivalWorld - carWorld);
    float room = panelWidth - maxDistOffset;
    // With a koef of 0.5 a rival 200 away is 100 map units off; 2 * 200 * 0.5 = 200 exceeds the
    // room of 180 - 16 = 164, so the offset shrinks to 82.
    if (dist > 0 && 2 * dist * frame.Koef() >= room) offset *= room / (frame.Koef() * 2 * dist);
    return offset;
}

void MiniMap::LateUpdate() {
    Object* c = car.Get();
    if (!c) return;
    Vec3 at = c->Position();
    Vec2 world(at.x, at.z);
    float yaw = MapYaw(c);
    // the car's place on the picture comes to the panel's centre
    if (Object* p = picture.Get())
        if (auto* rt = p->GetComponent<RectTransform>()) rt->anchoredPosition = -frame.ToMap(world);
    if (Object* p = panel.Get()) p->SetLocalRotation(QuatFromEuler({0, 0, yaw}));
    if (Object* m = carPoint.Get()) m->SetLocalRotation(QuatFromEuler({0, 0, -yaw}));
    PlaceRivalMarkers(rivalsTransforms, rivalsPoints, [&](Object* m, Object* rival) {
        Vec3 r = rival->Position();
        SetMarker(m, RivalOffset(world, {r.x, r.z}), -MapYaw(rival));
    });
}

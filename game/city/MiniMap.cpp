#include "game/city/MiniMap.h"

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/city/MainMap.h"

using namespace engine;

Vec2 MiniMap::RivalOffset(Vec2 carWorld, Vec2 rivalWorld) const {
    Vec2 offset = (rivalWorld - carWorld) * frame.Koef();
    float dist = glm::length(rivalWorld - carWorld);
    float room = panelWidth - maxDistOffset;
    if (dist > 0 && 2 * dist * frame.Koef() >= room) offset *= room / (frame.Koef() * 2 * dist);
    return offset;
}

void MiniMap::LateUpdate() {
    Object* c = car.Get();
    if (!c) return;
    Vec3 at = c->Position();
    Vec2 world(at.x, at.z);
    float yaw = MapYaw(c);
    if (Image* img = picture.Get(); img && mapTexture) {
        // the window of map units round the car, in texels of the picture
        Vec2 centre = frame.ToMap(world);
        float half = panelWidth * 0.5f;
        float texels = float(mapTexture->Width());
        float unitsAcross = texels * mapUnitsPerPixel;
        Vec2 px = (centre + Vec2(unitsAcross * 0.5f)) / mapUnitsPerPixel;
        float r = half / mapUnitsPerPixel;
        img->sprite = Sprite::Create(mapTexture, Rect{px.x - r, px.y - r, 2 * r, 2 * r}, {0.5f, 0.5f});
    }
    if (Object* p = panel.Get()) p->SetLocalRotation(QuatFromEuler({0, 0, yaw}));
    if (Object* m = carPoint.Get()) m->SetLocalRotation(QuatFromEuler({0, 0, -yaw}));
    PlaceRivalMarkers(rivalsTransforms, rivalsPoints, [&](Object* m, Object* rival) {
        Vec3 r = rival->Position();
        SetMarker(m, RivalOffset(world, {r.x, r.z}), -MapYaw(rival));
    });
}

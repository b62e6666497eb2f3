/*
 * Puts the car markers of the full map in place when it is enabled and again on each late update.
 * Refresh projects a car's x and z through the frame and hands the result, with the negated
 * heading, to SetMarker. PlaceRivalMarkers pairs markers with rival cars and serves MiniMap too.
 */
#include "game/city/MainMap.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

using namespace engine;

float MapYaw(const Object* car) {
    // Facing +x gives atan2(1, 0), a yaw of 90.
    Vec3 f = car->Rotation() * Vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

void SetMarker(Object* marker, Vec2 pos, float angleDegrees) {
    if (auto* rt = marker->GetComponent<RectTransform>()) rt->anchoredPosition = pos;
    marker->SetLocalRotation(QuatFromEuler({0, 0, angleDegrees}));
}

void PlaceRivalMarkers(std::vector<Ref<Object>>& cars, const std::vector<Ref<Object>>& markers,
                       const std::function<void(Object*, Object*)>& place) {
    for (size_t i = 0; i < markers.size(); ++i) {
        Object* m = markers[i].Get();
        while (i < cars.size() && !cars[i]) cars.erase(cars.begin() + long(i));
        // Tested after the erasing, which may have used up the list; a marker left without a car
        // is hidden.
        bool used = i < cars.size();
        if (m) m->SetActive(used);
        if (used && m) place(m, cars[i].Get());
    }
}

void MainMap::Refresh() {
    if (Object* c = car.Get())
        if (Object* p = carPoint.Get()) {
            Vec3 at = c->Position();
            // the map's y runs north, so a heading east (yaw +90) turns the marker clockwise
            SetMarker(p, frame.ToMap({at.x, at.z}), -MapYaw(c));
        }
    PlaceRivalMarkers(rivalsTransforms, rivalsPoints, [this](Object* m, Object* rival) {
        Vec3 at = rival->Position();
        SetMarker(m, frame.ToMap({at.x, at.z}), -MapYaw(rival));
    });
}

#pragma once
// The full map: the player's marker and the rivals' markers at their cars' map positions,
// each turned against its car's heading.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/city/MapProjection.h"

#include <functional>
#include <vector>

namespace engine {
class Object;
}

// Marker i serves car i; a destroyed car drops out and the ones after move up a marker.
void PlaceRivalMarkers(std::vector<engine::Ref<engine::Object>>& cars,
                       const std::vector<engine::Ref<engine::Object>>& markers,
                       const std::function<void(engine::Object* marker, engine::Object* car)>& place);
// The car's heading in degrees about the vertical (0 = north, +z).
float MapYaw(const engine::Object* car);
void SetMarker(engine::Object* marker, engine::Vec2 pos, float angleDegrees);

class MainMap : public engine::Component {
public:
    MapProjection frame;
    engine::Ref<engine::Object> car, carPoint;
    std::vector<engine::Ref<engine::Object>> rivalsPoints, rivalsTransforms;

    void Refresh();
    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
};

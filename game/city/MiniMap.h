#pragma once
// The corner minimap: heading-up with the player's car in the centre. The map picture moves
// in a panel that turns with the car's heading, inside a frame that stays put and cuts the
// picture to its shape (a ClipMask on the frame); rivals out of range sit on the rim in
// their true direction.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/city/MapProjection.h"

#include <vector>

namespace engine {
class Object;
}

class MiniMap : public engine::Component {
public:
    MapProjection frame;
    engine::Ref<engine::Object> car, carPoint;
    engine::Ref<engine::Object> panel;   // turns with the heading, centred in the frame
    engine::Ref<engine::Object> picture; // the whole map in the panel, its centre at map (0, 0)
    float panelWidth = 180, maxDistOffset = 16;
    std::vector<engine::Ref<engine::Object>> rivalsPoints, rivalsTransforms;

    // A rival's place in the panel, pulled in to the rim when far.
    engine::Vec2 RivalOffset(engine::Vec2 carWorld, engine::Vec2 rivalWorld) const;
    void LateUpdate() override;
};

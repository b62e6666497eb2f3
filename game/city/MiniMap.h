#pragma once
// The corner minimap: heading-up with the player's car in the centre. The picture shows the
// window of the map round the car (the interface has no clipping masks), and the panel turns
// with the car's heading; rivals out of range sit on the rim in their true direction.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/city/MapProjection.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class Object;
class Texture;
} // namespace engine

class MiniMap : public engine::Component {
public:
    MapProjection frame;
    engine::Ref<engine::Object> car, carPoint, panel;
    engine::Ref<engine::Image> picture;            // shows the window round the car
    std::shared_ptr<engine::Texture> mapTexture;
    float mapUnitsPerPixel = 1;                    // picture units per texel of mapTexture
    float panelWidth = 180, maxDistOffset = 16;
    std::vector<engine::Ref<engine::Object>> rivalsPoints, rivalsTransforms;

    // A rival's place in the panel, pulled in to the rim when far.
    engine::Vec2 RivalOffset(engine::Vec2 carWorld, engine::Vec2 rivalWorld) const;
    void LateUpdate() override;
};

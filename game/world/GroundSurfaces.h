#pragma once
// The grounds a scene's colliders carry, as the table the tyres of every car driven there read.
// The scene puts one on its world; the player's car, traffic and rivals take it when they are made.
#include "engine/core/Component.h"
#include "engine/vehicle/SurfaceTable.h"

#include <vector>

namespace engine {
class Object;
}

class GroundSurfaces : public engine::Component {
public:
    std::vector<engine::MyPhysicMaterial> table;
    // Gives the car the active scene's grounds; a scene without them leaves the car as it is.
    static void ApplyTo(engine::Object* car);
};

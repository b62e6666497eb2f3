/*
 * Passes a fixed table of layer numbers and names to the engine's LayerMask.
 */
#include "game/world/GameLayers.h"

#include "engine/physics/Layers.h"

void GameLayers::RegisterNames() {
    struct Named {
        int layer;
        const char* name;
    };
    // A layer added to the header needs a row here too, or this function gives it no name and
    // masks by that name cannot rely on it.
    static constexpr Named kLayers[] = {
        {Trees, "Trees"},           {Highrises, "Highrises"},         {Apartments, "Apartments"},
        {SmallHouses, "Small Houses"}, {Road, "Road"},                {VeryFar, "Very Far"},
        {PlayerCar, "Player Car"},  {Opponent, "Opponent"},           {Traffic, "Traffic"},
        {Race, "Race"},             {Wheel, "Wheel"},                 {SmallObjects, "Small Objects"},
        {MediumObjects, "Medium Objects"},
    };
    for (const Named& l : kLayers) engine::LayerMask::SetLayerName(l.layer, l.name);
}

/*
 * Fills the camera's per-layer distance table once, in Awake, so a field changed afterwards has no
 * effect until Awake runs again.
 */
#include "game/world/LayersCulling.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/world/GameLayers.h"

void LayersCulling::Awake() {
    auto* cam = GetObject()->GetComponent<engine::Camera>();
    if (!cam) return;
    // The whole table is cleared first, so a layer with no call below keeps zero, which leaves it
    // drawn to the far plane.
    cam->layerCullDistances.fill(0.f);
    auto set = [cam](int layer, float d) { cam->layerCullDistances[size_t(layer)] = d; };
    set(GameLayers::Trees, trees);
    set(GameLayers::Highrises, highrises);
    set(GameLayers::Apartments, apartments);
    set(GameLayers::Road, road);
    set(GameLayers::VeryFar, veryFar);
    set(GameLayers::PlayerCar, playerCar);
    set(GameLayers::Opponent, opponent);
    set(GameLayers::Traffic, traffic);
    set(GameLayers::Race, race);
    set(GameLayers::SmallObjects, smallObjects);
    set(GameLayers::MediumObjects, mediumObjects);
    cam->layerCullSpherical = true;
}

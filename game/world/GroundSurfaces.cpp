/*
 * Hands the scene's ground table to a car's CarDynamics; a null car or one without that component
 * is left alone.
 */
#include "game/world/GroundSurfaces.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/vehicle/CarDynamics.h"

void GroundSurfaces::ApplyTo(engine::Object* car) {
    auto* dynamics = car ? car->GetComponent<engine::CarDynamics>() : nullptr;
    if (!dynamics) return;
    if (auto* grounds = engine::SceneManager::FindObjectOfType<GroundSurfaces>(true))
        dynamics->surfaceTable.physicMaterials = grounds->table;
}

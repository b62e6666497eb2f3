/*
 * Copies its values into the global RenderSettings when enabled, so later edits show only after
 * the next enable.
 */
#include "game/world/DistanceFog.h"

#include "engine/render/Light.h"

void DistanceFog::OnEnable() {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = color;
    engine::RenderSettings::fogStartDistance = startDistance;
    engine::RenderSettings::fogEndDistance = endDistance;
}

void DistanceFog::OnDisable() { engine::RenderSettings::fog = false; }

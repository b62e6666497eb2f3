/*
 * Copies the main camera's x and z on to its object each frame; without a main camera the object
 * stays put.
 */
#include "game/world/StayAroundCamera.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

void StayAroundCamera::LateUpdate() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam || !cam->GetObject()) return;
    engine::Vec3 at = cam->GetObject()->Position();
    GetObject()->SetPosition({at.x, GetObject()->Position().y, at.z});
}

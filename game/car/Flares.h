#pragma once
// Fades a car light's lens flare with distance from the camera and with the angle away from
// the direction the light shines; the flare is off while the light's lamp is not drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshRenderer.h"

class Flares : public engine::Component, public engine::VisibilityListener {
public:
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::LensFlare> flare; // the one on this object when not set
    float size = 1.f;
    bool angleOn = true;
    engine::Vec3 direction{0, 0, 1}; // in the light's own space
    float visibleAngle = 60.f;       // degrees
    float deltaAngleTurnOff = 5.f;   // degrees of fade at the edge
    float brightnessTarget = 0.f;
    float angle = 0.f;

    Flares() = default;
    Flares(const Flares& other);
    void RemapReferences(const engine::CloneMap& map) override;

    void Awake() override;
    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    // The brightness for the camera's current place (kept when the camera sits on the light).
    void UpdateBrightness();
};

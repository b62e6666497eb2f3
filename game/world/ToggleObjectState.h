#pragma once
// Blinks `obj` (an amber lamp) on and off every `interval` seconds while its own renderer is
// on screen; off screen it stops where it was.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

class ToggleObjectState : public engine::Component, public engine::VisibilityListener {
public:
    engine::Ref<engine::Object> obj;
    float interval = 0.5f;
    double timeStamp = 0;

    void Start() override;
    void Update() override;
    void OnBecameVisible() override { SetEnabled(true); }
    void OnBecameInvisible() override { SetEnabled(false); }
    void RemapReferences(const engine::CloneMap& map) override;
};

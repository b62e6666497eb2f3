#pragma once
// Fades the four neon strips of a car in and out ("_Alpha") while blinking, and back to full
// strength when blinking stops.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

class NeonBlink : public engine::Component {
public:
    static constexpr int kStrips = 4;

    bool blink = false;
    float speed = 1.f;
    // The renderers of "neon"+n+"/neon" below this object; found when created if not set.
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    float alpha = 1.f;
    bool toZero = false;

    NeonBlink() = default;
    NeonBlink(const NeonBlink& other);
    void RemapReferences(const engine::CloneMap& map) override;

    void Awake() override;
    void Update() override;

    void FindRenderers();
    // Advances by `dt` seconds (what Update does with the frame time).
    void Step(float dt);

private:
    void WriteAlpha();
};

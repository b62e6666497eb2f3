#pragma once
// A blob shadow kept on the ground under its object: laid on the ground's slope, turned with
// the object's heading, faded out as the object tilts away from the ground (with `hideAngle`)
// or rises past `startHide` (gone at `startHide` + `hideDelta`).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class Object;
}

class SimpleShadow : public engine::Component {
public:
    std::uint32_t layerMask = ~0u;
    engine::Ref<engine::Object> shadow;
    float offset = 0.02f;
    int queue = 1;
    bool hideAngle = false;
    float startHide = 1, hideDelta = 1;
    // working values
    float angle = 0, alphaAngle = 1, alphaDist = 1;
    bool hit = false;

    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;
    // The strength last given to "_AlphaHide".
    float Alpha() const { return alpha_; }

private:
    float alpha_ = 0;
};

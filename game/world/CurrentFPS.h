#pragma once
// A frame-rate readout: eased towards 1 / frame time, red at `minFPS`, green at `maxFPS`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class CurrentFPS : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    float minFPS = 15, maxFPS = 60, curFPS = 0;
    void Update() override;
    // One frame of `t` seconds (exposed for tests).
    void Tick(float t);
    void RemapReferences(const engine::CloneMap& map) override;
};

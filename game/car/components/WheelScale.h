#pragma once
// On every rim and tyre model: scales it for rim size (inches) and tyre width.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class WheelScale : public engine::Component {
public:
    static constexpr float defaultWheelWidth = 0.225f;
    static constexpr float defaultWheelHeight = 0.6725f;

    float size = 1.f;
    float scaleX = 1.f;
    float brakesSize = 1.f;
    float brakesXOffset = 0.f; // sideways offset of the brake disc from the rim's centre
    engine::Vec3 startScale{1.f};

    void Awake() override;
    void Set(float width, float newSize);
    void SetInches(int inches);
    // Awake runs only in a live scene; a wheel being fitted to a template is prepared by hand.
    void Prepare();

private:
    bool prepared_ = false;
};

/*
 * Update steps the state each frame, while Begin and Scale share the fill targets and progress
 * kept here.
 */
#pragma once
// The loading spinner: a radially filled ring that grows and shrinks while it turns.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class LoadingImage : public engine::Component {
public:
    enum class State { BeginScaleUp = 0, ScalingUp = 1, BeginScaleDown = 2, ScalingDown = 3 };

    engine::Ref<engine::Image> image;
    bool clockwise = true;
    // x is the fill grown to and y the fill shrunk to.
    engine::Vec2 fillAmountRange{0.8f, 0.1f};
    // Degrees turned per second.
    float angleLoopStep = 180.f;
    // Seconds for one growth or shrink, so a full cycle takes 1.4.
    float loopTime = 0.7f;
    State state = State::BeginScaleUp;
    float fromFillAmount = 0, toFillAmount = 0;
    float k = 0, smoothK = 0;

    void Update() override;

private:
    void Begin(float to, float turnSign, bool fillClockwise, State next);
    bool Scale(float dt);
};

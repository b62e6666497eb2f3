/*
 * Animates the spinner as a loop of four states: a Begin state sets up a change of fill and falls
 * through to Scale in the same frame, which runs until k reaches 1 and the opposite Begin state
 * follows.
 */
#include "game/shell/LoadingImage.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

using namespace engine;

void LoadingImage::Begin(float to, float turnSign, bool fillClockwise, State next) {
    fromFillAmount = image->fillAmount;
    toFillAmount = to;
    // Reversing the fill direction alone would make the arc jump, so the object is turned by the
    // filled angle: 0.8 gives 288 degrees.
    image->GetObject()->Rotate({0, 0, fromFillAmount * 360.f * turnSign});
    image->fillClockwise = fillClockwise;
    k = 0;
    state = next;
}

bool LoadingImage::Scale(float dt) {
    k += dt / loopTime;
    smoothK = SmoothStep(0, 1, k);
    image->fillAmount = Lerp(fromFillAmount, toFillAmount, smoothK);
    image->GetObject()->Rotate({0, 0, dt * angleLoopStep * (clockwise ? -1.f : 1.f)});
    return k >= 1;
}

void LoadingImage::Update() {
    if (!image) return;
    float dt = Time::SmoothDeltaTime();
    switch (state) {
    case State::BeginScaleUp:
        Begin(fillAmountRange.x, clockwise ? -1.f : 1.f, !clockwise, State::ScalingUp);
        [[fallthrough]];
    case State::ScalingUp:
        if (Scale(dt)) state = State::BeginScaleDown;
        break;
    case State::BeginScaleDown:
        Begin(fillAmountRange.y, clockwise ? 1.f : -1.f, clockwise, State::ScalingDown);
        [[fallthrough]];
    case State::ScalingDown:
        if (Scale(dt)) state = State::BeginScaleUp;
        break;
    }
}

/*
 * Keeps a base scale, width on x and size on y and z, which Set multiplies into the object's local
 * scale.
 */
#include "game/car/components/WheelScale.h"

#include "engine/core/Object.h"

void WheelScale::Awake() { Prepare(); }

void WheelScale::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    startScale = {scaleX, size, size};
    Set(1, 1);
}

void WheelScale::Set(float width, float newSize) {
    GetObject()->SetLocalScale({startScale.x * width, startScale.y * newSize, startScale.z * newSize});
}

void WheelScale::SetInches(int inches) {
    static const float factors[] = {0.937f, 1.f, 1.06f, 1.12f, 1.173f, 1.222f};
    // Set first, so a later Awake can't put the base back to the plain size.
    prepared_ = true;
    if (inches >= 16 && inches <= 21) {
        float f = factors[inches - 16];
        startScale = {scaleX, size * f, size * f};
    }
    Set(1, 1);
}

/*
 * Builds one set of car inputs from the tilt and the current touches. Sample picks the gear that
 * shifts count from, GetInput resets the outputs and walks the touches, and Sample then limits the
 * gear asked for. Nothing is remembered here between calls, so a pedal is released simply by no
 * touch holding it.
 */
#include "game/car/MobileCarController.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

using namespace engine;

namespace {
bool Hits(const MobileCarController::TouchButton& b, Vec2 p) {
    Image* img = b.texture.Get();
    if (!img) return false;
    auto* rt = img->GetObject()->GetComponent<RectTransform>();
    return rt && rt->ContainsScreenPoint(p);
}
void SetAlpha(const MobileCarController::TouchButton& b, float a) {
    if (Image* img = b.texture.Get()) img->color.a = a;
}
} // namespace

void MobileCarController::Sample(const CarTelemetry& car, float, CarInput& in) {
    // During a shift the count starts from the gear already asked for, so the request stands and a
    // second tap adds to it: on the way to 3, another tap up asks for 4.
    int gear = car.shifting ? in.targetGear : car.gear;
    GetInput(in.throttle, in.brake, in.steer, in.handbrake, in.clutch, in.nitro, in.startEngine, in.targetGear, gear);
    // The inner max keeps the upper limit at 0 or more when gearCount is 0, as clamp needs ordered
    // limits.
    in.targetGear = std::clamp(in.targetGear, 0, std::max(car.gearCount - 1, 0));
}

void MobileCarController::GetInput(float& throttle, float& brake, float& steer, float& handbrake, float& clutch,
                                   bool& nitro, bool& startEngine, int& targetGear, int currentGear) {
    clutch = 0;
    nitro = false;
    startEngine = false;
    throttle = brake = handbrake = 0;
    steer = Clamp(-Input::Acceleration().y, -1, 1);
    bool up = false, down = false;
    for (const Touch& t : Input::Touches()) {
        // An ended touch no longer counts, so its button is let go in this same pass.
        if (t.phase == TouchPhase::Ended) continue;
        std::pair<const TouchButton*, float*> held[] = {
            {&throttleButton, &throttle}, {&brakeButton, &brake}, {&handbrakeButton, &handbrake}};
        for (auto [button, value] : held)
            if (Hits(*button, t.position)) {
                *value = 1;
                SetAlpha(*button, button->alphaButtonDown);
            }
        // Pedals answer for as long as a touch is on them, but a shift needs a touch that began in
        // this pass; otherwise a held finger would change gear on each call.
        if (t.phase == TouchPhase::Began) {
            if (Hits(gearUpButton, t.position)) {
                up = true;
                SetAlpha(gearUpButton, gearUpButton.alphaButtonDown);
            }
            if (Hits(gearDownButton, t.position)) {
                down = true;
                SetAlpha(gearDownButton, gearDownButton.alphaButtonDown);
            }
        }
    }
    // From gear 2, up gives 3 and down gives 1; both together cancel out and leave 2.
    targetGear = up && !down ? currentGear + 1 : down && !up ? currentGear - 1 : currentGear;
    const float eps = std::numeric_limits<float>::epsilon();
    // The pictures are restored after the loop, when it is known that no touch holds the button.
    if (throttle < eps) SetAlpha(throttleButton, throttleButton.alphaButtonReleased);
    if (brake < eps) SetAlpha(brakeButton, brakeButton.alphaButtonReleased);
    if (handbrake < eps) SetAlpha(handbrakeButton, handbrakeButton.alphaButtonReleased);
    if (!up) SetAlpha(gearUpButton, gearUpButton.alphaButtonReleased);
    if (!down) SetAlpha(gearDownButton, gearDownButton.alphaButtonReleased);
}

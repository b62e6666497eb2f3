/*
 * Turns the camera's distance and angle into brightnessTarget and copies it to the flare, which
 * goes off at zero and comes back above it. Awake fills in a missing camera and flare before the
 * first calculation. The visibility callbacks switch this component along with the lamp.
 */
#include "game/car/Flares.h"

#include "engine/core/Object.h"

#include <algorithm>

using namespace engine;

// brightnessTarget and angle are not copied, so a copy starts both at 0.
Flares::Flares(const Flares& o)
    : Component(o), cam(o.cam), flare(o.flare), size(o.size), angleOn(o.angleOn), direction(o.direction),
      visibleAngle(o.visibleAngle), deltaAngleTurnOff(o.deltaAngleTurnOff) {}

void Flares::RemapReferences(const CloneMap& map) { map.Remap(flare); }

void Flares::UpdateBrightness() {
    if (!cam || !flare) return;
    Vec3 toCamera = cam->GetObject()->Position() - GetObject()->Position();
    float d = glm::length(toCamera);
    if (d != 0.f) brightnessTarget = size / d;
    if (angleOn) {
        angle = Angle(toCamera, GetObject()->TransformDirection(direction));
        float f = visibleAngle - angle;
        // With 60 and 5, an angle of 58 leaves 2, scaled to 0.4; an angle of 50 leaves 10, clamped
        // to 1; past 60 the result is 0.
        if (f < deltaAngleTurnOff) f /= deltaAngleTurnOff;
        brightnessTarget *= std::clamp(f, 0.f, 1.f);
    }
    flare->brightness = brightnessTarget;
}

void Flares::Awake() {
    if (!cam) cam = Camera::Main();
    if (!flare) flare = GetObject()->GetComponent<LensFlare>();
    UpdateBrightness();
    if (auto* r = GetObject()->GetComponent<MeshRenderer>()) {
        bool visible = r->IsVisible();
        SetEnabled(visible);
        if (flare) flare->SetEnabled(visible);
    }
}

void Flares::Update() {
    if (!cam) cam = Camera::Main();
    UpdateBrightness();
    if (!flare) return;
    if (brightnessTarget <= 0.f && flare->Enabled()) flare->SetEnabled(false);
    else if (brightnessTarget > 0.f && !flare->Enabled()) flare->SetEnabled(true);
}

// The flare itself comes back in Update, once brightnessTarget is above 0.
void Flares::OnBecameVisible() { SetEnabled(true); }

void Flares::OnBecameInvisible() {
    SetEnabled(false);
    if (flare) flare->SetEnabled(false);
}

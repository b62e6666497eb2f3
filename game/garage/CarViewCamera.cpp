/*
 * Places the camera on an ellipsoid around the car from the orientation of the pivot `cam`. Each
 * LateUpdate positions the camera from the pivot as the last frame left it, aims it, then turns
 * the pivot by smooth following or by the preset ease, so a rotation change shows in the position
 * one frame later.
 */
#include "game/garage/CarViewCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Euler angles come back in [0, 360); the orbit wants them signed.
float Signed(float degrees) { return degrees >= 180.f ? degrees - 360.f : degrees; }
} // namespace

// With x = 1.5 the curve crosses zero at progress 0.4; at 0.5 it is 0.25 * (1.25 - 1.5) = -0.0625.
float CarViewCamera::Back(float progress, float x) {
    float p = 1.f - std::min(progress, 1.f);
    return p * p * ((x + 1.f) * p - x);
}

float CarViewCamera::WrapYaw(float yaw) {
    while (yaw > 360.f) yaw -= 360.f;
    while (yaw <= 0.f) yaw += 360.f;
    return yaw;
}

void CarViewCamera::Awake() {
    if (!cam) cam = Object::Create("CameraPivot");
    curLook = camVP.position;
    curDistance = camVP.distance;
    fromAngle = camVP.rotation;
    cam->SetRotation(QuatFromEuler(camVP.rotation));
    GetObject()->LookAt(curLook);
}

void CarViewCamera::AnimateCamera(const CamViewParameters& to) {
    CamViewParameters wrapped = to;
    // Wrapped before the comparison, so asking again for the view already targeted does not
    // restart the flight.
    wrapped.rotation.y = WrapYaw(to.rotation.y);
    if (wrapped == camVP) return;
    fromAngle = camVP.rotation;
    camVP.rotation = wrapped.rotation;
    // A yaw change above 100 degrees gets twice the time.
    speedBackCurrent =
        std::fabs(camVP.rotation.y - fromAngle.y) > 100.f ? 2.f * speedBackAnimation : speedBackAnimation;
    timer = 0;
    camVP.position = to.position;
    camVP.distance = to.distance;
}

void CarViewCamera::LateUpdate() {
    if (!cam) return;
    float dt = Time::DeltaTime();
    float a = 10.f * dt;
    // The slow turn belongs to the free view; a preset holds still once it is reached.
    if (rotate && smoothRotate) camVP.rotation.y += a;

    Vec3 pivot = cam->EulerAngles();
    float pitch = Signed(pivot.x) * kDeg2Rad;
    float heading = Signed(pivot.y);
    curDistance = Lerp(curDistance, camVP.distance, a);

    float theta = -(heading + 90.f) * kDeg2Rad;
    Vec3 d = curDistance;
    float x = d.x * std::cos(theta) + offSet.x;
    float y = d.y * std::sin(pitch) + offSet.y;
    float z = d.z * std::sin(theta) + offSet.z;
    // The higher the camera, the closer it comes in.
    float lift = d.y != 0.f ? y / d.y : 0.f;
    // At full lift of 1 the default k takes a fifth off x and z.
    GetObject()->SetPosition({x - x * lift * k.x, y * k.y, z - z * lift * k.z});

    curLook = Lerp(curLook, camVP.position, a);
    GetObject()->LookAt(curLook);

    if (smoothRotate)
        FollowSmoothly(dt);
    else
        RunPresetAnimation();
    timer += dt;
}

void CarViewCamera::FollowSmoothly(float dt) {
    Vec3& r = camVP.rotation;
    float pitch = std::clamp(r.x, 0.f, 50.f);
    float yaw = WrapYaw(r.y);
    if (pitch != r.x || yaw != r.y) r.z = 0;
    r.x = pitch;
    r.y = yaw;
    cam->SetRotation(QuatLerp(cam->Rotation(), QuatFromEuler(r), std::min(speed * dt, 1.f)));
    // The roll is used for this frame's turn only; the free view settles level.
    r.z = 0;
    fromAngle = r;
    RollCameraWithPivot();
}

void CarViewCamera::RunPresetAnimation() {
    float progress = speedBackCurrent > 0.f ? std::min(timer / speedBackCurrent, 1.f) : 1.f;
    float f = Back(progress, 1.5f);
    // A negative f passes the target: from yaw 100 to 180, halfway through the time gives 185.
    cam->SetRotation(QuatFromEuler(camVP.rotation - f * (camVP.rotation - fromAngle)));
    RollCameraWithPivot();
}

// Has to follow LookAt, which sets the camera's orientation and would discard the roll.
void CarViewCamera::RollCameraWithPivot() {
    Vec3 own = GetObject()->EulerAngles();
    GetObject()->SetEulerAngles({own.x, own.y, cam->EulerAngles().z});
}

/*
 * Places a rig object on a look-at point of the car and hangs the camera behind it at a distance.
 * Each frame the speed, gear, slide and touches choose a target rotation, distance and look-at
 * point; walls may then shorten the distance, and Place eases towards the result. SetCamera loads
 * a view's numbers into the public settings that all of this reads. A change of view runs as a
 * sequence over several frames, and changingView_ keeps the normal frame from moving the rig
 * meanwhile. Nothing runs until Start has found a car.
 */
#include "game/car/CarCameraController.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/AxisCarController.h"
#include "game/car/BezierCurve.h"
#include "game/car/CarReflectionCube.h"
#include "game/records/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {
// fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360.f : a;
}
Vec3 Wrap360(Vec3 e) { return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)}; }
// Each axis goes the short way round, so 350 to 10 passes through 0 and not through 180.
Vec3 LerpAngles(Vec3 a, Vec3 b, float t) { return {LerpAngle(a.x, b.x, t), LerpAngle(a.y, b.y, t), LerpAngle(a.z, b.z, t)}; }

struct ViewSet {
    float distance, idleDistance, actionDistance;
    Vec3 rotation, idleRotation, actionRotation;
    Vec3 lookAt;
    bool ownIdleAction; // idle and action look-at points of their own, else the default one
    Vec3 idleLookAt, actionLookAt;
    Vec3 koef;
    Vec2 zRange;
    bool thirdPerson;
};

// Rows are picked by int(view), so their order must match the View enum. The values are
// positional: a field added to ViewSet has to be added at the same place in every row.
const ViewSet kViews[CarCameraController::kViewCount] = {
    {4.5f, 4, 4, {12, 0, 0}, {0, -15, 0}, {5, 15, -5}, {0, 0.4f, 0}, true, {1, 0.1f, 0.5f}, {-1.5f, 0.25f, 0},
     {1, 1, 0.2f}, {-1, 0.5f}, true},
    {4.2f, 4.2f, 4.2f, {12, 0, 0}, {12, 0, 0}, {12, 15, 0}, {0, 0.4f, 0}, false, {}, {}, {1, 1, 0.15f},
     {-0.75f, 0.375f}, true},
    {5.5f, 5.5f, 5.5f, {12, 0, 0}, {12, 0, 0}, {12, 15, 0}, {0, 0.6f, 0}, false, {}, {}, {1, 1, 0.2f}, {-1, 0.5f},
     true},
    // The hood camera is never pushed back: the car models put the hood point at the foot of
    // the windscreen, and a push would put the camera behind the glass.
    {0.25f, 0.25f, 0.25f, {}, {}, {}, {0, 0.7f, 1.4f}, false, {}, {}, {1, 1, 0.04f}, {0, 0.1f}, false},
    {0.25f, 0.25f, 0.25f, {}, {}, {}, {0, 0.4f, 1.9f}, false, {}, {}, {1, 1, 1}, {0, 0}, false},
};
} // namespace

CarCameraController::CarCameraController() = default;
CarCameraController::~CarCameraController() = default;

void CarCameraController::Start() {
    Object* c = car.Get();
    // Without a car started_ stays false, and LateUpdate does nothing.
    if (!c) return;
    body_ = c->GetComponent<Rigidbody>();
    drivetrain_ = c->GetComponent<Drivetrain>();
    controller_ = c->GetComponent<CarController>();
    input_ = c->GetComponent<AxisCarController>();
    hood_ = c->Find("CameraPositions/Hood");
    bumper_ = c->Find("CameraPositions/Bumper");
    camera_ = GetObject()->GetComponentInChildren<Camera>();
    if (!camera_) camera_ = Camera::Main();
    if (PlayerData::data) {
        int stored = PlayerData::data->cameraView;
        // The stored number becomes an index into kViews, so one out of range is ignored and the
        // current view kept.
        if (stored >= 0 && stored < kViewCount) currentView_ = View(stored);
    }
    // ResetCamera reads the defaults that SetCamera loads, so this order matters.
    SetCamera(currentView_);
    ResetCamera();
    lastLookAroundTime_ = Time::Now();
    if (realtimeReflections)
        reflection_ = std::make_unique<CarReflectionCube>(c, camera_, cubemapSize, cubemapCullingMask);
    started_ = true;
}

// Overwrites the public distances, rotations and flags, so values set on them from outside last
// only until the next change of view.
void CarCameraController::SetCamera(View view) {
    const ViewSet& v = kViews[int(view)];
    defaultDistance = v.distance;
    idleModeDistance = v.idleDistance;
    actionModeDistance = v.actionDistance;
    defaultRotation = v.rotation;
    idleModeRotation = v.idleRotation;
    actionModeRotation = v.actionRotation;
    defaultLookAtPosition = v.lookAt;
    // The car model's own points, where it has them, replace the table's look-at point. This has
    // to come before the idle and action points below, which fall back to it.
    if (view == View::Hood && hood_) defaultLookAtPosition = hood_->LocalPosition();
    if (view == View::Bumper && bumper_) defaultLookAtPosition = bumper_->LocalPosition();
    idleModeLookAtPosition = v.ownIdleAction ? v.idleLookAt : defaultLookAtPosition;
    actionModeLookAtPosition = v.ownIdleAction ? v.actionLookAt : defaultLookAtPosition;
    accelerationKoef = v.koef;
    accelerationZOffsetRange = v.zRange;
    // Third-person views stay level while the car pitches and rolls, can be turned by the player
    // and avoid walls. The views fixed to the car follow its tilt and do none of that.
    rotateXWithCar = rotateZWithCar = !v.thirdPerson;
    canRotate = smoothRotation = checkWalls = lookBackOnReverse = v.thirdPerson;
    DrawPlayerCarLayer(view != View::Bumper);
}

void CarCameraController::DrawPlayerCarLayer(bool enableDrawing) {
    Object* c = car.Get();
    if (!camera_ || !c) return;
    // A layer number selects one bit of the mask, so layer 8 gives 256. The other layers are left
    // as they were.
    std::uint32_t bit = 1u << c->Layer();
    camera_->cullingMask = enableDrawing ? camera_->cullingMask | bit : camera_->cullingMask & ~bit;
}

// Yaw is always taken from the car, but pitch and roll only when the view asks for them. The user
// angles are added on top and the sum is wrapped to one turn.
Vec3 CarCameraController::CarRelativeRotation(Vec3 user) const {
    Vec3 e = car->EulerAngles();
    return Wrap360(Vec3(rotateXWithCar ? e.x : 0, e.y, rotateZWithCar ? e.z : 0) + user);
}

// Jumps straight to the view's defaults, setting the current values and the targets together so
// that no easing is left over.
void CarCameraController::ResetCamera() {
    Object* c = car.Get();
    if (!c) return;
    currentLookAtPosition_ = defaultLookAtPosition;
    userRotation_ = defaultRotation;
    newRotation_ = CarRelativeRotation(userRotation_);
    currentDistance_ = targetDistance_ = defaultDistance;
    currentHeight_ = 0;
    lookTarget_ = c->TransformPoint(currentLookAtPosition_);
    GetObject()->SetPosition(lookTarget_);
    GetObject()->SetRotation(QuatFromEuler(newRotation_));
    PlaceCamera();
}

void CarCameraController::PlaceCamera() {
    if (!camera_) return;
    Object* cam = camera_->GetObject();
    // The camera looks along its positive z, so distance is negative here. A distance of 4.5 with
    // an acceleration offset of -1 puts it at -5.5, farther behind the car.
    float z = -currentDistance_ + (applyAccelerationToDistance ? acceleration_.z : 0.f);
    cam->SetLocalPosition({0, currentHeight_, z});
    // glm's quaternion constructor takes w first, so this is no rotation.
    cam->SetLocalRotation(rotateZToHorizon ? QuatFromEuler({0, 0, currentRotationZ_}) : Quat(1, 0, 0, 0));
}

void CarCameraController::ChangeCameraView(View view) {
    if (changingView_ || view == currentView_) return;
    StartSequence(ChangeSequence(view));
}

void CarCameraController::OnChangeCameraViewClicked() { ChangeCameraView(View((int(currentView_) + 1) % kViewCount)); }

Sequence CarCameraController::ChangeSequence(View view) {
    co_await EndOfFrame();
    // Two requests can both pass the test in ChangeCameraView before either sequence has waited
    // for the end of the frame. The second stops here if the first is still flying.
    if (changingView_) co_return;
    changingView_ = true;
    SetCamera(view);
    View old = currentView_;
    Object* c = car.Get();
    // Any change to or from the bumper is a cut, and one involving the hood is flown. Between two
    // third-person views neither branch runs, and Place eases to the new settings.
    bool cut = view == View::Bumper || old == View::Bumper;
    bool hood = view == View::Hood || old == View::Hood;
    // The flight arches upwards in the car's own space, so on a car lying on its side or roof it
    // would lead sideways or into the ground.
    if (!cut && hood && c && Angle(c->Up(), Vec3(0, 1, 0)) > maxAngleForChangeTransition) cut = true;
    if (!cut && hood && c && camera_) {
        Object* rig = GetObject();
        currentDistance_ = defaultDistance;
        currentHeight_ = 0;
        // The new distance is applied at once, and the rig is then moved by the amount the camera
        // shifted. The camera stays where it was in the world, so the flight starts without a
        // jump.
        Vec3 before = camera_->GetObject()->Position();
        PlaceCamera();
        rig->SetPosition(rig->Position() + (before - camera_->GetObject()->Position()));
        Vec3 from = c->InverseTransformPoint(rig->Position());
        Vec3 to = defaultLookAtPosition;
        // Only the car's yaw is taken out, because the loop puts the current yaw back each frame.
        // The car can therefore turn during the flight and the camera turns with it.
        Quat fromUser = QuatFromEuler(rig->EulerAngles() - Vec3(0, c->EulerAngles().y, 0));
        userRotation_ = defaultRotation;
        // Only y is used, with control values 0, 0, 1, 1, which gives a slow start and end: t =
        // 0.25 yields about 0.156 and t = 0.5 yields 0.5.
        const std::vector<Vec2> timing = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}};
        Vec3 d = to - from;
        // The high control point sits close to the hood end of the flight: 80% along when going
        // there, 20% when leaving.
        Vec3 p1 = from + 0.1f * d, p2 = from + (view == View::Hood ? 0.8f : 0.2f) * d, p3 = from + 0.9f * d;
        // The curve is drawn towards height 3 but does not reach it. Between heights 0.4 and 0.7
        // the middle of the path is at about 1.47.
        const std::vector<Vec3> path = {from, {p1.x, from.y, p1.z}, {p2.x, 3, p2.z}, {p3.x, to.y, p3.z}, to};
        const float duration = 1;
        float t = 0;
        for (;;) {
            if (t >= 1) {
                // Lowering the flag lets FrameUpdate run in full once, so the normal follow takes
                // over in this same frame. It is raised again until the new view is recorded
                // below.
                changingView_ = false;
                FrameUpdate();
                changingView_ = true;
                break;
            }
            t = std::min(t + Time::DeltaTime() / duration, 1.f);
            // The car can disappear while the sequence waits. c is a raw pointer, so the reference
            // is tested before c is used again.
            if (!car) break;
            float e = BezierCurve::Interpolate(timing, t).y;
            currentLookAtPosition_ = BezierCurve::Interpolate(path, e);
            lookTarget_ = c->TransformPoint(currentLookAtPosition_);
            rig->SetPosition(lookTarget_);
            newRotation_ = CarRelativeRotation(Vec3(0.f));
            Vec3 toUser(userRotation_.x + newRotation_.x, userRotation_.y, userRotation_.z + newRotation_.z);
            rig->SetRotation(AngleAxis(newRotation_.y, Vec3(0, 1, 0)) * QuatLerp(fromUser, QuatFromEuler(toUser), e));
            PlaceCamera();
            co_await NextFrame();
        }
    } else if (cut) {
        ResetCamera();
    }
    currentView_ = view;
    if (PlayerData::data) PlayerData::data->cameraView = int(view);
    changingView_ = false;
}

float CarCameraController::CarSpeed() const { return controller_ ? std::fabs(controller_->speedKmh) : 0.f; }

bool CarCameraController::InReverseGear() const {
    return drivetrain_ && drivetrain_->gear == drivetrain_->FirstReverseGear();
}

void CarCameraController::LateUpdate() {
    if (!started_ || !car) return;
    if (viewKey != Key::None && Input::GetKeyDown(viewKey)) OnChangeCameraViewClicked();
    FrameUpdate();
    // after every update, so the cube sees where the car ended the frame
    if (reflection_) reflection_->Render(oneFacePerFrame, Time::FrameCount());
}

void CarCameraController::FrameUpdate() {
    deltaTime_ = Time::DeltaTime();
    carSpeed_ = CarSpeed();
    UpdateAcceleration(deltaTime_);
    UpdateTiltRoll(deltaTime_);
    // Acceleration and tilt are updated before this test because the flight's PlaceCamera still
    // uses them. The rest would fight the sequence over the rig.
    if (changingView_) return;
    LookAround(deltaTime_);
    bool idleHeld = UpdateIdle(deltaTime_);
    if (!idleHeld) Frame(deltaTime_);
    // Has to follow UpdateIdle and Frame, since it overrides the target distance they set, and
    // come before Place, which uses it.
    Walls();
    Place(deltaTime_);
}

void CarCameraController::UpdateAcceleration(float dt) {
    Object* c = car.Get();
    velocity_ = body_ ? c->InverseTransformDirection(body_->Velocity()) : Vec3(0.f);
    // Without the sign, gaining speed in reverse pushes the camera the same way as gaining speed
    // forwards.
    velocity_.z = std::fabs(velocity_.z);
    if (dt != 0) {
        // Previous minus current makes speeding up negative, which moves the camera back. From 20
        // to 20.1 in 0.02 s with a factor of 0.2 gives -1. A dt of zero is skipped above, as this
        // would divide by it.
        newAcceleration_ = accelerationKoef * (prevVelocity_ - velocity_) / dt;
        newAcceleration_.z = Clamp(newAcceleration_.z, accelerationZOffsetRange.x, accelerationZOffsetRange.y);
        float rate = changingView_ ? 4.f : accelerationChangeSpeed;
        acceleration_ = Lerp(acceleration_, newAcceleration_, rate * dt);
        // what is left from the last view's range does not outlast a change of view
        acceleration_.z = Clamp(acceleration_.z, accelerationZOffsetRange.x, accelerationZOffsetRange.y);
    }
    prevVelocity_ = velocity_;
}

void CarCameraController::UpdateTiltRoll(float dt) {
    if (!rotateZToHorizon) return;
    float a = Input::Acceleration().x;
    // Squaring the tilt damps small movements. A tilt of 0.5 gives an angle of about 14 degrees,
    // doubled to 28, and the sign turns the picture against the tilt.
    newRotationZ_ = (a < 0 ? 2.f : -2.f) * Angle(Vec3(0, 1, 0), Vec3(0, 1, a * a));
    currentRotationZ_ = Lerp(currentRotationZ_, newRotationZ_, rotateZToHorizonSpeed * dt);
}

void CarCameraController::LookAround(float dt) {
    if (Time::TimeScale() == 0 || !canRotate) return;
    // The finger turning the steering wheel would otherwise drag the camera along.
    if (input_ && input_->controlsType == AxisCarController::SteeringWheel && input_->IsWheelBeingHeld()) return;
    if (Input::TouchCount() == 1) {
        Touch t = Input::GetTouch(0);
        EventSystem* events = EventSystem::Current();
        bool onControl = events && events->IsPointerOverUI(t.position);
        if (t.phase == TouchPhase::Began) {
            if (!onControl) {
                touchStartPos_ = t.position;
                // In idle mode a mere touch does not start looking around; the finger first has to
                // travel, as tested further down.
                if (!idleMode_) canLookArround_ = true;
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            canLookArround_ = false;
        } else if (t.phase == TouchPhase::Moved) {
            if (canLookArround_) {
                // Ten pixels of movement are one degree. The difference is from lastPos_, which is
                // refreshed after each touch, even when the camera is not being turned.
                scrollY_ = (t.position.x - lastPos_.x) / 10.f;
                scrollX_ = (t.position.y - lastPos_.y) / 10.f;
                lastLookAroundTime_ = Time::Now();
            } else if (!onControl && glm::length(t.position - touchStartPos_) >= 0.02f * float(Screen::Width())) {
                canLookArround_ = true;
            }
        }
        lastPos_ = t.position;
    }
    // The step fades instead of stopping, so the camera glides on briefly after the finger lifts.
    // The clamp limits how far one frame can turn it.
    scrollY_ = Clamp(Lerp(scrollY_, 0.f, 2 * dt), -maxRotateDelta, maxRotateDelta);
    scrollX_ = Clamp(Lerp(scrollX_, 0.f, 2 * dt), -maxRotateDelta, maxRotateDelta);
    userRotation_.x -= scrollX_;
    userRotation_.y += scrollY_;
}

bool CarCameraController::UpdateIdle(float dt) {
    if (carSpeed_ <= idleModeMaxSpeed && Time::Now() - lastLookAroundTime_ >= idleModeTimeout) {
        idleMode_ = true;
        userRotation_ = idleModeRotation;
        targetDistance_ = idleModeDistance;
        currentLookAtPosition_ = Lerp(currentLookAtPosition_, idleModeLookAtPosition, lookAtPositionSpeed * dt);
    } else {
        // The idle wait restarts while the car is moving or the view is over 5 degrees from its
        // default, so it counts only time spent slow and settled.
        if (carSpeed_ > idleModeMaxSpeed || std::fabs(DeltaAngle(userRotation_.x, defaultRotation.x)) > 5 ||
            std::fabs(DeltaAngle(userRotation_.y, defaultRotation.y)) > 5)
            lastLookAroundTime_ = Time::Now();
        if (idleMode_) {
            idleMode_ = false;
            // Only the target jumps back here. In a view with smooth rotation, Place still eases
            // the rig to it.
            userRotation_ = defaultRotation;
        }
    }
    // Views that cannot rotate report false even when idle, so Frame keeps steering them to their
    // defaults.
    return idleMode_ && canRotate;
}

void CarCameraController::Frame(float dt) {
    bool reverseGear = InReverseGear();
    if (reverseGear && carSpeed_ >= driveBackwardMinSpeed) {
        // The turning rate grows with speed: 20 above the minimum with dt = 0.02 gives 0.04. In a
        // rotatable view it starts from zero, so the player's own angle is hardly disturbed at low
        // speed; fixed views have a lowest rate.
        float f = std::max(canRotate ? 0.f : driveBackwardMinSpeed, carSpeed_ - driveBackwardMinSpeed) * 0.1f * dt;
        userRotation_.x = LerpAngle(userRotation_.x, defaultRotation.x, f);
        userRotation_.z = LerpAngle(userRotation_.z, defaultRotation.z, f);
        // A yaw of 180 looks behind the car, which is the way it is moving.
        userRotation_.y = LerpAngle(userRotation_.y, lookBackOnReverse ? 180.f : defaultRotation.y, f);
        targetDistance_ = defaultDistance;
        currentLookAtPosition_ = Lerp(currentLookAtPosition_, defaultLookAtPosition, lookAtPositionSpeed * dt);
        return;
    }
    if (carSpeed_ < actionModeMinSpeed || reverseGear) {
        targetDistance_ = defaultDistance;
        currentLookAtPosition_ = Lerp(currentLookAtPosition_, defaultLookAtPosition, lookAtPositionSpeed * dt);
        // Up to idleModeMaxSpeed this is zero in a rotatable view, so an angle the player has
        // chosen stays until the car drives off. Roll below has no such pause.
        float f = std::max(canRotate ? 0.f : idleModeMaxSpeed, carSpeed_ - idleModeMaxSpeed) * 0.1f * dt;
        userRotation_.x = LerpAngle(userRotation_.x, defaultRotation.x, f);
        userRotation_.y = LerpAngle(userRotation_.y, defaultRotation.y, f);
        userRotation_.z = LerpAngle(userRotation_.z, defaultRotation.z,
                                    std::max(idleModeMaxSpeed, carSpeed_ - idleModeMaxSpeed) * 0.1f * dt);
        return;
    }
    Object* c = car.Get();
    Vec3 v = body_ ? body_->Velocity() : Vec3(0.f);
    // Despite its name this is a fraction from 0 to 1: a slide of half maxDriftAngle gives 0.5.
    // Near standstill the velocity has no usable direction, so it counts as no slide.
    driftAngle_ = glm::length(v) > 1e-3f ? std::min(Angle(v, c->Forward()) / maxDriftAngle, 1.f) : 0.f;
    // The side of the slide mirrors the action view's x offset, yaw and roll, so a slide to either
    // side is framed alike.
    float s = velocity_.x >= 0 ? 1.f : -1.f;
    targetDistance_ = Lerp(defaultDistance, actionModeDistance, driftAngle_);
    Vec3 look = Lerp(defaultLookAtPosition,
                     Vec3(s * actionModeLookAtPosition.x, actionModeLookAtPosition.y, actionModeLookAtPosition.z),
                     driftAngle_);
    currentLookAtPosition_ = Lerp(currentLookAtPosition_, look, lookAtPositionSpeed * dt);
    Vec3 rot = Lerp(defaultRotation, Vec3(actionModeRotation.x, s * actionModeRotation.y, s * actionModeRotation.z),
                    driftAngle_);
    // With smoothRotation the target is taken at once because Place does the easing; doing both
    // would lag twice. Without it Place snaps, so the easing happens here.
    userRotation_ = LerpAngles(userRotation_, rot, smoothRotation ? 1.f : rotationSpeed * dt);
}

void CarCameraController::Walls() {
    targetHeight_ = 0;
    if (!checkWalls) return;
    Object* rig = GetObject();
    std::vector<RaycastHit> hits;
    Physics::RaycastAll(rig->Position(), -rig->Forward(), hits, defaultDistance);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    Object* mine = car.Get();
    // Hits are sorted near to far and walked backwards, so the nearest wall writes last and
    // decides the distance.
    for (int i = int(hits.size()) - 1; i >= 0; --i) {
        Object* o = hits[size_t(i)].object;
        bool ours = o && o->Root() == mine->Root();
        if (!ours) {
            float d = std::max(hits[size_t(i)].distance - wallMargin, 0.f);
            targetDistance_ = d;
            // The camera rises by as much as it moves in. With a default distance of 4.5, a wall
            // at 3 and a margin of 0.5, it sits 2.5 behind and aims for a height of 2.
            targetHeight_ = defaultDistance - d;
        } else if (i == 0 && targetDistance_ != defaultDistance) {
            targetDistance_ = defaultDistance;
            targetHeight_ = 0;
        }
    }
}

void CarCameraController::Place(float dt) {
    // Pitch stays between level and 50 degrees, whatever LookAround added, so the rig neither
    // looks up from below nor tips over the car.
    userRotation_.x = Clamp(userRotation_.x, 0, 50);
    if (userRotation_.y > 360) userRotation_.y -= 360;
    if (userRotation_.y < 0) userRotation_.y += 360;
    newRotation_ = CarRelativeRotation(userRotation_);
    currentDistance_ = Lerp(currentDistance_, targetDistance_, dt * distanceChangeSpeed);
    // Closing in on a wall does not wait for the easing: the camera never sits behind it.
    if (checkWalls && targetHeight_ > 0) currentDistance_ = std::min(currentDistance_, targetDistance_);
    currentHeight_ = Lerp(currentHeight_, targetHeight_, dt * distanceChangeSpeed);
    Object* rig = GetObject();
    lookTarget_ = car->TransformPoint(currentLookAtPosition_);
    rig->SetPosition(lookTarget_);
    // The rig's position is never eased, only its rotation, and that just in third-person views. A
    // view fixed to the car must turn with it at once or it would trail behind in bends.
    rig->SetRotation(QuatLerp(rig->Rotation(), QuatFromEuler(newRotation_), smoothRotation ? rotationSpeed * dt : 1.f));
    PlaceCamera();
}

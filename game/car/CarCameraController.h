#pragma once
// The chase camera of the player's car, on the camera rig: the rig sits at the point the camera
// looks at, turned to the camera's heading, and the scene's main camera is its child at a
// distance behind it. Five views (three behind the car, two fixed to it); on top of a view's
// framing a one-finger drag looks around, standing still settles into an idle framing, fast
// slides swing it sideways, reversing turns it to face the car's front, acceleration pushes and
// pulls it, a ray keeps it in front of walls and it can roll against the device's tilt.
// Changes to and from the hood view fly over the car instead of cutting.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/input/Input.h"

#include <memory>

namespace engine {
class Camera;
class CarController;
class Drivetrain;
class Object;
class Rigidbody;
} // namespace engine
class AxisCarController;
class CarReflectionCube;

class CarCameraController : public engine::Component {
public:
    enum class View { Action = 0, Close = 1, Far = 2, Hood = 3, Bumper = 4 };
    static constexpr int kViewCount = 5;

    // --- tuning shared by the views ---
    float maxRotateDelta = 5;
    float distanceChangeSpeed = 2;
    float rotationSpeed = 4;
    float lookAtPositionSpeed = 2;
    float idleModeMaxSpeed = 10;
    float idleModeTimeout = 5;
    bool applyAccelerationToDistance = true;
    float accelerationChangeSpeed = 0.5f;
    float maxDriftAngle = 15;
    float actionModeMinSpeed = 30;
    float driveBackwardMinSpeed = 5;
    bool realtimeReflections = false;
    int cubemapSize = 64;
    bool oneFacePerFrame = false;
    std::uint32_t cubemapCullingMask = 0;
    bool rotateZToHorizon = false;
    float rotateZToHorizonSpeed = 5;
    float maxAngleForChangeTransition = 0;
    // The camera stops this far short of a wall the ray finds, so its near plane stays in front.
    float wallMargin = 0.3f;

    // --- per view, loaded by SetCamera ---
    float defaultDistance = 4.5f;
    engine::Vec3 defaultRotation{15, 0, 0};
    engine::Vec3 defaultLookAtPosition{0, 0.25f, 0};
    float idleModeDistance = 4;
    engine::Vec3 idleModeRotation{0, -15, 0};
    engine::Vec3 idleModeLookAtPosition{1, 0.1f, 0.5f};
    float actionModeDistance = 4;
    engine::Vec3 actionModeRotation{7, 15, -10};
    engine::Vec3 actionModeLookAtPosition{-1.5f, 0.4f, 0};
    engine::Vec3 accelerationKoef{1, 1, 0.2f};
    engine::Vec2 accelerationZOffsetRange{-1, 0.5f};
    bool canRotate = true, smoothRotation = true, rotateXWithCar = false, rotateZWithCar = false, checkWalls = true,
         lookBackOnReverse = true;

    // The desktop's key for the next view (the view button's twin); None for no key.
    engine::Key viewKey = engine::Key::C;

    // What it follows; set before the rig starts.
    engine::Ref<engine::Object> car;

    CarCameraController();
    ~CarCameraController() override;

    void ChangeCameraView(View view);
    void OnChangeCameraViewClicked();
    void SetCamera(View view);
    void ResetCamera();
    void DrawPlayerCarLayer(bool enableDrawing);

    View CurrentView() const { return currentView_; }
    bool ChangingView() const { return changingView_; }
    bool IdleMode() const { return idleMode_; }
    engine::Vec3 UserRotation() const { return userRotation_; }
    float CurrentDistance() const { return currentDistance_; }
    float TargetDistance() const { return targetDistance_; }
    engine::Camera* MainCamera() const { return camera_; }
    CarReflectionCube* Reflection() const { return reflection_.get(); }

    void Start() override;
    void LateUpdate() override;

private:
    engine::Sequence ChangeSequence(View view);
    void FrameUpdate();
    void UpdateAcceleration(float dt);
    void UpdateTiltRoll(float dt);
    void LookAround(float dt);
    bool UpdateIdle(float dt);
    void Frame(float dt);
    void Walls();
    void Place(float dt);
    void PlaceCamera();
    engine::Vec3 CarRelativeRotation(engine::Vec3 user) const;
    float CarSpeed() const;
    bool InReverseGear() const;

    engine::Camera* camera_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    engine::Drivetrain* drivetrain_ = nullptr;
    engine::CarController* controller_ = nullptr;
    AxisCarController* input_ = nullptr;
    engine::Ref<engine::Object> hood_, bumper_;
    std::unique_ptr<CarReflectionCube> reflection_;

    float currentDistance_ = 0, targetDistance_ = 0, currentHeight_ = 0, targetHeight_ = 0;
    engine::Vec3 newRotation_{0.f}, currentLookAtPosition_{0.f}, lookTarget_{0.f}, userRotation_{0.f};
    bool idleMode_ = false;
    engine::Vec3 velocity_{0.f}, prevVelocity_{0.f}, acceleration_{0.f}, newAcceleration_{0.f};
    float driftAngle_ = 0;
    bool canLookArround_ = false;
    engine::Vec2 touchStartPos_{0.f}, lastPos_{0.f};
    float scrollX_ = 0, scrollY_ = 0;
    double lastLookAroundTime_ = 0;
    float deltaTime_ = 0, carSpeed_ = 0;
    float currentRotationZ_ = 0, newRotationZ_ = 0;
    View currentView_ = View::Action;
    bool changingView_ = false;
    bool started_ = false;
};
